#pragma once
// A print system of the test's own: a CUPS scheduler (cupsd) on a socket in a temporary
// folder, with two queues: "A4", the default, and "A5", whose own paper is A5. Each is an
// ordinary printer to Qt: a PDF printer's description (from cups-filters) whose printable
// area leaves 10 points (3.53 mm) on every side, and the jobs it prints are written as PDF
// files into the temporary folder (JobFile), where a test reads them with pdfinfo and
// pdftotext. While the object lives, this process's CUPS calls (Qt's printers among them) go
// to it; afterwards to the system's own again. A test cannot run when it could not start
// (support/Prerequisite.h):
//   PrivateCups cups;
//   if (!cups.isRunning()) KM_SKIP_OR_FAIL(cups.why().toStdString());
//
// The scheduler ends with the test process however that ends (a crash, a sanitizer's abort,
// kill -9, ctest's time-out): the kernel kills it when the process goes (PR_SET_PDEATHSIG),
// and a watcher forked beside it, which waits only for the process to go, kills it too and
// removes the temporary folder. The watcher names the scheduler by a process descriptor
// (pidfd), never by its number: by the time the watcher acts, the scheduler may have gone
// and its number been given to another process.
// To be used from the main thread; one at a time.

#include "support/ProcessHandle.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class PrivateCups {
public:
    /// One job a queue holds or held: its number, its name and its state (IPP_JSTATE_*).
    struct Job {
        int Id = 0;
        QString Title;
        int State = 0;
    };

    PrivateCups() {
        if (!m_dir.isValid()) {
            m_why = QStringLiteral("no temporary folder");
            return;
        }
        const QString cupsd = findProgram(QStringLiteral("cupsd"));
        const QString lpadmin = findProgram(QStringLiteral("lpadmin"));
        const QString ppdSource = QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
        if (cupsd.isEmpty() || lpadmin.isEmpty() || !QFileInfo::exists(ppdSource)) {
            m_why = QStringLiteral(
                "cupsd, lpadmin or cups-filters' PDF printer description missing (package cups)");
            return;
        }
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "ppd", "jobs"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
        // The scheduler's filters run as another user: they pass through the folder, and the
        // queue's device writes the jobs' folder.
        const QFileDevice::Permissions open =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QFile::setPermissions(m_dir.path(), open);
        QFile::setPermissions(m_dir.filePath(QStringLiteral("jobs")),
                              open | QFileDevice::WriteGroup | QFileDevice::WriteOther);
        m_socket = m_dir.filePath(QStringLiteral("cups.sock"));
        write(QStringLiteral("cupsd.conf"), "Listen " + QFile::encodeName(m_socket) +
                                                "\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                                                "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                                                "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                                                "    Order deny,allow\n  </Limit>\n</Policy>\n");
        const QByteArray root = QFile::encodeName(m_dir.path());
        write(QStringLiteral("cups-files.conf"),
              "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nTempDir " + root + "/tmp\nCacheDir " +
                  root + "/cache\nStateDir " + root + "/state\nErrorLog " + root +
                  "/log/error_log\nAccessLog " + root + "/log/access_log\nPageLog " + root +
                  "/log/page_log\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\nFileDevice Yes\n"
                  "SystemGroup root\nSandboxing Relaxed\n");
        // An ordinary printer cannot print the outermost 10 points of the sheet.
        QFile source(ppdSource);
        if (!source.open(QIODevice::ReadOnly)) {
            m_why = QStringLiteral("cannot read ") + ppdSource;
            return;
        }
        QString ppd = QString::fromLatin1(source.readAll());
        ppd.replace(QRegularExpression(QStringLiteral("\\*ImageableArea A4/A4: \"[^\"]*\"")),
                    QStringLiteral("*ImageableArea A4/A4: \"10 10 585 832\""));
        ppd.replace(QRegularExpression(QStringLiteral("\\*ImageableArea A5/A5: \"[^\"]*\"")),
                    QStringLiteral("*ImageableArea A5/A5: \"10 10 410 585\""));
        // And it takes postcards (100 x 148 mm), which the description does not list.
        for (const char* keyword : {"PageSize", "PageRegion"}) {
            const QString line = QStringLiteral("*%1 A6/A6: ").arg(QLatin1String(keyword));
            ppd.replace(line, QStringLiteral("*%1 Postcard/Postcard: \"@PJL SET PAPER=POSTCARD<0A>\"\n")
                                      .arg(QLatin1String(keyword)) +
                                  line);
        }
        ppd.replace(
            QStringLiteral("*ImageableArea A6/A6: "),
            QStringLiteral("*ImageableArea Postcard/Postcard: \"10 10 273 410\"\n*ImageableArea A6/A6: "));
        ppd.replace(
            QStringLiteral("*PaperDimension A6/A6: "),
            QStringLiteral("*PaperDimension Postcard/Postcard: \"283 420\"\n*PaperDimension A6/A6: "));
        write(QStringLiteral("printer.ppd"), ppd.toLatin1());

        if (!startScheduler(cupsd)) return;
        pointAt(m_socket);
        if (!Add(Queue()) || !Add(A5Queue()) || !MakeDefault(Queue())) return;
        m_running = true;
    }

    ~PrivateCups() {
        if (m_pointed) pointAt(QString());
        // The watcher goes first, so that it does not remove the folder under the scheduler
        // still writing there. It is this process's child, not yet waited for: its number is
        // still its own.
        if (m_watcher > 0) {
            ::kill(m_watcher, SIGKILL);
            ::waitpid(m_watcher, nullptr, 0);
        }
        if (m_watcherPipe >= 0) ::close(m_watcherPipe);
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(5000)) m_cupsd.kill();
            m_cupsd.waitForFinished(2000);
        }
    }
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool isRunning() const { return m_running; }
    QString why() const { return m_why; }
    /// The scheduler's process, 0 when it does not run.
    qint64 SchedulerPid() const { return m_cupsd.processId(); }
    /// The temporary folder of the scheduler, its queues and their jobs.
    QString Folder() const { return m_dir.path(); }
    static QString Queue() { return QStringLiteral("A4"); }
    static QString A5Queue() { return QStringLiteral("A5"); }
    /// A queue of postcards, set up only by a test that adds it.
    static QString PostcardQueue() { return QStringLiteral("Postcard"); }
    /// Where the queue writes the job it prints (each job replaces the last).
    QString JobFile(const QString& i_queue = Queue()) const {
        return m_dir.filePath(QStringLiteral("jobs/") + i_queue + QStringLiteral(".pdf"));
    }

    /// The queue stops printing, keeping the jobs it takes, with the reason given, if any
    /// (cupsdisable); or prints again (cupsenable).
    bool Stop(const QString& i_queue, const QString& i_reason = QString()) {
        QStringList arguments{QStringLiteral("-h"), m_socket};
        if (!i_reason.isEmpty()) arguments << QStringLiteral("-r") << i_reason;
        return run(QStringLiteral("cupsdisable"), arguments << i_queue);
    }
    bool Start(const QString& i_queue) {
        return run(QStringLiteral("cupsenable"), {QStringLiteral("-h"), m_socket, i_queue});
    }
    /// The queue refuses new jobs (cupsreject), with the reason given, if any; or takes them
    /// again (cupsaccept).
    bool Refuse(const QString& i_queue = Queue(), const QString& i_reason = QString()) {
        QStringList arguments{QStringLiteral("-h"), m_socket};
        if (!i_reason.isEmpty()) arguments << QStringLiteral("-r") << i_reason;
        return run(QStringLiteral("cupsreject"), arguments << i_queue);
    }
    bool Accept(const QString& i_queue = Queue()) {
        return run(QStringLiteral("cupsaccept"), {QStringLiteral("-h"), m_socket, i_queue});
    }
    /// Makes the queue the system's default printer.
    bool MakeDefault(const QString& i_queue) { return admin({QStringLiteral("-d"), i_queue}); }
    /// Sets up the queue "A4", "A5" or "Postcard" (again), taking jobs, its own paper the size it
    /// is named after.
    bool Add(const QString& i_queue) {
        return admin({QStringLiteral("-p"), i_queue, QStringLiteral("-E"), QStringLiteral("-v"),
                      QStringLiteral("file://") + JobFile(i_queue), QStringLiteral("-P"),
                      m_dir.filePath(QStringLiteral("printer.ppd")), QStringLiteral("-o"),
                      QStringLiteral("PageSize=") + i_queue});
    }
    /// Removes the queue, as an administrator would while the program runs.
    bool Remove(const QString& i_queue) { return admin({QStringLiteral("-x"), i_queue}); }

    /// The scheduler's page log: a line per job printed ("queue user job [date] total pages
    /// billing host title paper sides").
    QStringList PageLog() const {
        QFile log(m_dir.filePath(QStringLiteral("log/page_log")));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    /// Every job the queue has had, in order.
    std::vector<Job> Jobs(const QString& i_queue = Queue()) const {
        std::vector<Job> jobs;
        cups_job_t* list = nullptr;
        const int count =
            cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, i_queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < count; ++i)
            jobs.push_back({list[i].id, QString::fromUtf8(list[i].title), int(list[i].state)});
        cupsFreeJobs(count, list);
        return jobs;
    }
    /// The name the job's document was sent under (as print systems list documents); "" when
    /// the scheduler does not say.
    QString DocumentName(int i_job) const {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                         "/jobs/%d", i_job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "document-name-supplied");
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        ipp_attribute_t* name = ippFindAttribute(response, "document-name-supplied", IPP_TAG_NAME);
        const QString found = name ? QString::fromUtf8(ippGetString(name, 0, nullptr)) : QString();
        ippDelete(response);
        return found;
    }
    /// Waits until no job of any queue is pending or printing; false when time ran out.
    bool WaitForJobs(int i_msTimeout = 30000) const {
        const QDeadlineTimer deadline(i_msTimeout);
        do {
            cups_job_t* list = nullptr;
            const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
            cupsFreeJobs(count, list);
            if (count == 0) return true;
            QThread::msleep(100);
        } while (!deadline.hasExpired());
        return false;
    }

private:
    static QString findProgram(const QString& name) {
        return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                     QStringLiteral("/sbin"), QStringLiteral("/bin")});
    }

    bool startScheduler(const QString& cupsd) {
        m_cupsd.setProgram(cupsd);
        m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                              m_dir.filePath(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                              m_dir.filePath(QStringLiteral("cups-files.conf"))});
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        // The kernel ends the scheduler when this process ends, also when this process ended
        // between the fork and this line.
        const pid_t parent = ::getpid();
        m_cupsd.setChildProcessModifier([parent] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(1);
        });
        m_cupsd.start();
        if (!m_cupsd.waitForStarted(5000)) {
            m_why = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
            return false;
        }
        // Taken before any event is handled, while the scheduler is this process's child and
        // not yet waited for, so that the number still names the scheduler (also when it has
        // already ended).
        if (!m_cupsdHandle.Open(pid_t(m_cupsd.processId()))) {
            m_why = QStringLiteral("no process descriptor for cupsd: ") +
                    QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        startWatcher(m_cupsdHandle.fd());
        const QDeadlineTimer deadline(10000);
        while (!QFileInfo::exists(m_socket) && !deadline.hasExpired() && m_cupsd.state() == QProcess::Running)
            QThread::msleep(50);
        if (!QFileInfo::exists(m_socket)) {
            m_why = QStringLiteral("cupsd did not listen: ") + QString::fromLocal8Bit(m_cupsd.readAll());
            return false;
        }
        return true;
    }

    // A child that waits until this process is gone (the pipe's only writer closes), then
    // kills the scheduler through its process descriptor, waits for it to end and removes the
    // temporary folder with rm. Between fork and exec it makes only calls that are safe in the
    // child of a process with threads.
    void startWatcher(int cupsd) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        const QByteArray rm = QFile::encodeName(findProgram(QStringLiteral("rm")));
        const QByteArray folder = QFile::encodeName(m_dir.path());
        const QByteArray recursive = "-rf";
        char* const argv[] = {const_cast<char*>(rm.constData()), const_cast<char*>(recursive.constData()),
                              const_cast<char*>(folder.constData()), nullptr};
        const pid_t watcher = ::fork();
        if (watcher == 0) {
            ::close(ends[1]);
            // Nothing of the test's output stays open here: ctest waits for its end.
            const int nothing = ::open("/dev/null", O_RDWR);
            for (int fd = 0; fd <= 2; ++fd)
                ::dup2(nothing, fd);
            char byte;
            while (::read(ends[0], &byte, 1) != 0) {
            }
            ProcessHandle::Signal(cupsd, SIGKILL);
            // The scheduler's last writes into the folder end before it is removed.
            ProcessHandle::WaitForEnd(cupsd, 2000);
            if (!rm.isEmpty()) ::execv(argv[0], argv);
            ::_exit(0);
        }
        ::close(ends[0]);
        if (watcher < 0) {
            ::close(ends[1]);
            return;
        }
        m_watcher = watcher;
        m_watcherPipe = ends[1];
    }

    void write(const QString& name, const QByteArray& content) {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(content);
    }
    bool run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(findProgram(program), arguments);
        if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            m_why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
            return false;
        }
        return true;
    }
    bool admin(QStringList arguments) {
        arguments.prepend(m_socket);
        arguments.prepend(QStringLiteral("-h"));
        return run(QStringLiteral("lpadmin"), arguments);
    }
    // Both the environment (for what reads it later) and libcups's own choice of server.
    void pointAt(const QString& socket) {
        if (socket.isEmpty()) {
            if (m_hadServer)
                qputenv("CUPS_SERVER", m_oldServer);
            else
                qunsetenv("CUPS_SERVER");
            cupsSetServer(nullptr);
            m_pointed = false;
            return;
        }
        m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
        m_oldServer = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", QFile::encodeName(socket));
        cupsSetServer(QFile::encodeName(socket).constData());
        m_pointed = true;
    }

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    ProcessHandle m_cupsdHandle;
    pid_t m_watcher = 0;
    int m_watcherPipe = -1;
    QString m_socket;
    QString m_why;
    bool m_running = false;
    bool m_pointed = false;
    bool m_hadServer = false;
    QByteArray m_oldServer;
};
