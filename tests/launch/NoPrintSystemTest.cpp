// Where no print system runs at all (CUPS_SERVER names a socket nobody listens on), the
// program starts, previews a report and writes it as a PDF file through the print dialog.

#include "LaunchFixture.h"

#include "mainwindow/Fom_AccountBook.h"
#include "platform/Mdl_Registory.h"
#include "reportoutput/ui/Fom_ReportViewer.h"
#include "support/Prerequisite.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <cups/cups.h>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// Acts on the modal window of that class once it shows, from a timer of its own, so that the
// windows it opens in turn can be acted on too.
void whenModal(const char* i_className, std::function<void(QWidget*)> i_action, int i_tries = 1000) {
    // Each try waits 10 ms on a fresh single-shot timer, so the check runs inside whatever modal
    // event loop is pumping; with the default 1000 tries the wait lasts at least ten seconds
    // before a failure is recorded.
    QTimer::singleShot(10, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        // A visible modal of another class, such as the options window while the viewer is
        // awaited, counts as not yet shown, so the retry keeps waiting.
        if (!modal || !modal->isVisible() || !modal->inherits(i_className)) {
            if (i_tries > 0)
                whenModal(i_className, i_action, i_tries - 1);
            else
                ADD_FAILURE() << "no " << i_className << " showed";
            return;
        }
        // The action runs inside the timer callback and may itself call whenModal before opening
        // its next window, which is how the nested waits in the test chain.
        i_action(modal);
    });
}

void click(QWidget* window, const char* button) {
    auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button));
    // ASSERT_NE returns only from this helper, so the caller goes on after a missing button, with
    // the failure recorded.
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// The print system as libcups and Qt see it: the socket named for this process only.
class PrintServerFor {
public:
    // Whether CUPS_SERVER was set, and its old value, are kept so the destructor restores the
    // environment exactly, unsetting it rather than leaving an empty value.
    explicit PrintServerFor(const QString& socket)
        : m_had(qEnvironmentVariableIsSet("CUPS_SERVER")), m_old(qgetenv("CUPS_SERVER")) {
        // Both the environment, which Qt's print support reads, and libcups' own server setting
        // point at the socket, so neither reaches a running print system.
        qputenv("CUPS_SERVER", QFile::encodeName(socket));
        cupsSetServer(QFile::encodeName(socket).constData());
    }
    ~PrintServerFor() {
        if (m_had)
            qputenv("CUPS_SERVER", m_old);
        else
            qunsetenv("CUPS_SERVER");
        // A null server returns libcups to its default server choice.
        cupsSetServer(nullptr);
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST_F(LaunchFixture, WithoutAPrintSystemTheProgramStartsPreviewsAndWritesAPdf) {
    const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
    if (pdfinfo.isEmpty()) KM_SKIP_OR_FAIL("poppler-utils missing");
    // The remembered folders live in a settings file of the test's own.
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    // The user-scope INI path points into the temporary folder; SettingsBack resets it to the
    // default on every exit, a failed ASSERT included.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    struct SettingsBack {
        ~SettingsBack() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString()); }
    } back;
    QDir().mkpath(QFileInfo(Mdl_Registory::SettingsFilePath()).path());
    QFile ini(Mdl_Registory::SettingsFilePath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\n");
    ini.close();
    // Declared before Start so the whole run, print dialog included, sees only the socket nobody
    // listens on.
    const PrintServerFor nobody(Folder() + u"/nobody-listens.sock"_s);
    // With no print system, Qt lists no printers; if it listed one, the checks below would test a
    // real printer.
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());

    PutDatabase();
    ASSERT_EQ(Start(), 0);
    Fom_AccountBook* window = Mdl_Main::MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());

    const QString pdf = Folder() + u"/出納帳.pdf"_s;
    bool printable = false;
    int32_t pages = 0;
    QSize paper;
    QStringList entries;
    // The waits nest in the order the windows open (options, viewer, print dialog); each inner
    // wait is queued before the click that opens its window.
    whenModal("Fom_ReportLineItemTermSelector", [&](QWidget* options) {
        whenModal("Fom_ReportViewer", [&](QWidget* preview) {
            auto* viewer = static_cast<Fom_ReportViewer*>(preview);
            pages = viewer->PageCount();
            paper = viewer->PaperSize();
            printable = viewer->findChild<QPushButton*>(u"CmdBtn_Prin"_s)->isEnabled();
            whenModal("QPrintDialog", [&](QWidget* dialog) {
                auto* printers = dialog->findChild<QComboBox*>(u"printers"_s);
                for (int i = 0; i < printers->count(); ++i)
                    entries << printers->itemText(i);
                dialog->findChild<QLineEdit*>(u"filename"_s)->setText(pdf);
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
            // 印刷 opens the print dialog modally; its queued action fills in the PDF path and
            // presses OK, then Cancel closes the preview.
            click(preview, "CmdBtn_Prin");
            click(preview, "CmdBtn_Cancel");
        });
        click(options, "CmdBtn_Ok");
    });
    // The trigger returns only after the modal chain has closed, so the values captured above are
    // set when the checks below run.
    window->MenuAction(u"Mnu_LineItemReport"_s)->trigger();

    EXPECT_TRUE(printable) << "印刷 writes a PDF without a printer";
    // 794 by 1123 is A4, 210 by 297 mm, at 96 pixels per inch, rounded.
    EXPECT_EQ(paper, QSize(794, 1123)) << "the stand-in A4 sheet";
    EXPECT_EQ(entries, QStringList{u"PDF ファイルに出力"_s});
    ASSERT_GT(pages, 0);
    QProcess info;
    info.start(pdfinfo, {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString told = QString::fromUtf8(info.readAllStandardOutput());
    // The page count pdfinfo reports must match the viewer's, and its page-size line must name A4.
    const QRegularExpressionMatch count = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(told);
    ASSERT_TRUE(count.hasMatch()) << told.toStdString();
    EXPECT_EQ(count.captured(1).toInt(), pages);
    EXPECT_TRUE(told.contains(u"(A4)"_s)) << told.toStdString();
    // Any message box titled 警告 during the run fails the test and shows its text.
    for (const Shown& shown : m_shown)
        EXPECT_NE(shown.title, u"警告"_s) << shown.prompt.toStdString();
}
