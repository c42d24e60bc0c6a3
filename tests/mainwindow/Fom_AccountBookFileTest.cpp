// Backup and restore from the main window: the file dialog and the folder it opens in, the
// checks of a file to restore with their messages, the folder remembered, and the handing
// over to the progress windows (stand-ins here) with the cash book model closed for the
// restore and open for the backup.

#include "AccountBookWindowFixture.h"
#include "StandInDialog.h"

#include "mainwindow/Fom_AccountBook_Menu.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/Mdl_Registory.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace AccountBookWindow {
namespace {

class Importer : public StandInDialog {
    Q_OBJECT
public:
    Importer() : StandInDialog(script) {}
    int SetImportFile(const QString& path) {
        files << path;
        return path.isEmpty() ? 2 : 0;
    }
    static inline StandInScript script;
    static inline QStringList files;
};

// A progress window that is a plain dialog, not one on the dialog base.
class Exporter : public QDialog {
    Q_OBJECT
public:
    // Like the importer, it records the path and returns 2 when the path is empty.
    int SetExportFile(const QString& path) {
        files << path;
        return path.isEmpty() ? 2 : 0;
    }
    static inline QStringList files;
    // The parent at each show, so the tests can check that the window owns the progress window.
    static inline QList<QWidget*> owners;
    static inline std::function<void()> onShow;

protected:
    // Records the parent, then runs the hook and closes from a zero-delay timer. The hook
    // therefore runs after the show has finished and while the dialog is visible.
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        owners << parentWidget();
        QTimer::singleShot(0, this, [this] {
            if (onShow) onShow();
            close();
        });
    }
};

class FileTest : public Fixture {
protected:
    // Points the user-scope INI settings at a temporary folder, so no real settings are read or
    // written; TearDown clears the path again. Of the three line items, 1 and 3 are on the cash
    // book.
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_TRUE(settingsDir.isValid() && filesDir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        Importer::script.reset();
        Importer::files.clear();
        Exporter::files.clear();
        Exporter::owners.clear();
        Exporter::onShow = nullptr;
        db.addLineItems({
            Line(1, D(2024, 4, 1), Monthly, Yen(1000), Value::null(), Yamada, D(2024, 4, 1)),
            Line(3, D(2024, 4, 10), Office, Value::null(), Yen(500)),
            Line(8, D(2024, 5, 2), Transfer, Yen(10000), Value::null(), Cash, Value::null(), Bank),
        });
    }
    void TearDown() override {
        Fixture::TearDown();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
    }
    /// The settings file, which the installer makes and the program only opens.
    void InstallSettings(const QByteArray& contents = QByteArray()) {
        // Makes the folder first, since opening the file does not create missing folders.
        const QString file = Mdl_Registory::SettingsFilePath();
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    QString StoredFolder() {
        QString folder;
        // "(none)" stands for a failed read, so that an empty remembered folder and no folder at
        // all can be told apart.
        return Mdl_Registory::InqBackupFolder(folder) == 0 ? folder : u"(none)"_s;
    }
    QString Write(const QString& name, const QByteArray& contents) {
        const QString path = filesDir.filePath(name);
        // The path may name subfolders, which are made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        return path;
    }
    /// The file dialog answers with `answer` (nullopt: cancelled) and records what it was asked.
    void Answer(std::optional<QString> answer) {
        // Replaces the file dialog. Each request is kept in asked, the owner must be the window,
        // and the fixed answer is returned.
        window->SetFileChooser([this, answer](QWidget* owner, const Fom_AccountBook::FileChoice& c) {
            EXPECT_EQ(owner, window.get());
            asked.push_back(c);
            return answer;
        });
    }
    void RecordMessages(int answer) {
        // Each message becomes one "title|prompt|style" string, so a whole message can be compared
        // at once, and each gets the fixed answer.
        MsgBox::SetResponder([this, answer](const QString& title, const QString& prompt, int style) {
            messages << u"%1|%2|%3"_s.arg(title, prompt).arg(style);
            return answer;
        });
    }

    QTemporaryDir settingsDir, filesDir;
    std::vector<Fom_AccountBook::FileChoice> asked;
    QStringList messages;
};

// The header line of a data file; the restore tells version 1 and version 2 apart by it.
const QByteArray Version1 = "[HED],QL DATA FORMAT,1.0\r\n";
const QByteArray Version2 = "[HED],QL DATA FORMAT,2.0\r\n";

TEST_F(FileTest, TheDialogsOpenInTheRememberedFolderOrOnTheDesktop) {
    // settings says whether the settings file exists at all, and folder is where both dialogs must
    // open.
    struct Case {
        const char* name;
        bool settings;
        QByteArray contents;
        QString folder;
    } cases[] = {
        {"remembered", true, "[General]\nBackupFolder=/srv/backups\n", u"/srv/backups"_s},
        {"three characters", true, "[General]\nBackupFolder=/ab\n", u"/ab"_s},
        {"two characters", true, "[General]\nBackupFolder=/a\n", Mdl_Misc::DesktopFolder()},
        {"empty", true, "[General]\nBackupFolder=\n", Mdl_Misc::DesktopFolder()},
        {"none remembered", true, "", Mdl_Misc::DesktopFolder()},
        {"no settings file", false, "", Mdl_Misc::DesktopFolder()},
    };
    Open();
    Answer(std::nullopt);
    QString path;
    // A remembered folder of two characters or fewer, or none at all, falls back to the desktop;
    // "/ab", with three characters, is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings file is removed in each round, so only the case decides what is remembered.
        QFile::remove(Mdl_Registory::SettingsFilePath());
        if (c.settings) InstallSettings(c.contents);
        asked.clear();
        // With the dialog cancelled, both choosers return 2.
        EXPECT_EQ(window->ChooseImportFile(path), 2);
        EXPECT_EQ(window->ChooseExportFile(path), 2);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].Folder, c.folder);
        EXPECT_EQ(asked[1].Folder, c.folder);
    }
    // Restore: an existing file of any type. Backup: "(*.txt)", a name without a suffix gets
    // ".txt", and the dialog asks before it overwrites.
    EXPECT_EQ(asked[0].Title, u"ファイルを指定してください"_s);
    EXPECT_EQ(asked[0].Filter, QString());
    EXPECT_EQ(asked[0].DefaultSuffix, QString());
    EXPECT_FALSE(asked[0].Save);
    EXPECT_EQ(asked[1].Title, u"ファイルを指定してください"_s);
    EXPECT_EQ(asked[1].Filter, u"(*.txt)"_s);
    EXPECT_EQ(asked[1].DefaultSuffix, u"txt"_s);
    EXPECT_TRUE(asked[1].Save);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FileTest, TheRestoreChecksTheFileBeforeAnythingCloses) {
    InstallSettings("[General]\nBackupFolder=/srv/backups\n");
    Open();
    const QStringList shown = ShownNotes();
    // chosen is the dialog's answer, answer the reply to any question, result the chooser's
    // return, messages the messages shown, and folder what is remembered afterwards.
    struct Case {
        const char* name;
        std::optional<QString> chosen;
        int answer;
        int result;
        QStringList messages;
        QString folder; // remembered afterwards
    } cases[] = {
        {"cancelled", std::nullopt, MsgBox::Ok, 2, {}, u"/srv/backups"_s},
        {"blanks", u"   "_s, MsgBox::Ok, 2, {}, u"/srv/backups"_s},
        {"no data file",
         Write(u"a/notes.txt"_s, "Sunday school notes\r\n1234567890\r\n"),
         MsgBox::Ok,
         2,
         {u"警告|データファイルではありません|48"_s},
         u"/srv/backups"_s},
        {"a missing file",
         filesDir.filePath(u"b/gone.txt"_s),
         MsgBox::Ok,
         2,
         {u"警告|データファイルではありません|48"_s},
         u"/srv/backups"_s},
        {"version 1, No",
         Write(u"c/old.dat"_s, Version1 + "data"),
         MsgBox::No,
         2,
         {u"旧バージョンの会計データ読み込み|バージョン 1.x の会計データを読み込みます。|68"_s},
         u"/srv/backups"_s},
        {"version 1, Yes",
         Write(u"d/old.dat"_s, Version1 + "data"),
         MsgBox::Yes,
         0,
         {u"旧バージョンの会計データ読み込み|バージョン 1.x の会計データを読み込みます。|68"_s},
         filesDir.filePath(u"d"_s)},
        {"version 2",
         Write(u"e f/2024年度.txt"_s, Version2 + "data"),
         MsgBox::Ok,
         0,
         {},
         filesDir.filePath(u"e f"_s)},
    };
    // Blanks, a file without a data header, a missing file and a declined version 1 file all give
    // 2 and remember nothing new. Only an accepted file gives 0, sets path and remembers its
    // folder. The model stays open and the rows stay unchanged in every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.chosen);
        messages.clear();
        RecordMessages(c.answer);
        QString path = u"(untouched)"_s;
        EXPECT_EQ(window->ChooseImportFile(path), c.result);
        EXPECT_EQ(path, c.result == 0 ? *c.chosen : u"(untouched)"_s);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(StoredFolder(), c.folder);
        EXPECT_EQ(window->AccountBook().State(), 2);
        EXPECT_EQ(ShownNotes(), shown);
    }
}

TEST_F(FileTest, ARestoreRunsItsWindowWithTheModelClosedThenShowsTheFirstCashBook) {
    InstallSettings();
    Open();
    window->MenuAction(u"Mnu_Accounts_1"_s)->trigger();
    // A version 2 header, so the restore asks nothing.
    const QString file = Write(u"backup/2024.txt"_s, Version2 + "data");
    Answer(file);
    RecordMessages(MsgBox::Ok);
    int modelState = -1;
    // The bank book was active before the restore. The window must run with the model closed, and
    // afterwards the model is open again on the first cash book.
    Importer::script.onShow = [&](StandInDialog&, int) { modelState = window->AccountBook().State(); };
    window->Mnu_ImportFile_Click<Importer>();
    EXPECT_EQ(Importer::files, QStringList{file});
    EXPECT_EQ(Importer::script.shows, 1);
    EXPECT_EQ(Importer::script.owners, QList<QWidget*>{window.get()});
    EXPECT_TRUE(Importer::script.modal[0]);
    EXPECT_EQ(modelState, 0);
    EXPECT_EQ(window->AccountBook().State(), 2);
    EXPECT_EQ(window->AccountBook().ActiveId(), 0);
    QString current;
    ASSERT_EQ(MdlTbl_Account::InqGuid(current), 0);
    EXPECT_EQ(current, Cash);
    EXPECT_EQ(Text("Lbl_AccountBook"), u"現金出納帳"_s);
    EXPECT_EQ(ShownNotes(), (QStringList{u"備考1"_s, u"備考3"_s}));
    EXPECT_EQ(StoredFolder(), filesDir.filePath(u"backup"_s));

    // A file that is no data file opens no window and leaves the model open.
    Answer(Write(u"backup/list.csv"_s, "a,b,c\r\n1,2,3\r\n4,5,6\r\n7,8,9\r\n"));
    // The file has no data header, so the importer is never loaded and loads stay at 1.
    window->Mnu_ImportFile_Click<Importer>();
    EXPECT_EQ(Importer::script.loads, 1);
    EXPECT_EQ(window->AccountBook().State(), 2);
}

TEST_F(FileTest, ABackupRemembersTheFolderAndRunsItsWindowWithTheModelOpen) {
    InstallSettings("[General]\nBackupFolder=/srv/backups\n");
    Open();
    // Focuses row 1, so the last check can show that a backup refreshes nothing.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->CanvasOrigin() + QPoint(300, 20 + 20 * 1 + 5));
    ASSERT_EQ(window->FocusIndex(), 1);
    int modelState = -1;
    Exporter::onShow = [&] { modelState = window->AccountBook().State(); };

    // Cancelled: nothing remembered, no window.
    Answer(std::nullopt);
    // A cancelled dialog leaves the remembered folder as the settings file gave it.
    window->Mnu_ExportFile_Click<Exporter>();
    EXPECT_TRUE(Exporter::files.isEmpty());
    EXPECT_EQ(StoredFolder(), u"/srv/backups"_s);

    // A name of blanks: its (empty) folder is remembered, no window.
    Answer(u"  "_s);
    window->Mnu_ExportFile_Click<Exporter>();
    EXPECT_TRUE(Exporter::files.isEmpty());
    EXPECT_EQ(StoredFolder(), QString());

    // A file to write, in a folder that exists.
    QDir().mkpath(filesDir.filePath(u"out"_s));
    const QString file = filesDir.filePath(u"out/KM 2024.txt"_s);
    Answer(file);
    window->Mnu_ExportFile_Click<Exporter>();
    EXPECT_EQ(Exporter::files, QStringList{file});
    EXPECT_EQ(Exporter::owners, QList<QWidget*>{window.get()});
    // The export window ran while the model was open, at state 2.
    EXPECT_EQ(modelState, 2);
    EXPECT_EQ(StoredFolder(), filesDir.filePath(u"out"_s));
    EXPECT_EQ(window->FocusIndex(), 1); // nothing refreshed
}

// The standard dialog itself, as the user meets it.
TEST_F(FileTest, TheStandardFileDialogIsSetUpForEachDirection) {
    // The remembered folder is the temporary folder, so both real dialogs must open there.
    InstallSettings(u"[General]\nBackupFolder=%1\n"_s.arg(filesDir.path()).toUtf8());
    Open();
    struct Seen {
        QString title, directory, suffix;
        QStringList filters;
        QFileDialog::AcceptMode mode{};
        QFileDialog::FileMode fileMode{};
        bool confirmsOverwrite = false;
    };
    // Queues a zero-delay timer before the chooser is called. It fires once the modal dialog's
    // event loop runs, reads the dialog's settings and rejects it, so the chooser returns 2.
    const auto inspectAndCancel = [](Seen& seen) {
        QTimer::singleShot(0, [&seen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = Seen{dialog->windowTitle(),
                        dialog->directory().absolutePath(),
                        dialog->defaultSuffix(),
                        dialog->nameFilters(),
                        dialog->acceptMode(),
                        dialog->fileMode(),
                        !dialog->testOption(QFileDialog::DontConfirmOverwrite)};
            // As in the look test, the dialog is also grabbed to a PNG when the folder variable is
            // set.
            if (const QByteArray shots = qgetenv("KM_SCREENSHOT_DIR"); !shots.isEmpty())
                dialog->grab().save(QDir(QString::fromLocal8Bit(shots))
                                        .filePath(dialog->acceptMode() == QFileDialog::AcceptSave
                                                      ? u"backup_dialog.png"_s
                                                      : u"restore_dialog.png"_s));
            dialog->reject();
        });
    };
    QString path;
    Seen restore, backup;
    inspectAndCancel(restore);
    EXPECT_EQ(window->ChooseImportFile(path), 2);
    inspectAndCancel(backup);
    EXPECT_EQ(window->ChooseExportFile(path), 2);

    EXPECT_EQ(restore.title, u"ファイルを指定してください"_s);
    EXPECT_EQ(restore.directory, QDir(filesDir.path()).absolutePath());
    EXPECT_EQ(restore.mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(restore.fileMode, QFileDialog::ExistingFile);
    // The restore takes an existing file of any type, so the text filter must not be among its
    // filters.
    EXPECT_FALSE(restore.filters.contains(u"(*.txt)"_s));
    EXPECT_EQ(backup.title, u"ファイルを指定してください"_s);
    EXPECT_EQ(backup.directory, QDir(filesDir.path()).absolutePath());
    EXPECT_EQ(backup.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(backup.filters, QStringList{u"(*.txt)"_s});
    EXPECT_EQ(backup.suffix, u"txt"_s);
    EXPECT_TRUE(backup.confirmsOverwrite);
}

} // namespace
} // namespace AccountBookWindow

#include "Fom_AccountBookFileTest.moc"
