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
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

// Named: the test programs are built a few files at a time as one translation unit.
namespace QtTextsCases {

// A text shown to the user that still reads English: a word of Latin letters with a small
// letter in it, leaving aside the accelerator "(&O)", the shortcut after a tab ("Ctrl+Z")
// and names in capitals ("OK", "PDF").
bool readsEnglish(QString i_stText) {
    // Only the part before the first tab is judged, so a menu entry's shortcut is not taken for
    // English: "&Undo\tCtrl+Z" becomes "&Undo", then "Undo", which still reads English.
    i_stText = i_stText.section(QLatin1Char('\t'), 0, 0);
    // A bracketed accelerator such as "(&S)" is removed whole before the lone ampersands go, so
    // "保存(&S)" leaves "保存" and its capital S never reaches the word test.
    i_stText.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    i_stText.remove(QLatin1Char('&'));
    // The lookahead asks that the run of Latin letters hold at least one small letter, and {2,}
    // asks for two letters or more. "OK" and "PDF" therefore pass as not English, "Save" and "Ok"
    // are caught, and a lone "x" does not count.
    return i_stText.contains(QRegularExpression(QStringLiteral("(?=[A-Za-z]*[a-z])[A-Za-z]{2,}")));
}

// Returns the label and button texts that read English, looking only at widgets that are shown
// whenever the window is. Titles, group boxes, tabs and tool tips are not looked at here. An empty
// list means the window passes.
QStringList englishTexts(const QWidget* i_obWindow) {
    QStringList found;
    // isVisibleTo judges against the window rather than the screen, so the children of a folded or
    // hidden pane are skipped even while the window itself is shown.
    for (const QLabel* label : i_obWindow->findChildren<QLabel*>())
        if (label->isVisibleTo(i_obWindow) && readsEnglish(label->text())) found << label->text();
    for (const QAbstractButton* button : i_obWindow->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(i_obWindow) && readsEnglish(button->text())) found << button->text();
    return found;
}

// Saves the window's picture when KM_SCREENSHOT_DIR names a folder.
void keep(QWidget* i_obWindow, const QString& i_rstName) {
    // When the variable is unset or empty no picture is taken, so an ordinary run writes no files.
    // The result of the save is not checked.
    const QString folder = qEnvironmentVariable("KM_SCREENSHOT_DIR");
    if (!folder.isEmpty()) i_obWindow->grab().save(QDir(folder).filePath(i_rstName));
}

class JapaneseQtTextsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
};

// A second install must succeed as well. The locale check shows that installing also makes
// Japanese the default QLocale, which the size and date checks further down compare against.
TEST_F(JapaneseQtTextsTest, InstalledWhateverTheSystemLocale) {
    ASSERT_TRUE(InstallJapaneseQtTexts()) << "qt6-translations-l10n missing?";
    EXPECT_TRUE(InstallJapaneseQtTexts()) << "a second call keeps the one catalogue";
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
}

TEST_F(JapaneseQtTextsTest, FileDialogReadsJapanese) {
    ASSERT_TRUE(InstallJapaneseQtTexts());
    QTemporaryDir dir;
    QFile backup(dir.filePath(QStringLiteral("backup.txt")));
    // The file is created empty only so that the list has one row with a size and a date to check.
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly)); // a file whose date the list shows
    backup.close();
    QFileDialog dialog(nullptr, QStringLiteral("ファイルを指定してください"), dir.path());
    ShowJapaneseFileDetails(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("(*.txt)"));
    dialog.show();
    // A fixed wait before the picture and the text check. The loop further down polls for the file
    // itself rather than relying on this wait.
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
    // Polls up to 50 times, 20 ms apart, until the proxy model lists the file. MatchRecursive is
    // needed because the file's row sits under its folder's index, not at the model's root.
    for (int tries = 0; tries < 50 && !file.isValid(); ++tries) {
        QTest::qWait(20);
        const QModelIndexList found =
            list->match(list->index(0, 0, QModelIndex()), Qt::DisplayRole, QStringLiteral("backup.txt"), 1,
                        Qt::MatchRecursive | Qt::MatchExactly);
        if (!found.isEmpty()) file = found.first();
    }
    ASSERT_TRUE(file.isValid());
    // Columns are taken by number: 1 is the size and 3 is the date; column 2, the type, is checked
    // in the next test.
    const QString size = list->index(file.row(), 1, file.parent()).data().toString();
    const QString date = list->index(file.row(), 3, file.parent()).data().toString();
    EXPECT_FALSE(readsEnglish(size)) << size.toStdString();
    EXPECT_FALSE(readsEnglish(date)) << date.toStdString();
    // The file was written moments before, so its date cell must contain today's date in the
    // Japanese short format.
    EXPECT_TRUE(
        date.contains(QLocale(QLocale::Japanese).toString(QDate::currentDate(), QLocale::ShortFormat)))
        << date.toStdString();
}

// Waits until the list shows an entry of that name; its index in the first column.
QModelIndex entryNamed(const QAbstractItemModel* i_obList, const QString& i_rstName) {
    // Up to 100 tries, 20 ms apart, about two seconds in all. An invalid index comes back if the
    // name never shows, and every caller asserts on it.
    for (int tries = 0; tries < 100; ++tries) {
        const QModelIndexList found = i_obList->match(i_obList->index(0, 0, QModelIndex()), Qt::DisplayRole,
                                                      i_rstName, 1, Qt::MatchRecursive | Qt::MatchExactly);
        if (!found.isEmpty()) return found.first();
        QTest::qWait(20);
    }
    return {};
}

TEST_F(JapaneseQtTextsTest, FileListColumnsReadJapaneseAndShowTheirTextsWhole) {
    ASSERT_TRUE(InstallJapaneseQtTexts());
    QTemporaryDir dir;
    // Three entries, one for each kind of size and type text: a folder, a file of 76000 bytes and
    // an empty file with no suffix.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("会計データ")));
    QFile csv(dir.filePath(QStringLiteral("会員名簿.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // 76000 bytes is 74.21875 times 1024, which the table below expects to read "74.2 KB".
    csv.write(QByteArray(76000, 'x'));
    csv.close();
    QFile plain(dir.filePath(QStringLiteral("README")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    // The toolkit keeps the column widths a dialog last had; start from its own defaults.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
        .remove(QStringLiteral("FileDialog/treeViewHeader"));
    QFileDialog dialog(nullptr, QStringLiteral("ファイルを指定してください"), dir.path());
    ShowJapaneseFileDetails(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.resize(800, 500);
    dialog.show();
    const QAbstractItemModel* list = dialog.proxyModel();
    ASSERT_NE(list, nullptr);
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);

    // Read after the file was written and closed, so it is the time the list's date column shows.
    const QDateTime modified = QFileInfo(csv.fileName()).lastModified();
    const struct {
        QString name, size, type;
    } entries[] = {
        {QStringLiteral("会計データ"), QString(), QStringLiteral("フォルダー")},
        {QStringLiteral("会員名簿.csv"), QStringLiteral("74.2 KB"), QStringLiteral("CSV ファイル")},
        {QStringLiteral("README"), JapaneseFileSize(0), QStringLiteral("ファイル")},
    };
    // Measures the header captions at the end of this test.
    const QFontMetrics metrics(view->font());
    QHeaderView* header = view->header();
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name.toStdString());
        const QModelIndex entry = entryNamed(list, e.name);
        ASSERT_TRUE(entry.isValid());
        const QString size = list->index(entry.row(), 1, entry.parent()).data().toString();
        const QString type = list->index(entry.row(), 2, entry.parent()).data().toString();
        const QString date = list->index(entry.row(), 3, entry.parent()).data().toString();
        EXPECT_EQ(type, e.type);
        EXPECT_EQ(size, e.size);
        EXPECT_FALSE(readsEnglish(size)) << size.toStdString();
        EXPECT_FALSE(date.isEmpty());
    }
    // Each text fits its column whole, as the list's delegate draws it (margins and icon
    // included): no "74…iB", no "2026/1… 15:17".
    QStyleOptionViewItem option;
    // Builds the option the way the view's delegate is given it: the view's font, and the style's
    // small icon size on both sides when the view has no valid icon size. The size hint then
    // includes margins and icon as they are drawn.
    option.initFrom(view);
    option.font = view->font();
    option.decorationSize = view->iconSize().isValid()
                                ? view->iconSize()
                                : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                        view->style()->pixelMetric(QStyle::PM_SmallIconSize));
    for (const auto& e : entries) {
        const QModelIndex entry = entryNamed(list, e.name);
        for (int column = 0; column < 4; ++column) {
            const QModelIndex cell = list->index(entry.row(), column, entry.parent());
            // Each of the four header sections must be at least as wide as the delegate's size
            // hint for that entry's cell.
            EXPECT_GE(header->sectionSize(column),
                      view->itemDelegateForIndex(cell)->sizeHint(option, cell).width())
                << column << " " << cell.data().toString().toStdString();
        }
    }
    keep(&dialog, QStringLiteral("file_dialog_details.png"));
    // entries[1] is the CSV file. The helper's format of its modification time must equal the
    // list's date text exactly.
    EXPECT_EQ(JapaneseFileDate(modified), list->index(entryNamed(list, entries[1].name).row(), 3,
                                                      entryNamed(list, entries[1].name).parent())
                                              .data()
                                              .toString());
    QStringList captions;
    for (int column = 0; column < 4; ++column)
        captions << list->headerData(column, Qt::Horizontal).toString();
    for (const QString& caption : captions) {
        EXPECT_FALSE(readsEnglish(caption)) << captions.join(u'|').toStdString();
        // Each caption must fit its section with more than 8 pixels to spare. indexOf finds the
        // first caption with that text, so two equal captions would both be measured against the
        // first one's section.
        EXPECT_LT(metrics.horizontalAdvance(caption) + 8, header->sectionSize(captions.indexOf(caption)));
    }
}

TEST_F(JapaneseQtTextsTest, FileDialogOpensWithEveryColumnInSight) {
    // As the program opens it, at the size the toolkit chooses: the date column is not left
    // past the list's right edge.
    ASSERT_TRUE(InstallJapaneseQtTexts());
    QTemporaryDir dir;
    QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
        .remove(QStringLiteral("FileDialog/treeViewHeader"));
    QFileDialog dialog(nullptr, QStringLiteral("ファイルを指定してください"), dir.path());
    // The dialog is not resized, unlike the test above, so the widths checked are the ones the
    // dialog chooses for itself.
    dialog.setViewMode(QFileDialog::Detail);
    ShowJapaneseFileDetails(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QHeaderView* header = view->header();
    // The right edge of the fourth section, in viewport coordinates, must not pass the viewport's
    // width, so the date column is wholly in sight without scrolling.
    EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), view->viewport()->width())
        << "the dialog is " << dialog.width() << " wide";
    // The sample name only sets a width to meet. No file of that name exists in the empty folder.
    EXPECT_GE(
        header->sectionSize(0),
        QFontMetrics(view->font()).horizontalAdvance(QStringLiteral("会計データ_2026年度_バックアップ.txt")))
        << "a long name has room";
    // The dialog must also fit the screen's available width, so the checks above cannot pass by
    // making the dialog wider than the screen.
    EXPECT_LE(dialog.width(), dialog.screen()->availableGeometry().width());
    keep(&dialog, QStringLiteral("file_dialog_opened.png"));
}

// No install here: the three helpers are checked directly. Sizes step by 1024: 0 reads in bytes,
// 76000 reads 74.2 KB, and 5*1024*1024 = 5242880 reads exactly 5.0 MB.
TEST_F(JapaneseQtTextsTest, FileSizesAndTypesInJapanese) {
    const struct {
        qint64 bytes;
        QString text;
    } sizes[] = {{0, QStringLiteral("0 バイト")},
                 {76000, QStringLiteral("74.2 KB")},
                 {5 * 1024 * 1024, QStringLiteral("5.0 MB")}};
    for (const auto& c : sizes)
        EXPECT_EQ(JapaneseFileSize(c.bytes), c.text) << c.bytes;
    QTemporaryDir dir;
    // The folder case uses a path that exists, so it is a directory. The file paths need not
    // exist: the type comes from the suffix in capitals, and a name with no suffix gets the plain
    // word.
    const struct {
        QString path, type;
    } types[] = {{dir.path(), QStringLiteral("フォルダー")},
                 {QStringLiteral("/tmp/a.xlsx"), QStringLiteral("XLSX ファイル")},
                 {QStringLiteral("/tmp/backup.txt"), QStringLiteral("TXT ファイル")},
                 {QStringLiteral("/tmp/README"), QStringLiteral("ファイル")}};
    for (const auto& c : types)
        EXPECT_EQ(JapaneseFileType(QFileInfo(c.path)), c.type) << c.path.toStdString();
    // The expected text shows the format: year/month/day with a zero-padded month and day, and
    // 24-hour time without seconds.
    EXPECT_EQ(JapaneseFileDate(QDateTime(QDate(2026, 1, 5), QTime(15, 17))),
              QStringLiteral("2026/01/05 15:17"));
}

// Unlike the print-texts check, this one needs only the toolkit catalogue and checks only visible
// labels and buttons.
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
    // All four standard buttons are shown so that each of their texts is checked at once.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("確認"), QStringLiteral("削除しますか？"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    box.show();
    EXPECT_EQ(englishTexts(&box), QStringList());

    QLineEdit edit;
    // The plain toolkit menu of a box with no gate installed, so this checks the toolkit's own
    // entries. It is popped up so a picture can be taken.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    menu->popup(QPoint(40, 40));
    keep(menu.get(), QStringLiteral("context_menu.png"));
    QStringList english;
    // readsEnglish drops each entry's shortcut after the tab, so only the entry's words are
    // judged.
    for (const QAction* action : menu->actions())
        if (!action->isSeparator() && readsEnglish(action->text())) english << action->text();
    EXPECT_EQ(english, QStringList());
}

} // namespace QtTextsCases
