// The toolkit's own texts in Japanese whatever the system locale (the tests run under
// LC_ALL=C.UTF-8): the file dialog, the print dialog, message box buttons and the context
// menu of a text box read Japanese.

#include "platform/forms/JapaneseQtTexts.h"
#include "support/WidgetTestApp.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A text shown to the user that still reads English: a word of Latin letters with a small
// letter in it, leaving aside the accelerator "(&O)", the shortcut after a tab ("Ctrl+Z")
// and names in capitals ("OK", "PDF").
bool readsEnglish(QString i_stText) {
    i_stText = i_stText.section(QLatin1Char('\t'), 0, 0);
    i_stText.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    i_stText.remove(QLatin1Char('&'));
    return i_stText.contains(QRegularExpression(QStringLiteral("(?=[A-Za-z]*[a-z])[A-Za-z]{2,}")));
}

QStringList englishTexts(const QWidget* i_obWindow) {
    QStringList found;
    for (const QLabel* label : i_obWindow->findChildren<QLabel*>())
        if (label->isVisibleTo(i_obWindow) && readsEnglish(label->text())) found << label->text();
    for (const QAbstractButton* button : i_obWindow->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(i_obWindow) && readsEnglish(button->text())) found << button->text();
    return found;
}

// Saves the window's picture when KM_SCREENSHOT_DIR names a folder.
void keep(QWidget* i_obWindow, const QString& i_rstName) {
    const QString folder = qEnvironmentVariable("KM_SCREENSHOT_DIR");
    if (!folder.isEmpty()) i_obWindow->grab().save(QDir(folder).filePath(i_rstName));
}

class JapaneseQtTextsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
};

TEST_F(JapaneseQtTextsTest, InstalledWhateverTheSystemLocale) {
    ASSERT_TRUE(InstallJapaneseQtTexts()) << "qt6-translations-l10n missing?";
    EXPECT_TRUE(InstallJapaneseQtTexts()) << "a second call keeps the one catalogue";
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
}

TEST_F(JapaneseQtTextsTest, FileDialogReadsJapanese) {
    ASSERT_TRUE(InstallJapaneseQtTexts());
    QTemporaryDir dir;
    QFile backup(dir.filePath(QStringLiteral("backup.txt")));
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly)); // a file whose date the list shows
    backup.close();
    QFileDialog dialog(nullptr, QStringLiteral("ファイルを指定してください"), dir.path());
    ShowJapaneseFileDetails(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("(*.txt)"));
    dialog.show();
    QTest::qWait(200); // the folder's contents are read in the background
    keep(&dialog, QStringLiteral("file_dialog.png"));
    EXPECT_EQ(englishTexts(&dialog), QStringList());
    QStringList buttons;
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&dialog) && !button->text().isEmpty()) buttons << button->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("保存(&S)"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.join(u'|').toStdString();

    // The file's size and date in the list read Japanese too.
    const QAbstractItemModel* list = dialog.proxyModel();
    ASSERT_NE(list, nullptr);
    QModelIndex file;
    for (int tries = 0; tries < 50 && !file.isValid(); ++tries) {
        QTest::qWait(20);
        const QModelIndexList found =
            list->match(list->index(0, 0, QModelIndex()), Qt::DisplayRole, QStringLiteral("backup.txt"), 1,
                        Qt::MatchRecursive | Qt::MatchExactly);
        if (!found.isEmpty()) file = found.first();
    }
    ASSERT_TRUE(file.isValid());
    const QString size = list->index(file.row(), 1, file.parent()).data().toString();
    const QString date = list->index(file.row(), 3, file.parent()).data().toString();
    EXPECT_FALSE(readsEnglish(size)) << size.toStdString();
    EXPECT_FALSE(readsEnglish(date)) << date.toStdString();
    EXPECT_TRUE(
        date.contains(QLocale(QLocale::Japanese).toString(QDate::currentDate(), QLocale::ShortFormat)))
        << date.toStdString();
}

TEST_F(JapaneseQtTextsTest, PrintDialogReadsJapanese) {
    ASSERT_TRUE(InstallJapaneseQtTexts());
    QPrinter printer;
    QPrintDialog dialog(&printer);
    dialog.show();
    keep(&dialog, QStringLiteral("print_dialog.png"));
    EXPECT_EQ(englishTexts(&dialog), QStringList());
}

TEST_F(JapaneseQtTextsTest, MessageBoxAndContextMenuReadJapanese) {
    ASSERT_TRUE(InstallJapaneseQtTexts());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("確認"), QStringLiteral("削除しますか？"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    box.show();
    EXPECT_EQ(englishTexts(&box), QStringList());

    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    menu->popup(QPoint(40, 40));
    keep(menu.get(), QStringLiteral("context_menu.png"));
    QStringList english;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator() && readsEnglish(action->text())) english << action->text();
    EXPECT_EQ(english, QStringList());
}

} // namespace
