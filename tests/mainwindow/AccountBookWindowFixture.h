#pragma once
// A main window over a small congregation's database: two cash books, an item tree with
// income and expenditure items, a few members. Tests add the line items they need, then
// Open() loads the window offscreen; they read what a user would read: the texts of the
// labels and boxes, the grid's rows as its columns format them, the focus frame on the
// canvas, the filter lists' entries.

#include "data/Mdl_Main.h"
#include "data/MdlTbl_Account.h"
#include "dialogs/Cls_Grid.h"
#include "mainwindow/Fom_AccountBook.h"
#include "platform/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/ColorRef.h"
#include "support/TestDatabase.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace AccountBookWindow {

using namespace Qt::StringLiterals;

inline QString K(int n) {
    return TestDatabase::key(n);
}
inline Value D(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime::fromDate(QDate(y, m, d), h, mi, s);
}
inline Value Yen(int64_t y) {
    return Currency::fromYen(y);
}

// Keys of the fixture's rows.
inline const QString Cash = K(1), Bank = K(2);
inline const QString ItemRoot = K(10), IncomeGroup = K(11), Monthly = K(12), Special = K(13),
                     ExpenseGroup = K(14), Office = K(15), Transfer = K(16);
inline const QString PersonRoot = K(20), Yamada = K(21), Sato = K(22), Aoki = K(23);

class Fixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }

    void SetUp() override {
        db.addAccount(Cash, u"現金"_s, false, DateTime::fromDate(QDate(2024, 4, 1)),
                      Currency::fromYen(50000));
        db.addAccount(Bank, u"普通預金"_s, true, DateTime::fromDate(QDate(2024, 4, 1)),
                      Currency::fromYen(1000000));
        db.addItem(ItemRoot, ado::ZeroGuid, u"科目"_s, Value::null(), false);
        db.addItem(IncomeGroup, ItemRoot, u"収入"_s, 1, false);
        db.addItem({.guid = Monthly,
                    .parentGuid = IncomeGroup,
                    .name = u"月定献金"_s,
                    .code = 11,
                    .opponentFlag = true,
                    .monthlyFlag = true});
        db.addItem({.guid = Special,
                    .parentGuid = IncomeGroup,
                    .name = u"特別献金"_s,
                    .code = 12,
                    .opponentFlag = true});
        db.addItem(ExpenseGroup, ItemRoot, u"支出"_s, 2, false, true);
        db.addItem(Office, ExpenseGroup, u"事務費"_s, 21, true, true);
        db.addItem({.guid = Transfer,
                    .parentGuid = ItemRoot,
                    .name = u"預金預け入れ"_s,
                    .code = 3,
                    .insideFlag = true,
                    .payFlag = true,
                    .opponentFlag = true});
        db.addPerson(PersonRoot, ado::ZeroGuid, u"教会員"_s, Value(u"キョウカイイン"_s), false);
        db.addPerson(Yamada, PersonRoot, u"山田太郎"_s, Value(u"ヤマダタロウ"_s));
        db.addPerson(Sato, PersonRoot, u"佐藤花子"_s, Value(u"サトウハナコ"_s));
        db.addPerson(Aoki, PersonRoot, u"青木一郎"_s, Value(u"アオキイチロウ"_s));
    }

    void TearDown() override {
        window.reset();
        MsgBox::SetResponder({});
        Mdl_Main::CloseTables();
        Mdl_Main::Connection().reset();
    }

    /// A line item of the cash book; entry date: the transaction date at 9:00 plus n seconds.
    static LineItemRow Line(int n, const Value& transact, const QString& item, const Value& income,
                            const Value& expenditure, const Value& opponent = Value::null(),
                            const Value& target = Value::null(), const QString& account = Cash) {
        const DateTime t = transact.asDate();
        return LineItemRow{.guid = K(1000 + n),
                           .transactDate = transact,
                           .entryDate = Value(DateTime::fromSeconds(t.dateOnly().seconds() + 9 * 3600 + n)),
                           .accountGuid = Value(account),
                           .itemGuid = Value(item),
                           .opponentGuid = opponent,
                           .income = income,
                           .expenditure = expenditure,
                           .targetDate = target,
                           .note = Value(QStringLiteral("備考%1").arg(n))};
    }
    static QString L(int n) { return K(1000 + n); }
    /// n line items of the cash book, one a day from 2024/04/01, notes "備考0" ... in that order.
    void AddLines(int n) {
        std::vector<LineItemRow> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back(
                Line(i, DateTime::fromDate(QDate(2024, 4, 1).addDays(i)), Office, Value::null(), Yen(i + 1)));
        db.addLineItems(rows);
    }

    /// Opens the table modules and loads and shows the window.
    void Open(bool show = true) {
        Mdl_Main::Connection() = db.connection();
        ASSERT_EQ(Mdl_Main::OpenTables(), 0);
        window = std::make_unique<Fom_AccountBook>();
        ASSERT_EQ(window->Load(), 0);
        ASSERT_EQ(window->State(), 2);
        if (show) {
            window->show();
            QApplication::processEvents();
        }
    }

    /// Every question the window asks, as "title|prompt", each answered with `answer`.
    struct Questions {
        QStringList asked;
        int answer = MsgBox::Cancel;
    };
    /// Records the window's questions into the given record from now on (the fixture lets go
    /// of the responder at its end).
    static void RecordQuestions(Questions& io_rQuestions) {
        MsgBox::SetResponder([&io_rQuestions](const QString& title, const QString& prompt, int) {
            io_rQuestions.asked << title + u"|"_s + prompt;
            return io_rQuestions.answer;
        });
    }

    template <class T> T* Child(const char* name) const {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString Text(const char* name) const {
        if (auto* e = window->findChild<QLineEdit*>(QString::fromLatin1(name))) return e->text();
        if (auto* l = window->findChild<QLabel*>(QString::fromLatin1(name))) return l->text();
        ADD_FAILURE() << "no text control " << name;
        return {};
    }
    /// The four totals boxes: brought forward, income, expenditure, balance.
    QStringList Totals() const {
        return {Text("TxtBox_Brought"), Text("TxtBox_TotalIncome"), Text("TxtBox_TotalExpenditure"),
                Text("TxtBox_Balance")};
    }
    QStringList Captions() const { return {Text("TxtBox_Kurikosi"), Text("TxtBox_Zandaka")}; }
    int32_t ButtonColor(const char* name) const {
        return gdi::ColorRef::FromQColor(Child<QPushButton>(name)->palette().color(QPalette::Button));
    }
    QScrollBar* Scroll() const { return Child<QScrollBar>("VScr_Data"); }
    PictureBox* Canvas() const { return Child<PictureBox>("PicBox_Data"); }

    /// The rows the grid shows, each as its seven cells' texts.
    QList<QStringList> Shown() const {
        QList<QStringList> rows;
        const ado::RecordsetPtr& rs = window->LineItems();
        if (!rs || window->Grid()->RowNum() < 0) return rows;
        const int first = Scroll()->value();
        for (int r = 0; r <= window->Grid()->RowNum(); ++r) {
            rs->setBookmark(window->BookMarks().at(size_t(first + r)));
            rows << QStringList{Format(rs->value(u"TransactDate"_s), u"yyyy/mm/dd"_s),
                                Format(rs->value(u"ItemName"_s), QString()),
                                Format(rs->value(u"OpponentName"_s), QString()),
                                Format(rs->value(u"TargetDate"_s), u"mm月"_s),
                                Format(rs->value(u"Note"_s), QString()),
                                Format(rs->value(u"Income"_s), u"#,###0"_s),
                                Format(rs->value(u"Expenditure"_s), u"#,###0"_s)};
        }
        return rows;
    }
    /// The notes of the shown rows (each fixture line item's note names it: "備考n").
    QStringList ShownNotes() const {
        QStringList notes;
        for (const QStringList& row : Shown())
            notes << row[4];
        return notes;
    }
    /// The page row that carries the black focus frame on the canvas, or -1.
    int FramedRow() const {
        const QImage image = Canvas()->Image();
        int framed = -1;
        for (int r = 0; r <= window->Grid()->RowNum(); ++r) {
            const int y = Cls_Grid::TitleHeight + Cls_Grid::RowHeight * r + Cls_Grid::RowHeight / 2;
            if (y >= image.height()) break; // the last drawn row may lie below the canvas's edge
            if (image.pixelColor(0, y) == Qt::black && image.pixelColor(1, y) == Qt::black) {
                EXPECT_EQ(framed, -1) << "two framed rows";
                framed = r;
            }
        }
        return framed;
    }
    void Key(int key) { QTest::keyClick(Canvas(), Qt::Key(key)); }
    QStringList Entries(const char* list) const {
        QStringList texts;
        auto* l = Child<QListWidget>(list);
        for (int i = 0; i < l->count(); ++i)
            texts << l->item(i)->text();
        return texts;
    }
    /// Chooses entry k of a filter list as a click on it would.
    void Choose(const char* list, int k) {
        auto* l = Child<QListWidget>(list);
        ASSERT_TRUE(l->isVisible()) << list;
        l->setCurrentRow(k);
        QApplication::processEvents();
    }
    QStringList FilterTexts() {
        QString a, b, c, d, e, f;
        EXPECT_EQ(window->AccountBook().InqActiveRecordSetFilter(a, b, c, d, e, f), 0);
        return {a, b, c, d, e, f};
    }

    TestDatabase db;
    std::unique_ptr<Fom_AccountBook> window;
};

} // namespace AccountBookWindow
