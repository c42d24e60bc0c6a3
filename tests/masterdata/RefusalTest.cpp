// What the user sees when the file refuses a master-data action: another program holding
// the file, a row changed by another program, a second row the file refuses, budgets past
// the currency range. Each action ends as its dialog says (open with nothing pending, or
// closed without a write), with one "警告" that says why, the file unchanged, memory as the
// file, and the same action succeeds once the cause is gone.

#include "MasterDataFixture.h"

#include "data/Mdl_FailureText.h"
#include "data/MdlTbl_Budget.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "masterdata/Fom_AccountAdder.h"
#include "masterdata/Fom_AccountDeleter.h"
#include "masterdata/Fom_AccountModifier.h"
#include "masterdata/Fom_Budget.h"
#include "masterdata/Fom_Item.h"
#include "masterdata/Fom_ItemAdder.h"
#include "masterdata/Fom_ItemDeleter.h"
#include "masterdata/Fom_ItemModifier.h"
#include "masterdata/Fom_Member.h"
#include "masterdata/Fom_MemberAdder.h"
#include "masterdata/Fom_MemberDeleter.h"
#include "masterdata/Fom_MemberGroupAdder.h"
#include "masterdata/Fom_MemberGroupModifier.h"
#include "masterdata/Fom_MemberModifier.h"
#include "platform/forms/MsgBox.h"

#include <QFile>

#include <functional>
#include <memory>

// Readable texts in the messages of failed expectations.
inline void PrintTo(const QString& i_rstText, std::ostream* o_obStream) {
    *o_obStream << '"' << i_rstText.toStdString() << '"';
}

namespace MasterData {
namespace {

using namespace Qt::StringLiterals;

const QString kNotSaved = u"保存できませんでした。"_s;
const QString kNotDeleted = u"削除できませんでした。"_s;
const QString kNotRead = u"データを読み込めませんでした。"_s;

class RefusalTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        db.addNaturalPerson({.guid = K(Yamada), .mail = Value(u"yamada@example.jp"_s)});
        db.addNaturalPerson({.guid = K(Sato)});
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int) {
            m_boxes << title + u"|"_s + prompt;
            return int(MsgBox::Ok);
        });
    }
    void TearDown() override {
        Unlock();
        MsgBox::SetResponder({});
        Fixture::TearDown();
    }

    /// Another program takes the file: no read, no write until Unlock. The program's own
    /// wait for a lock is shortened from 2 s.
    void Lock() {
        db.connection()->execute(ado::Query(u"PRAGMA busy_timeout = 50"_s));
        m_other = std::make_unique<ado::Connection>();
        m_other->setConnectionString(db.connectionString());
        m_other->open();
        m_other->execute(ado::Query(u"BEGIN EXCLUSIVE"_s));
    }
    void Unlock() {
        if (!m_other) return;
        m_other->execute(ado::Query(u"ROLLBACK"_s));
        m_other.reset();
    }
    QByteArray FileBytes() {
        QFile file(db.path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    /// Clicks while another program holds the file; true when the file stayed byte for byte.
    bool ClickLocked(QPushButton* i_button) {
        Lock();
        const QByteArray before = FileBytes();
        m_boxes.clear();
        i_button->click();
        const bool same = FileBytes() == before;
        Unlock();
        return same;
    }
    /// The one box shown: "警告" with the lead and the reason.
    void ExpectOneWarning(const QString& lead, ado::ErrorCause cause, const char* what) {
        ASSERT_EQ(m_boxes.size(), 1) << what << ": " << m_boxes.join(u'/').toStdString();
        const QString start = u"警告|"_s + lead + u"\n"_s;
        EXPECT_TRUE(m_boxes[0].startsWith(start)) << what << ": " << m_boxes[0].toStdString();
        // A refusal of the database's own (a trigger here) quotes the database's words.
        if (cause != ado::ErrorCause::Other) {
            EXPECT_EQ(m_boxes[0], start + Mdl_FailureText::FailureReason(ado::Error(QString(), cause)))
                << what;
        }
        m_boxes.clear();
    }
    QString NameInMemory(int n) {
        QString name;
        EXPECT_EQ(MdlTbl_Person::Search(u"Guid = "_s + K(n)), 0);
        EXPECT_EQ(MdlTbl_Person::InqName(name), 0);
        return name;
    }
    QString StoredName(const char* table, int n) {
        return Stored(QString::fromLatin1(table), u"Name"_s, K(n)).toString();
    }

    QStringList m_boxes;
    std::unique_ptr<ado::Connection> m_other;
};

// Every dialog that writes: under the lock it stays as its window says with one warning
// and the file unchanged; the lock released, the same click writes.
TEST_F(RefusalTest, EveryMasterDataWriteUnderALockIsRefusedOnceThenSucceeds) {
    OpenWithActive(Bank);
    struct Case {
        const char* name;
        std::function<DialogForm*()> open; // opened and filled in, ready for its OK button
        QString lead;
        std::function<bool()> written; // what the file holds after the second click
    };
    std::unique_ptr<DialogForm> dialog;
    const auto make = [&dialog](DialogForm* d, const QString& target) {
        dialog.reset(d);
        EXPECT_EQ(Open(*d, target), 2);
        return d;
    };
    const Case cases[] = {
        {"member adder",
         [&] {
             auto* d = make(new Fom_MemberAdder, K(Youth));
             Box(*d, "TxtBox_Name")->insert(u"鈴木"_s);
             Box(*d, "TxtBox_Pronunciation")->insert(u"スズキ"_s);
             return d;
         },
         kNotSaved,
         [&] { return db.count(u"PersonTable"_s) == 5 && db.count(u"NaturalPersonTable"_s) == 3; }},
        {"member modifier",
         [&] {
             auto* d = make(new Fom_MemberModifier, K(Yamada));
             Box(*d, "TxtBox_Name")->setText(u"山田次郎"_s);
             return d;
         },
         kNotSaved, [&] { return StoredName("PersonTable", Yamada) == u"山田次郎"_s; }},
        {"group adder",
         [&] {
             auto* d = make(new Fom_MemberGroupAdder, K(PersonRoot));
             Box(*d, "TxtBox_Name")->insert(u"婦人会"_s);
             return d;
         },
         kNotSaved, [&] { return db.count(u"PersonTable"_s) == 6; }},
        {"group modifier",
         [&] {
             auto* d = make(new Fom_MemberGroupModifier, K(Youth));
             Box(*d, "TxtBox_Name")->setText(u"壮年会"_s);
             return d;
         },
         kNotSaved, [&] { return StoredName("PersonTable", Youth) == u"壮年会"_s; }},
        {"member deleter", [&] { return make(new Fom_MemberDeleter, K(Sato)); }, kNotDeleted,
         [&] { return db.count(u"PersonTable"_s) == 5 && db.count(u"NaturalPersonTable"_s) == 2; }},
        {"item adder",
         [&] {
             auto* d = make(new Fom_ItemAdder, K(IncomeGroup));
             Box(*d, "TxtBox_Name")->insert(u"感謝"_s);
             return d;
         },
         kNotSaved, [&] { return db.count(u"ItemTable"_s) == 16; }},
        {"item modifier",
         [&] {
             auto* d = make(new Fom_ItemModifier, K(Sundry));
             Box(*d, "TxtBox_Name")->setText(u"雑収入２"_s);
             return d;
         },
         kNotSaved, [&] { return StoredName("ItemTable", Sundry) == u"雑収入２"_s; }},
        {"item deleter", [&] { return make(new Fom_ItemDeleter, K(PayLoose)); }, kNotDeleted,
         [&] { return db.count(u"ItemTable"_s) == 15; }},
        {"cash book adder",
         [&] {
             MdlTbl_Account::Search(u"Guid = "_s + K(Bank));
             auto* d = make(new Fom_AccountAdder, QString());
             Box(*d, "TxtBox_Name")->insert(u"郵便貯金"_s);
             return d;
         },
         kNotSaved, [&] { return db.count(u"AccountTable"_s) == 3; }},
        {"cash book modifier",
         [&] {
             MdlTbl_Account::Search(u"Guid = "_s + K(Bank));
             auto* d = make(new Fom_AccountModifier, K(Bank));
             Box(*d, "TxtBox_Name")->setText(u"当座預金"_s);
             return d;
         },
         kNotSaved, [&] { return StoredName("AccountTable", Bank) == u"当座預金"_s; }},
        {"cash book deleter",
         [&] {
             MdlTbl_Account::Search(u"Guid = "_s + K(Bank));
             return make(new Fom_AccountDeleter, K(Bank));
         },
         kNotDeleted, [&] { return db.count(u"AccountTable"_s) == 2; }},
    };
    for (const Case& c : cases) {
        DialogForm* d = c.open();
        QPushButton* ok = Button(*d, "CmdBtn_Ok");
        ASSERT_TRUE(ok->isEnabled()) << c.name;
        EXPECT_TRUE(ClickLocked(ok)) << c.name << ": the file is unchanged";
        ExpectOneWarning(c.lead, ado::ErrorCause::Busy, c.name);
        EXPECT_TRUE(d->isVisible()) << c.name << ": the dialog stays open";
        EXPECT_EQ(d->ExecutedGuid(), ado::ZeroGuid) << c.name;
        EXPECT_FALSE(c.written()) << c.name;

        ok->click();
        EXPECT_TRUE(m_boxes.isEmpty()) << c.name << ": " << m_boxes.join(u'/').toStdString();
        EXPECT_FALSE(d->isVisible()) << c.name << ": the second click writes and closes";
        EXPECT_TRUE(Mdl_Guid::IsGuid(d->ExecutedGuid()) && !Mdl_Guid::IsZeroGuid(Value(d->ExecutedGuid())))
            << c.name;
        EXPECT_TRUE(c.written()) << c.name;
    }
}

TEST_F(RefusalTest, BudgetUnderALockKeepsTheAmountToStoreAgain) {
    OpenAll();
    Fom_Budget window;
    ASSERT_EQ(Open(window), 2);
    auto* tree = Child<QTreeWidget>(window, u"TreViw_Item"_s);
    tree->setCurrentItem(Mdl_BuildView::FindNode(tree, K(Office)));
    Type(Box(window, "TxtBox_Money"), u"5000"_s);
    QPushButton* ok = Button(window, "CmdBtn_Ok");
    ASSERT_TRUE(ok->isEnabled());
    EXPECT_TRUE(ClickLocked(ok));
    ExpectOneWarning(kNotSaved, ado::ErrorCause::Busy, "budget");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(ok->isEnabled()) << "確定 is offered again";
    EXPECT_EQ(Box(window, "TxtBox_Money")->text(), u"5000"_s);
    EXPECT_EQ(db.count(u"BudgetTable"_s), 0);
    EXPECT_EQ(MdlTbl_Budget::Search(u"ItemGuid = "_s + K(Office)), 2) << "nothing pending in memory";
    ok->click();
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(db.count(u"BudgetTable"_s), 1);
}

TEST_F(RefusalTest, DeleterThatCannotCountUnderALockSaysSoOnceAndDoesNotOpen) {
    OpenWithActive(Bank);
    // From the cash book menu: the runner unloads a dialog that is not ready, silently.
    Lock();
    Fom_AccountDeleter deleter;
    EXPECT_EQ(Open(deleter, K(Bank)), 3);
    Unlock();
    ExpectOneWarning(kNotRead, ado::ErrorCause::Busy, "cash book deleter");

    // From the member tree: the tree window adds no "初期化失敗-" of its own.
    Fom_Member window;
    ASSERT_EQ(Open(window), 2);
    auto* tree = Child<QTreeWidget>(window, u"TreViw_Member"_s);
    tree->setCurrentItem(Mdl_BuildView::FindNode(tree, K(Sato)));
    ASSERT_TRUE(Button(window, "CmdBtn_Delete")->isEnabled());
    EXPECT_TRUE(ClickLocked(Button(window, "CmdBtn_Delete")));
    ExpectOneWarning(kNotRead, ado::ErrorCause::Busy, "member deleter");
    EXPECT_TRUE(Mdl_BuildView::FindNode(tree, K(Sato)) != nullptr);
}

TEST_F(RefusalTest, TreeWindowsCloseUnderALockWithoutAWord) {
    OpenAll();
    for (int which = 0; which < 2; ++which) {
        std::unique_ptr<MasterDialogForm> window;
        if (which == 0)
            window = std::make_unique<Fom_Member>();
        else
            window = std::make_unique<Fom_Item>();
        ASSERT_EQ(Open(*window), 2) << which;
        Lock();
        const QByteArray before = FileBytes();
        window->Unload();
        EXPECT_EQ(FileBytes(), before);
        Unlock();
        EXPECT_FALSE(window->isVisible()) << which;
        EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(u'/').toStdString();
    }
    // The rows stay in memory, unfiltered, in tree order.
    EXPECT_EQ(MdlTbl_Person::RecordNum(), 4);
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 15);
    QString first;
    ASSERT_EQ(MdlTbl_Person::MoveFirst(), 0);
    ASSERT_EQ(MdlTbl_Person::InqGuid(first), 0);
    EXPECT_EQ(first, K(PersonRoot));
}

TEST_F(RefusalTest, MemberChangedByAnotherProgramIsNotOverwritten) {
    OpenAll();
    Fom_MemberModifier modifier;
    ASSERT_EQ(Open(modifier, K(Yamada)), 2);
    ado::Connection other; // another program, with its own connection
    other.setConnectionString(db.connectionString());
    other.open();
    other.execute(ado::Query(u"UPDATE \"PersonTable\" SET \"Name\" = ? WHERE \"Guid\" = ?"_s,
                             {Value(u"山田一郎"_s), Value(K(Yamada))}));
    Box(modifier, "TxtBox_Name")->setText(u"山田次郎"_s);
    Button(modifier, "CmdBtn_Ok")->click();
    ExpectOneWarning(kNotSaved, ado::ErrorCause::Changed, "optimistic refusal");
    EXPECT_TRUE(modifier.isVisible());
    EXPECT_EQ(modifier.ExecutedGuid(), ado::ZeroGuid);
    EXPECT_EQ(StoredName("PersonTable", Yamada), u"山田一郎"_s);
    EXPECT_EQ(NameInMemory(Yamada), u"山田一郎"_s) << "memory reads the file again";
}

// Two rows of one member: the second refused, the first is not kept either.
TEST_F(RefusalTest, MemberChangeAndDeletionWithTheSecondRowRefusedLeaveBothRows) {
    for (const char* event : {"UPDATE", "DELETE"})
        db.execute(ado::Query(u"CREATE TRIGGER \"No%1\" BEFORE %1 ON \"NaturalPersonTable\" "
                              u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(QLatin1String(event))));
    OpenAll();
    {
        Fom_MemberModifier modifier;
        ASSERT_EQ(Open(modifier, K(Yamada)), 2);
        Box(modifier, "TxtBox_Name")->setText(u"山田次郎"_s);
        Box(modifier, "TxtBox_Mail")->setText(u"jiro@example.jp"_s);
        Button(modifier, "CmdBtn_Ok")->click();
        ExpectOneWarning(kNotSaved, ado::ErrorCause::Other, "change");
        EXPECT_TRUE(modifier.isVisible());
        EXPECT_EQ(StoredName("PersonTable", Yamada), u"山田太郎"_s);
        EXPECT_EQ(Stored(u"NaturalPersonTable"_s, u"Mail"_s, K(Yamada)).toString(), u"yamada@example.jp"_s);
        EXPECT_EQ(NameInMemory(Yamada), u"山田太郎"_s);
        QString mail;
        ASSERT_EQ(MdlTbl_NaturalPerson::Search(u"Guid = "_s + K(Yamada)), 0);
        ASSERT_EQ(MdlTbl_NaturalPerson::InqMail(mail), 0);
        EXPECT_EQ(mail, u"yamada@example.jp"_s);
    }
    {
        Fom_MemberDeleter deleter;
        ASSERT_EQ(Open(deleter, K(Yamada)), 2);
        Button(deleter, "CmdBtn_Ok")->click();
        ExpectOneWarning(kNotDeleted, ado::ErrorCause::Other, "deletion");
        EXPECT_TRUE(deleter.isVisible());
        EXPECT_EQ(db.count(u"PersonTable"_s), 4);
        EXPECT_EQ(db.count(u"NaturalPersonTable"_s), 2);
        EXPECT_EQ(MdlTbl_Person::SetFilter(QString()), 4);
        EXPECT_EQ(NameInMemory(Yamada), u"山田太郎"_s);
    }
}

TEST_F(RefusalTest, GroupFlagPushRefusedAtTheLastItemChangesNoItem) {
    // The group's items in module order: 月定献金, 特別献金, 雑収入, 感謝献金 (by code).
    OpenAll(); // the tree pass at opening writes every row: the refusal comes after it
    db.execute(ado::Query(
        u"CREATE TRIGGER \"NoThanks\" BEFORE UPDATE ON \"ItemTable\" WHEN OLD.\"Guid\" = ? "
        u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.replace(u"?"_s, u"'"_s + K(Thanks) + u"'"_s)));
    Fom_ItemModifier modifier;
    ASSERT_EQ(Open(modifier, K(IncomeGroup)), 2);
    QStringList asked;
    MsgBox::SetResponder([&](const QString& title, const QString& prompt, int) {
        (title == u"確認"_s ? asked : m_boxes) << title + u"|"_s + prompt;
        return int(MsgBox::Ok);
    });
    Child<QRadioButton>(modifier, u"aOptBtn_Ordinary_0"_s)->click(); // 経常外収支
    Button(modifier, "CmdBtn_Ok")->click();
    EXPECT_EQ(asked.size(), 1);
    ExpectOneWarning(kNotSaved, ado::ErrorCause::Other, "push");
    EXPECT_TRUE(modifier.isVisible());
    for (int item : {IncomeGroup, Monthly, Special, Sundry, Thanks}) {
        EXPECT_EQ(Stored(u"ItemTable"_s, u"OrdinaryFlag"_s, K(item)).toBool(), true) << item;
        bool ordinary = false;
        ASSERT_EQ(MdlTbl_Item::Search(u"Guid = "_s + K(item)), 0);
        ASSERT_EQ(MdlTbl_Item::InqOrdinaryFlag(ordinary), 0);
        EXPECT_TRUE(ordinary) << item << " in memory";
    }
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 15) << "no filter is left behind";
}

TEST_F(RefusalTest, BudgetsAddingUpPastTheRangeShowNoFigure) {
    // Ten items of the payment group, each budgeted at the largest amount a user can type.
    for (int i = 0; i < 10; ++i) {
        db.addItem(K(70 + i), K(PayGroup), u"費目"_s + QString::number(i), Value(int32_t(2500 + i)), true,
                   true);
        db.addBudget({.guid = K(80 + i),
                      .itemGuid = Value(K(70 + i)),
                      .expenditure = Value(Currency::fromYen(99'999'999'999'999))});
    }
    OpenAll();
    {
        Fom_Budget window;
        ASSERT_EQ(Open(window), 2);
        auto* tree = Child<QTreeWidget>(window, u"TreViw_Item"_s);
        tree->setCurrentItem(Mdl_BuildView::FindNode(tree, K(70)));
        EXPECT_EQ(Box(window, "TxtBox_Money")->text(), u"99999999999999"_s);
        tree->setCurrentItem(Mdl_BuildView::FindNode(tree, K(PayGroup)));
        EXPECT_EQ(Box(window, "TxtBox_Money")->text(), u"###,###,###,###,###"_s);
        EXPECT_FALSE(Button(window, "CmdBtn_Ok")->isEnabled());
        EXPECT_EQ(MdlTbl_Item::RecordNum(), 25) << "no filter is left behind";
        window.Unload();
    }
    // Opened again on the group chosen last: the same, and the window opens.
    Fom_Budget again;
    ASSERT_EQ(Open(again), 2);
    EXPECT_EQ(Box(again, "TxtBox_Money")->text(), u"###,###,###,###,###"_s);
    EXPECT_TRUE(m_boxes.isEmpty());
}

} // namespace
} // namespace MasterData
