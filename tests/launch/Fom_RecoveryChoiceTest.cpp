// The choice of the books fits the screen's work area however many files it offers: every
// restore and new year leaves a dated copy, and nothing removes them. The list scrolls, the
// question and both buttons stay in view, and the last file can be chosen and opened.

#include "app/launch/Fom_RecoveryChoice.h"
#include "support/WidgetTestApp.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace recovery_choice_test {

/// n dated copies of a large year, newest first.
QList<Mdl_ImportExport::BooksCandidate> DatedCopies(int i_count) {
    QList<Mdl_ImportExport::BooksCandidate> copies;
    const QDateTime first(QDate(2025, 4, 1), QTime(12, 0));
    for (int i = 0; i < i_count; ++i) {
        Mdl_ImportExport::BooksCandidate copy;
        const QDateTime when = first.addDays(-7 * i);
        copy.Path = u"/home/kyokai/KM%1.mdb"_s.arg(when.toString(u"yyyyMMddHHmmss"_s));
        copy.LastWritten = when;
        copy.FiscalYear = 2024;
        copy.LineItems = 100000;
        copies << copy;
    }
    return copies;
}

/// The widget's rectangle in the window's coordinates.
QRect InWindow(const QWidget* i_widget, const QWidget* i_window) {
    return QRect(i_widget->mapTo(i_window, QPoint(0, 0)), i_widget->size());
}

TEST(RecoveryChoiceWindowTest, AnyNumberOfFilesFitsTheWorkAreaWithTheButtonsInView) {
    EnsureWidgetApp();
    const QString lead =
        u"会計ファイル（KM.mdb）が見つかりません。会計ファイルの入れ替え（リストアまたは新規会計年度）"
        u"が途中で終わったおそれがあります。\n"_s;
    for (const int count : {1, 3, 30, 60, 200}) {
        SCOPED_TRACE(count);
        const QList<Mdl_ImportExport::BooksCandidate> copies = DatedCopies(count);
        Fom_RecoveryChoice window(lead, copies);
        window.show();
        QCoreApplication::processEvents();

        const QRect area = window.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(window.frameGeometry()))
            << window.frameGeometry().height() << " px tall in " << area.height() << " px";
        const auto* message = window.findChild<QLabel*>(u"Lbl_Message"_s);
        auto* open = window.findChild<QPushButton*>(u"CmdBtn_Open"_s);
        const auto* stop = window.findChild<QPushButton*>(u"CmdBtn_Stop"_s);
        auto* files = window.findChild<QScrollArea*>(u"Scr_Files"_s);
        ASSERT_TRUE(message && open && stop && files);
        for (const QWidget* shown : {static_cast<const QWidget*>(message), static_cast<const QWidget*>(open),
                                     static_cast<const QWidget*>(stop), static_cast<const QWidget*>(files)}) {
            EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
            EXPECT_TRUE(window.rect().contains(InWindow(shown, &window)))
                << shown->objectName().toStdString();
        }
        // A few files show whole; many scroll.
        EXPECT_EQ(files->verticalScrollBar()->isVisible(), count >= 30);

        // The last file is reached by scrolling, and opened.
        auto* last = window.findChild<QRadioButton*>(u"OptBtn_File%1"_s.arg(count - 1));
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(
            last->text().startsWith(u"「%1」以前のデータ（"_s.arg(copies.last().Path.section(u'/', -1))));
        files->ensureWidgetVisible(last);
        QCoreApplication::processEvents();
        EXPECT_TRUE(files->viewport()->rect().contains(InWindow(last, files->viewport())));
        EXPECT_FALSE(open->isEnabled());
        last->click();
        EXPECT_TRUE(open->isEnabled());
        open->click();
        EXPECT_EQ(window.Chosen(), count - 1);
    }
}

} // namespace recovery_choice_test
