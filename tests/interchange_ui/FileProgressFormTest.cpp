// The progress windows of the backup and the restore, run modally offscreen as the main
// window runs them: what they show, the work 300 ms after opening under the hourglass, the
// refusal to close while it runs, the warning after a failure and the closing afterwards.
#include "interchange/DatabaseSwapFixture.h"

#include "interchange/ui/Fom_FileExport.h"
#include "interchange/ui/Fom_FileImport.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "support/WidgetTestApp.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <QDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One recorded message box call: its title, prompt and style flags.
struct Message {
    QString title;
    QString prompt;
    int style;
};

// What a window saw while its work ran.
struct WorkProbe {
    bool ran = false;
    // IsBusy as seen at the moment the work begins.
    bool busy = false;
    bool hourglass = false;
    // True when the window was still visible after the base work, meaning both close attempts were
    // refused.
    bool stillOpenAfterClose = false;
    qint64 startedAfter = -1; // ms from the start of the modal run
};

// A window whose work tries to close it (directly, and once more from the events the
// restore pumps while it reopens the tables) before handing over to the real work.
template <class Window> class Probed : public Window {
public:
    // The probe and the clock are held by reference, so both must outlive the window; each test
    // declares them before it.
    Probed(WorkProbe& probe, const QElapsedTimer& clock) : m_probe(probe), m_clock(clock) {}

protected:
    int Work(const QString& i_rstFileName) override {
        m_probe.ran = true;
        m_probe.startedAfter = m_clock.elapsed();
        m_probe.busy = this->IsBusy();
        const QCursor* cursor = QGuiApplication::overrideCursor();
        m_probe.hourglass = cursor && cursor->shape() == Qt::WaitCursor;
        // The direct close tests the refusal at once. The close posted with zero delay runs only
        // when events are processed, during the base work or after it, so it probes the refusal
        // while the work runs.
        this->close();
        QTimer::singleShot(0, this, [this] { this->close(); });
        const int status = Window::Work(i_rstFileName);
        m_probe.stillOpenAfterClose = this->isVisible();
        return status;
    }

private:
    WorkProbe& m_probe;
    const QElapsedTimer& m_clock;
};

class FileProgressFormTest : public DatabaseSwapFixture {
protected:
    // One widget application serves the whole suite.
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        DialogForm::ForgetRunStores();
        OpenProgram();
        // Each message box is recorded instead of shown and answered with Ok, so a modal run never
        // waits for a user.
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int style) {
            messages.push_back({title, prompt, style});
            return int(MsgBox::Ok);
        });
    }
    void TearDown() override {
        // The responder captures this, so it is cleared before the fixture goes away.
        MsgBox::SetResponder({});
        DatabaseSwapFixture::TearDown();
    }
    /// Runs the window as the main window does; true when it was shown and has closed.
    bool RunModal(DialogForm& window) {
        // The clock starts just before the modal run, so startedAfter is measured from it.
        clock.start();
        return DialogForm::Run(window, nullptr);
    }

    std::vector<Message> messages;
    QElapsedTimer clock;
};

TEST_F(FileProgressFormTest, LookAlikeWithTheirCaptionsCentredOnTheScreen) {
    Fom_FileExport exporter;
    Fom_FileImport importer;
    const std::pair<DialogForm*, QString> windows[] = {{&exporter, u"会計ファイルの書き出し"_s},
                                                       {&importer, u"会計ファイルの読み込み"_s}};
    for (const auto& [window, caption] : windows) {
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_EQ(window->size(), QSize(Forms::TwipsToPixelsX(4050), Forms::TwipsToPixelsY(1110)));
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(window->findChildren<QPushButton*>().isEmpty());
        auto* label = window->findChild<QLabel*>(u"Lbl_Inport"_s);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), u"しばらくお待ちください．．．"_s);
        EXPECT_EQ(label->pos(), QPoint(Forms::TwipsToPixelsX(840), Forms::TwipsToPixelsY(360)));
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 11.25);

        auto* timer = window->findChild<QTimer*>(u"Tmr_Start"_s);
        ASSERT_NE(timer, nullptr);
        EXPECT_FALSE(timer->isActive());
        // Loading the form returns 2 here and arms the start timer.
        ASSERT_EQ(window->LoadForm(), 2);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 300);
        // The timer is stopped so that no work runs in this test.
        timer->stop();

        const Extent frame = DialogForm::WindowExtent(window);
        // Centred means the left edge is half of the screen width less the frame width: for
        // example, a 1920-pixel screen and a 300-pixel frame give 810.
        EXPECT_EQ(frame.Left, (Forms::ScreenWidth() - frame.Width) / 2);
        EXPECT_EQ(frame.Top, (Forms::ScreenHeight() - frame.Height) / 2);
    }
}

TEST_F(FileProgressFormTest, AnEmptyFileNameIsRefusedAndTheLastOneKept) {
    Fom_FileExport exporter;
    // An empty name returns 2 and leaves the file name as it was: first empty, then the last one
    // accepted.
    EXPECT_EQ(exporter.SetExportFile(QString()), 2);
    EXPECT_EQ(exporter.FileName(), QString());
    EXPECT_EQ(exporter.SetExportFile(u"/tmp/a.txt"_s), 0);
    EXPECT_EQ(exporter.SetExportFile(QString()), 2);
    EXPECT_EQ(exporter.FileName(), u"/tmp/a.txt"_s);

    Fom_FileImport importer;
    EXPECT_EQ(importer.SetImportFile(QString()), 2);
    EXPECT_EQ(importer.SetImportFile(u"/tmp/b.txt"_s), 0);
    EXPECT_EQ(importer.FileName(), u"/tmp/b.txt"_s);
}

TEST_F(FileProgressFormTest, TheBackupRunsAfter300msUnderTheHourglassAndCannotBeClosedMeanwhile) {
    const QString path = InFolder(u"backup.txt"_s);
    WorkProbe probe;
    Probed<Fom_FileExport> window(probe, clock);
    ASSERT_EQ(window.SetExportFile(path), 0);
    bool writtenEarly = true;
    // At 150 ms, half the start delay, neither the file nor the work may exist yet.
    QTimer::singleShot(150, &window, [&] { writtenEarly = QFileInfo::exists(path) || probe.ran; });

    EXPECT_TRUE(RunModal(window));

    EXPECT_FALSE(writtenEarly);
    EXPECT_TRUE(probe.ran);
    // Allowing 290 rather than 300 ms gives timer slack while still proving the delay.
    EXPECT_GE(probe.startedAfter, 290);
    EXPECT_TRUE(probe.busy);
    EXPECT_TRUE(probe.hourglass);
    EXPECT_TRUE(probe.stillOpenAfterClose);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.IsBusy());
    // The hourglass is removed once the work ends.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.empty());
    // The written backup reads back as data-file version 2.
    EXPECT_EQ(Mdl_ImportExport::GetDataFileVersion(path), 2);
}

TEST_F(FileProgressFormTest, AFailedBackupIsToldAndTheWindowCloses) {
    const QString held = InFolder(u"held.txt"_s);
    {
        QFile file(held);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // Another program holds the target, so the write must fail.
    FileHolder holder(held);
    ASSERT_TRUE(holder.holds());
    Fom_FileExport window;
    window.SetExportFile(held);
    EXPECT_TRUE(RunModal(window));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, u"警告"_s);
    // The failure in its own words, then why.
    EXPECT_EQ(messages[0].prompt,
              u"書き出しに失敗しました。\n指定したファイルを他のプログラムが使用しています。"_s);
    EXPECT_EQ(messages[0].style, MsgBox::OkOnly | MsgBox::Exclamation);
    EXPECT_FALSE(window.isVisible());
    // The held file keeps its old contents.
    EXPECT_EQ(Bytes(held), QByteArray("old"));
}

TEST_F(FileProgressFormTest, WithoutAFileTheWindowClosesWithoutWork) {
    WorkProbe probe;
    Probed<Fom_FileImport> window(probe, clock);
    EXPECT_TRUE(RunModal(window));
    // With no file set, the window closes without running the work or warning.
    EXPECT_FALSE(probe.ran);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(FileProgressFormTest, ClosedBeforeItsStartTheWindowDoesNoWork) {
    const QString path = InFolder(u"backup.txt"_s);
    WorkProbe probe;
    Probed<Fom_FileExport> window(probe, clock);
    window.SetExportFile(path);
    // Escape comes at 50 ms, before the 300 ms start timer fires.
    QTimer::singleShot(50, &window, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
    EXPECT_TRUE(RunModal(window));
    // Waiting 400 ms would let the start timer fire if it were still armed, so the absence of work
    // proves it was stopped.
    QTest::qWait(400);
    EXPECT_FALSE(probe.ran);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(FileProgressFormTest, TheRestoreReplacesTheDatabaseAndRefusesToCloseWhileTheTablesReopen) {
    const QString backup = InFolder(u"backup.txt"_s);
    // A backup of the current database serves as the file to restore.
    ASSERT_EQ(Mdl_ImportExport::ExportFile(backup), 0);
    WorkProbe probe;
    Probed<Fom_FileImport> window(probe, clock);
    window.SetImportFile(backup);

    EXPECT_TRUE(RunModal(window));

    EXPECT_TRUE(probe.ran);
    EXPECT_TRUE(probe.hourglass);
    // The close posted from inside the work came while the tables were reopened.
    EXPECT_TRUE(probe.stillOpenAfterClose);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(ProgramIsOpen());
    // The replaced books remain as one dated file.
    EXPECT_EQ(DatedFiles().size(), 1);
}

TEST_F(FileProgressFormTest, WhatARestoreSetAsideBesideTheBooksIsNamed) {
    const QString backup = InFolder(u"backup.txt"_s);
    ASSERT_EQ(Mdl_ImportExport::ExportFile(backup), 0);
    const QString journal = db.path() + u"-journal"_s;
    const struct {
        const char* name;
        std::function<void()> put;
        QString told; // before the name it has now
    } cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(journal)); },
         u"「KM.mdb-journal」という名前のフォルダーは、「KM.mdb-journal.stale-"_s},
        {"a journal SQLite would not play",
         [&] {
             QFile file(journal);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(512, '\0'));
         },
         u"途中で終わった保存の記録は、新しい会計ファイルには使わず「KM.mdb-journal.stale-"_s},
        {"nothing", [] {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Anything set aside in an earlier case is removed both as a folder and as a file, so each
        // case starts with no *.stale-* entry and the single entry checked below belongs to this
        // case.
        for (const QString& name :
             QDir(db.folder()).entryList({u"*.stale-*"_s}, QDir::AllEntries | QDir::System)) {
            QDir(InFolder(name)).removeRecursively();
            QFile::remove(InFolder(name));
        }
        c.put();
        messages.clear();
        Fom_FileImport window;
        window.SetImportFile(backup);
        EXPECT_TRUE(RunModal(window));
        EXPECT_TRUE(ProgramIsOpen());
        if (c.told.isEmpty()) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, u"情報"_s);
        EXPECT_TRUE(messages[0].prompt.startsWith(c.told)) << messages[0].prompt.toStdString();
        const QStringList aside =
            QDir(db.folder()).entryList({u"*.stale-*"_s}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        // The prompt names the set-aside entry between 「」 exactly as it is found on disk.
        EXPECT_NE(messages[0].prompt.indexOf(u"「%1」"_s.arg(aside[0])), -1);
    }
}

TEST_F(FileProgressFormTest, AFailedRestoreIsToldAndTheOldDatabaseStaysOpen) {
    const QString bad = InFolder(u"bad.txt"_s);
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[HED],QL DATA FORMAT,2.0\r\n[NOTHING]\r\n");
    }
    const TableSnapshot before = Snapshot(db.path());
    Fom_FileImport window;
    window.SetImportFile(bad);
    EXPECT_TRUE(RunModal(window));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, u"警告"_s);
    EXPECT_EQ(messages[0].prompt,
              u"読み込みに失敗しました。\n2行目：「[NOTHING]」は区分の見出しとして読めません。"_s);
    EXPECT_TRUE(ProgramIsOpen());
    // The failed restore changed no table.
    EXPECT_EQ(Snapshot(db.path()), before);
}

// A window whose work throws: the failure is told and the window closes, the event loop goes on.
class ThrowingExport : public Fom_FileExport {
protected:
    // The memory failure thrown out of the work becomes the memory message in the warning.
    int Work(const QString&) override { throw std::bad_alloc(); }
};

TEST_F(FileProgressFormTest, WorkThatThrowsEndsAsAToldFailure) {
    ThrowingExport window;
    window.SetExportFile(InFolder(u"backup.txt"_s));
    EXPECT_TRUE(RunModal(window));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, u"書き出しに失敗しました。\nメモリが足りません。"_s);
    EXPECT_FALSE(window.isVisible());
    // The busy flag and the hourglass are cleared even though the work threw.
    EXPECT_FALSE(window.IsBusy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FileProgressFormTest, UnderAnotherProgramsLockEachEndsWithItsFailureAndTheFilesStay) {
    const QString backup = InFolder(u"backup.txt"_s);
    ASSERT_EQ(Mdl_ImportExport::ExportFile(backup), 0);
    const QByteArray previous = Bytes(backup);
    const QByteArray database = Bytes(db.path());
    {
        // The exclusive hold lasts to the end of this block, so both the backup and the restore
        // run under it.
        ExclusiveDatabaseHolder holder(db.path());
        ASSERT_TRUE(holder.holds());
        Fom_FileExport exporter;
        exporter.SetExportFile(backup);
        EXPECT_TRUE(RunModal(exporter));
        Fom_FileImport importer;
        importer.SetImportFile(backup);
        EXPECT_TRUE(RunModal(importer));
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].prompt,
                  u"書き出しに失敗しました。\nデータベースファイルを他のプログラムが使用しています。"
                  "しばらくしてからもう一度お試しください。"_s);
        EXPECT_EQ(messages[1].prompt,
                  u"読み込みに失敗しました。\n会計ファイルを他のプログラムが使用しているため、"
                  "入れ替えられませんでした。元のデータのままです。"_s);
        EXPECT_TRUE(ProgramIsOpen());
        // Neither the backup file nor the database changed.
        EXPECT_EQ(Bytes(backup), previous);
        EXPECT_EQ(Bytes(db.path()), database);
    }
    // The lock released, the same backup and restore succeed.
    messages.clear();
    Fom_FileExport exporter;
    exporter.SetExportFile(backup);
    EXPECT_TRUE(RunModal(exporter));
    Fom_FileImport importer;
    importer.SetImportFile(backup);
    EXPECT_TRUE(RunModal(importer));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(ProgramIsOpen());
    // The successful restore leaves exactly one dated copy of the replaced books.
    EXPECT_EQ(DatedFiles().size(), 1);
}

} // namespace
