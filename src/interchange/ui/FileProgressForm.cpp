/*
 * Runs one piece of file work, supplied by a subclass's Work, a short delay after the window
 * loads, and then closes the window. Load arms a single-shot timer. Its timeout calls
 * Tmr_Start_Timer, which runs Work under the hourglass with m_busy set. Any failure or exception
 * becomes a warning built from the failure text given at construction, and a success shows
 * DoneNote, before the window unloads. While m_busy is set, closeEvent and done refuse to close
 * the window. done also stops a pending timer, so a window closed during the delay never starts
 * its work.
 */
#include "interchange/ui/FileProgressForm.h"

#include "data/Mdl_FailureText.h"
#include "interchange/Mdl_ImportExport.h"
#include "platform/forms/Forms.h"
#include "platform/forms/HourglassCursor.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/Mdl_Ado_Placement.h"
#include "platform/forms/MsgBox.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int StartDelay = 300; // milliseconds from loading to the work

} // namespace

FileProgressForm::FileProgressForm(const QString& i_rstCaption, const QString& i_rstFailure,
                                   QWidget* i_obOwner)
    : DialogForm(i_obOwner), m_failure(i_rstFailure), m_lblInport(new QLabel(this)),
      m_tmrStart(new QTimer(this)) {
    setWindowTitle(i_rstCaption);
    SetFixedClientSizeTwips(4050, 1110);

    m_lblInport->setObjectName(QStringLiteral("Lbl_Inport"));
    m_lblInport->setText(QStringLiteral("しばらくお待ちください．．．"));
    m_lblInport->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false));
    m_lblInport->adjustSize();
    m_lblInport->move(Forms::TwipsToPixelsX(840), Forms::TwipsToPixelsY(360));

    m_tmrStart->setObjectName(QStringLiteral("Tmr_Start"));
    m_tmrStart->setSingleShot(true);
    m_tmrStart->setTimerType(Qt::PreciseTimer);
    connect(m_tmrStart, &QTimer::timeout, this, &FileProgressForm::Tmr_Start_Timer);

    SetState(2);
}

FileProgressForm::~FileProgressForm() = default;

int FileProgressForm::SetFileName(const QString& i_rstFileName) {
    if (i_rstFileName.isEmpty()) return 2;
    m_fileName = i_rstFileName;
    return 0;
}

bool FileProgressForm::Load() {
    // Stopping first means a repeated Load restarts the wait from zero instead of keeping an
    // earlier countdown.
    m_tmrStart->stop();
    m_tmrStart->setInterval(StartDelay);
    m_tmrStart->start();
    return true;
}

void FileProgressForm::PlaceOnLoad() {
    const Extent frame = WindowExtent(this);
    Extent place{0, 0, frame.Width, frame.Height};
    Mdl_Ado::CenterOnScreen(place);
    MoveTwips(place.Left, place.Top);
}

void FileProgressForm::Tmr_Start_Timer() {
    m_tmrStart->stop();
    // Without a file name no work runs, no box is shown, and the window just closes.
    if (!m_fileName.isEmpty()) {
        int status = 2;
        QString reason;
        m_busy = true;
        {
            const HourglassCursor hourglass;
            // Whatever the work throws ends as its failure, told below: never out of the timer.
            try {
                status = Work(m_fileName);
                if (status != 0) reason = Mdl_ImportExport::LastFailure();
            } catch (const std::exception& e) {
                status = 2;
                reason = Mdl_FailureText::FailureReason(e);
            } catch (...) {
                status = 2;
                reason = Mdl_FailureText::UnknownFailureReason();
            }
        }
        m_busy = false;
        // A failure text "A" with reason "B" gives "A\nB"; an empty reason gives "A" alone.
        if (status != 0) MsgBox::Warning(this, reason.isEmpty() ? m_failure : m_failure + u'\n' + reason);
        if (const QString note = status == 0 ? DoneNote() : QString(); !note.isEmpty())
            MsgBox::Notice(this, note);
    }
    // m_busy was cleared above, so done accepts this close.
    Unload();
}

void FileProgressForm::closeEvent(QCloseEvent* i_obEvent) {
    if (m_busy) {
        i_obEvent->ignore();
        return;
    }
    DialogForm::closeEvent(i_obEvent);
}

void FileProgressForm::done(int i_inResult) {
    // Events are pumped while the reopened tables load: no way of closing may end the work.
    if (m_busy) return;
    // A window closed before its work began does not start it afterwards.
    m_tmrStart->stop();
    DialogForm::done(i_inResult);
}
