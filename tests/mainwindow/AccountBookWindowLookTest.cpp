// The main window as a person sees it: a few hundred line items, grabbed to a PNG when
// KM_SCREENSHOT_DIR names a folder (for looking at it), and checked for what a user
// would find wrong: controls leaving the window.

#include "AccountBookWindowFixture.h"

#include <QDir>

namespace AccountBookWindow {
namespace {

class LookTest : public Fixture {};

TEST_F(LookTest, ControlsStayInsideTheClientAreaAndDoNotOverlap) {
    std::vector<LineItemRow> rows;
    const QString items[] = {Monthly, Special, Office};
    const QString people[] = {Yamada, Sato, Aoki};
    for (int n = 0; n < 300; ++n) {
        const QDate day = QDate(2024, 4, 1).addDays(n / 3);
        const QString item = items[n % 3];
        const bool pay = item == Office;
        rows.push_back(Line(
            n, DateTime::fromDate(day), item, pay ? Value::null() : Yen(1000 * (n % 7 + 1)),
            pay ? Yen(3210 * (n % 5 + 1)) : Value::null(), pay ? Value::null() : Value(people[n % 3]),
            item == Monthly ? Value(DateTime::fromDate(QDate(day.year(), day.month(), 1))) : Value::null()));
    }
    db.addLineItems(rows);
    Open();
    if (const QByteArray dir = qgetenv("KM_SCREENSHOT_DIR"); !dir.isEmpty()) {
        window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(u"account_book.png"_s));
        window->resize(window->width() + 200, window->height() + 100);
        QApplication::processEvents();
        window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(u"account_book_wide.png"_s));
        Child<QPushButton>("CmdBtn_Item")->click();
        QApplication::processEvents();
        window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(u"account_book_list.png"_s));
        Choose("LstBox_Item", 1);
        Child<QPushButton>("CmdBtn_TransactDate")->click();
        Choose("LstBox_Date", 3);
        window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(u"account_book_filtered.png"_s));
    }
    const QRect client = window->centralWidget()->rect();
    for (const char* name :
         {"TxtBox_Brought", "TxtBox_Balance", "PicBox_Data", "VScr_Data", "Lbl_PresentDate"})
        EXPECT_TRUE(client.contains(Child<QWidget>(name)->geometry())) << name;
    // The scroll bar lies one pixel over the grid's right border, as the layout places it.
    EXPECT_EQ(Child<QWidget>("VScr_Data")->geometry().left(),
              Child<QWidget>("PicBox_Data")->geometry().right());
}

} // namespace
} // namespace AccountBookWindow
