/*
 * Lays out the period row of the report option dialogs and keeps OK focused and the input method
 * as it was found. The constructor adds nothing. BuildPeriodRow places the start text, its button,
 * "～", the end text and its button from left to right in twips. Each text is as wide as
 * PeriodTextWidth finds for the sample date. showEvent and changeEvent move the focus to OK after
 * the base handling, and done resets the input method on the period texts before the dialog
 * closes.
 */
#include "reportoutput/ui/ReportOptionsForm.h"

#include "platform/forms/Forms.h"
#include "platform/forms/ImeMode.h"
#include "platform/forms/InputGate.h"
#include "platform/forms/WholeTextBox.h"
#include "reportoutput/ui/PeriodTextRule.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// The width in twips a period text needs to show the sample date whole in its font, at least
// the design's 1650.
int32_t PeriodTextWidth(QLineEdit* i_obText) {
    // The box is first placed at the design size so that its frame can be measured as its width
    // minus the width left for text.
    Forms::PlaceTwips(i_obText, 0, 0, 1650, 390);
    const int frame = i_obText->width() - WholeTextBox::TextWidth(i_obText);
    // One pixel more for the caret the box keeps beside its text.
    const int pixels =
        QFontMetrics(i_obText->font(), i_obText).horizontalAdvance(PeriodTextWidthSample()) + 1 + frame;
    // Whole pixels, so that the controls after it start where it ends.
    int32_t twips = std::max<int32_t>(1650, Forms::PixelsToTwipsX(pixels));
    // Turning pixels into twips may round down. If 120 pixels are needed and the twips convert
    // back to 119, the width is worked out again from 121, so the box never ends short of its
    // text.
    if (Forms::TwipsToPixelsX(twips) < pixels) twips = Forms::PixelsToTwipsX(pixels + 1);
    return twips;
}

} // namespace

ReportOptionsForm::ReportOptionsForm(QWidget* i_obOwner) : DialogForm(i_obOwner) {
}

ReportOptionsForm::~ReportOptionsForm() = default;

ReportOptionsForm::PeriodButtons ReportOptionsForm::BuildPeriodRow(int32_t i_loLeft, int32_t i_loTop,
                                                                   const QString& i_rstFontName) {
    const QFont plain = Forms::MakeFont(i_rstFontName, 11.25, false);
    int32_t width = 1650;
    // Each call sets width as it runs, and x is advanced by the width that was set last. So the
    // start text has to be made before x is read.
    auto makeText = [&](const QString& name, int32_t left) {
        auto* text = new QLineEdit(this);
        text->setObjectName(name);
        text->setFont(plain);
        text->setAlignment(Qt::AlignCenter);
        InputGate::Install(text, &PeriodTextRuling);
        width = PeriodTextWidth(text);
        Forms::PlaceTwips(text, left, i_loTop, width, 390);
        WholeTextBox::Install(text);
        return text;
    };
    auto makeCalendarButton = [&](const QString& name, int32_t left) {
        auto* button = new QPushButton(QStringLiteral("暦"), this);
        button->setObjectName(name);
        button->setFont(plain);
        // Without this, a calendar button that has the focus would become the dialog's default
        // button and take Enter.
        button->setAutoDefault(false);
        Forms::PlaceTwips(button, left, i_loTop, 450, 390);
        return button;
    };
    PeriodButtons buttons;
    m_txtStart = makeText(QStringLiteral("TxtBox_StartTransactDate"), i_loLeft);
    // With a left edge of 120 and a width of 1650, the start button is at 1770, "～" at 2220, the
    // end text at 2580, the end button at 4230, and right is 4680.
    int32_t x = i_loLeft + width;
    buttons.start = makeCalendarButton(QStringLiteral("CmdBtn_StartTransactDate"), x);
    x += 450;
    auto* kara = new QLabel(QStringLiteral("～"), this);
    kara->setObjectName(QStringLiteral("Lbl_Kara"));
    kara->setFont(Forms::MakeFont(i_rstFontName, 12, true));
    kara->setAlignment(Qt::AlignCenter);
    Forms::PlaceTwips(kara, x, i_loTop, 360, 390);
    x += 360;
    m_txtEnd = makeText(QStringLiteral("TxtBox_EndTransactDate"), x);
    x += width;
    buttons.end = makeCalendarButton(QStringLiteral("CmdBtn_EndTransactDate"), x);
    buttons.right = x + 450;
    return buttons;
}

void ReportOptionsForm::showEvent(QShowEvent* i_obEvent) {
    DialogForm::showEvent(i_obEvent);
    // OK takes the focus only when the dialog set it and it is enabled.
    if (m_cmdOk && m_cmdOk->isEnabled()) m_cmdOk->setFocus();
}

void ReportOptionsForm::changeEvent(QEvent* i_obEvent) {
    DialogForm::changeEvent(i_obEvent);
    // ActivationChange comes both when the window gains activation and when it loses it.
    // isActiveWindow keeps only the gain.
    if (i_obEvent->type() == QEvent::ActivationChange && isActiveWindow() && m_cmdOk && m_cmdOk->isEnabled())
        m_cmdOk->setFocus();
}

void ReportOptionsForm::done(int i_inResult) {
    // A dialog without a period never sets these pointers, so each one is checked for null.
    for (QLineEdit* text : {m_txtStart, m_txtEnd})
        if (text) SetImeMode(text, ImeMode::NoControl);
    DialogForm::done(i_inResult);
}
