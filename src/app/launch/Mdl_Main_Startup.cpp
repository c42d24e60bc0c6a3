#include "app/launch/Mdl_Main_Startup.h"

#include "app/launch/Fom_Title.h"
#include "app/launch/Mdl_Main_Recovery.h"
#include "data/Mdl_FailureText.h"
#include "data/Mdl_LastRefusal.h"
#include "mainwindow/Fom_AccountBook.h"
#include "platform/Cls_Timer.h"
#include "platform/forms/Forms.h"
#include "platform/forms/HelpFile.h"
#include "platform/forms/MsgBox.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/Mdl_Misc_Links.h"
#include "platform/Mdl_Timer.h"
#include "seed/Mdl_MakeInitialMdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>

#include <exception>
#include <memory>
#include <new>

namespace Mdl_Main {

namespace {

QPointer<Fom_AccountBook>& mainWindow() {
    static QPointer<Fom_AccountBook> s_window;
    return s_window;
}

QString inFolder(const QString& i_rstFolder, const char16_t* i_szName) {
    QString path = i_rstFolder;
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/'); // the root "/" has its separator
    return path + QString::fromUtf16(i_szName);
}

// Why the last failed step failed, when the reason lies outside the file: another program
// holds it, it is read-only, the disk is full, the system refused a read or write. Empty
// otherwise. A sound file must not be called damaged for any of these.
QString& outsideReason() {
    static QString s_reason;
    return s_reason;
}

// What in the file stopped the last failed step, when a value of another form did (its
// table, column and value); empty otherwise. It follows the step's own message.
QString& damageDetail() {
    static QString s_detail;
    return s_detail;
}

bool liesOutsideTheFile(const std::exception& i_rException) {
    const auto* error = dynamic_cast<const ado::Error*>(&i_rException);
    if (!error) return dynamic_cast<const std::bad_alloc*>(&i_rException) != nullptr;
    switch (error->cause()) {
    case ado::ErrorCause::Busy:
    case ado::ErrorCause::ReadOnly:
    case ado::ErrorCause::DiskFull:
    case ado::ErrorCause::Io:
        return true;
    default:
        return false;
    }
}

// One step of start-up whose failure ends it. An error raised by the data layer (a damaged
// file, a table missing, a file held by another program) is that step's failure, not the
// end of the process.
// A step that ends its failure as a status (2) and notes the error in Mdl_LastRefusal is
// told the same way.
void noteFailure(const char* i_szStep, const std::exception& i_rException) {
    qWarning("KM start-up: %s failed: %s", i_szStep, i_rException.what());
    if (liesOutsideTheFile(i_rException))
        outsideReason() = Mdl_FailureText::StartupFailureReason(i_rException);
    else if (dynamic_cast<const ado::StoredValueError*>(&i_rException))
        damageDetail() = Mdl_FailureText::FailureReason(i_rException);
}

template <typename Step> int guarded(const char* i_szStep, Step i_obStep) {
    Mdl_LastRefusal::Clear();
    try {
        const int status = i_obStep();
        if (status != 0) {
            if (const std::exception_ptr refusal = Mdl_LastRefusal::Take()) {
                try {
                    std::rethrow_exception(refusal);
                } catch (const std::exception& e) {
                    noteFailure(i_szStep, e);
                } catch (...) {
                }
            }
        }
        return status;
    } catch (const std::exception& e) {
        noteFailure(i_szStep, e);
        return 2;
    }
}

// Closes whatever start-up opened: the table modules, then the connection, also when a
// module refuses to close, so that a failed start-up leaves nothing of the file in use.
void closeDatabase() {
    try {
        if (Term() != 0) CloseDatabase();
    } catch (const std::exception& e) {
        qWarning("KM start-up: closing the database failed: %s", e.what());
        CloseDatabase();
    }
}

// Ends start-up with its message: the step's own, or the reason that lies outside the file.
int fail(std::unique_ptr<Fom_Title>& io_robSplash, const QString& i_rstMessage) {
    io_robSplash.reset();
    closeDatabase();
    QString message = outsideReason().isEmpty()
                          ? i_rstMessage
                          : QString::fromUtf16(MsgCannotStart) + u'\n' + outsideReason();
    if (outsideReason().isEmpty() && !damageDetail().isEmpty()) message += u'\n' + damageDetail();
    MsgBox::Show(nullptr, message, MsgBox::OkOnly);
    return 2;
}

int fail(std::unique_ptr<Fom_Title>& io_robSplash, const char16_t* i_szMessage) {
    return fail(io_robSplash, QString::fromUtf16(i_szMessage));
}

// Why a database path that is a symbolic link leads to no file, for MsgLinkLeadsNowhere;
// "" when it is no link or leads to a file.
QString linkLeadsNowhere(const Mdl_Misc::ResolvedPath& i_rDatabase) {
    const Mdl_Misc::LinkDestination link = Mdl_Misc::FollowLink(i_rDatabase.Path, i_rDatabase.Real);
    QString how;
    switch (link.End) {
    case Mdl_Misc::LinkEnd::NotALink:
    case Mdl_Misc::LinkEnd::File:
        return QString();
    case Mdl_Misc::LinkEnd::Missing:
        how = QStringLiteral("リンク先にファイルがない");
        break;
    case Mdl_Misc::LinkEnd::NoFile:
        how = QStringLiteral("リンク先がファイルではない（フォルダーなど）");
        break;
    case Mdl_Misc::LinkEnd::Unreadable:
        how = QStringLiteral("リンクが循環しているか読み取れない");
        break;
    }
    return QString::fromUtf16(MsgLinkLeadsNowhere).arg(how, link.Target);
}

} // namespace

QString DatabasePathOf(const QString& i_rstProgramFolder) {
    return inFolder(Mdl_Misc::NearestFolder(i_rstProgramFolder), DatabaseFileName);
}

QString HelpFilePathOf(const QString& i_rstProgramFolder) {
    return inFolder(Mdl_Misc::NearestFolder(i_rstProgramFolder), HelpFileName);
}

Fom_AccountBook* MainWindow() {
    return mainWindow().data();
}

int Main() {
    return Main(StartupSite{Forms::ProgramFolder(), &Forms::PrevInstance});
}

int Main(const StartupSite& i_rstSite) {
    if (i_rstSite.PrevInstance && i_rstSite.PrevInstance()) return 2;
    outsideReason().clear();
    damageDetail().clear();

    auto splash = std::make_unique<Fom_Title>();
    splash->show();

    Cls_Timer timer;
    timer.Start(SplashTicks);

    Forms::DoEvents();

    SetDatabasePath(DatabasePathOf(i_rstSite.ProgramFolder));

    const QString help = HelpFilePathOf(i_rstSite.ProgramFolder);
    Forms::SetHelpFile(Mdl_Misc::IsFileExist(help) ? help : QString());

    // Where the database path leads is looked up once, here: every step below works on that file.
    const Mdl_Misc::ResolvedPath books = Mdl_Misc::Resolve(DatabasePath());

    // A replacement of the database file cut short leaves the books under another name: they
    // are put back and the user told, rather than an empty database made in their place. The
    // same step keeps anything left at the journal's name from meeting the file that takes it,
    // and the books from keeping a dated name as a second name.
    QString recoveryStop;
    if (!RecoverBooks(books, splash.get(), recoveryStop)) {
        splash.reset();
        MsgBox::Warning(nullptr, recoveryStop);
        return 2;
    }

    // A link to the books that leads to no file is said with where it leads: an empty database
    // made at its end would stand in for books that are only out of reach.
    if (const QString nowhere = linkLeadsNowhere(books); !nowhere.isEmpty()) return fail(splash, nowhere);

    // An existing file is used as it is: its contents are first looked at when it opens.
    if (!Mdl_Misc::IsFileExist(DatabasePath()) &&
        guarded("creating the database", [] { return Mdl_MakeInitialMdb::MakeInitialMdb(DatabasePath()); }) !=
            0)
        return fail(splash, MsgCannotCreate);

    if (guarded("opening the connection", [] { return OpenDatabase(); }) != 0)
        return fail(splash, MsgNoConnection);

    // Every later save would be refused: the user hears it now, not at the first refusal.
    if (!IsDatabaseWritable()) return fail(splash, MsgReadOnly);

    Forms::DoEvents();

    if (guarded("opening the tables", [] { return OpenTables(); }) != 0) return fail(splash, MsgDamaged);

    // A window that cannot show its cash book would be unusable: the database is damaged
    // (a failed load leaves State 3).
    auto window = std::make_unique<Fom_AccountBook>();
    if (guarded("loading the main window", [&] { return window->Load(); }) != 0 || window->State() != 2) {
        window->close(); // its closing handler ends the cash book model and the database
        window.reset();
        return fail(splash, MsgDamaged);
    }

    // The splash stays for its tick count, which runs only while events are pumped. A timer
    // that did not start, or stopped before its count, ends the wait at once; the clock
    // bounds it in any case.
    QElapsedTimer waited;
    waited.start();
    while (!timer.IsTimeUp() && Mdl_Timer::TimerId() != 0 && waited.elapsed() < SplashWaitLimit)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    splash.reset();

    window->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow() = window.release();
    mainWindow()->show();
    // The books that could not be read are said once, over the window that shows the others.
    mainWindow()->TellUnreadAccountBooks();
    return 0;
}

} // namespace Mdl_Main
