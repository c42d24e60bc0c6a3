#include "platform/forms/MoneyKeyFilter.h"

#include "platform/forms/BoxNote.h"
#include "platform/forms/ImeMode.h"
#include "platform/HalfWidth.h"
#include "platform/Mdl_AsciiCode.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr qsizetype kMaxLength = 14;

} // namespace

MoneyKeyFilter* MoneyKeyFilter::Install(QLineEdit* i_obBox) {
    if (!i_obBox) return nullptr;
    if (auto* existing = i_obBox->findChild<MoneyKeyFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new MoneyKeyFilter(i_obBox);
}

MoneyKeyFilter::MoneyKeyFilter(QLineEdit* i_obBox) : QObject(i_obBox), m_box(i_obBox) {
    InputGate::Install(m_box, &MoneyKeyFilter::Rule);
    m_box->installEventFilter(this);
    SetImeMode(m_box, ImeMode::Disable);
    connect(m_box, &QLineEdit::textChanged, this, &MoneyKeyFilter::cutAfterMinus);
    cutAfterMinus();
}

bool MoneyKeyFilter::IsAmountForm(const QString& i_rstText) {
    if (i_rstText.isEmpty()) return true;
    if (i_rstText.size() > kMaxLength) return false;
    const qsizetype first = i_rstText.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (first == i_rstText.size()) return false;
    for (qsizetype i = first; i < i_rstText.size(); ++i)
        if (i_rstText.at(i) < QLatin1Char('0') || i_rstText.at(i) > QLatin1Char('9')) return false;
    return true;
}

namespace {

// The box as typing changes it: its text, caret and selection.
struct TypedState {
    QString text;
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;
};

enum class Typed { Nothing, Digit, Sign };

// Types one character under the key rule, a full-width digit or minus taken half-width; a
// minus toggles the sign and keeps the caret where it stood among the digits. A digit typed
// over a selection replaces it, so the length rule counts only the text that stays.
Typed typeCharacter(TypedState& io_rState, char16_t i_chTyped) {
    int code = HalfWidth::DigitOrMinus(i_chTyped);
    if (Mdl_AsciiCode::IsDigit(code) && io_rState.selectionStart >= 0 && io_rState.selectionLength > 0) {
        io_rState.text.remove(io_rState.selectionStart, io_rState.selectionLength);
        io_rState.cursor = io_rState.selectionStart;
        io_rState.selectionStart = -1;
        io_rState.selectionLength = 0;
    }
    const QString filtered = Mdl_AsciiCode::FilterMoneyKey(code, io_rState.text);
    if (filtered != io_rState.text) {
        const int fromEnd = static_cast<int>(io_rState.text.size()) - io_rState.cursor;
        io_rState.text = filtered;
        io_rState.cursor = qMax(0, static_cast<int>(filtered.size()) - fromEnd);
        io_rState.selectionStart = -1;
        io_rState.selectionLength = 0;
        return Typed::Sign;
    }
    if (code == 0 || Mdl_AsciiCode::IsBackSpace(code)) return Typed::Nothing;
    io_rState.text.insert(io_rState.cursor++, QChar(code));
    return Typed::Digit;
}

QString tooLongNote(const QString& i_rstGiven, qsizetype i_inLength) {
    return QStringLiteral("金額は%1文字までです。%2を入れると%3文字になるため、入力できません。")
        .arg(kMaxLength)
        .arg(BoxNoteQuote(i_rstGiven))
        .arg(i_inLength);
}

// Why a typed character went in not at all, the text standing as typing left it.
QString keyRefusalNote(const QString& i_rstText, QChar i_chTyped) {
    const int code = HalfWidth::DigitOrMinus(i_chTyped.unicode());
    if (code == '-')
        return QStringLiteral("欄が空のときの「-」キーは何もしません。"
                              "マイナスの金額は、数字を入力してから「-」キーを押してください。");
    if (Mdl_AsciiCode::IsDigit(code)) return tooLongNote(QString(i_chTyped), i_rstText.size() + 1);
    return QStringLiteral("%1は入力できません。金額は数字で入力してください。")
        .arg(BoxNoteQuote(QString(i_chTyped)));
}

// Why a text given at once went in not at all: i_rstHalfWidth is it half-width and trimmed,
// i_rstAfter the box's text it would have given.
QString pasteRefusalNote(const QString& i_rstGiven, const QString& i_rstHalfWidth,
                         const QString& i_rstAfter) {
    const bool digitsAndMinus =
        std::any_of(i_rstHalfWidth.begin(), i_rstHalfWidth.end(), [](QChar c) { return c.isDigit(); }) &&
        std::all_of(i_rstHalfWidth.begin(), i_rstHalfWidth.end(),
                    [](QChar c) { return c == u'-' || (c >= u'0' && c <= u'9'); });
    // Minus marks alone over nothing the box keeps: said as the minus key in an empty box says it.
    const bool minusAlone =
        !i_rstHalfWidth.isEmpty() &&
        std::all_of(i_rstHalfWidth.begin(), i_rstHalfWidth.end(), [](QChar c) { return c == u'-'; });
    if (minusAlone && i_rstAfter == i_rstHalfWidth)
        return QStringLiteral("%1だけでは金額になりません。"
                              "マイナスの金額は、数字を入力してから「-」キーを押してください。")
            .arg(BoxNoteQuote(i_rstGiven));
    if (!digitsAndMinus && !minusAlone)
        return QStringLiteral(
                   "%1は金額ではありません。金額は「1200」や「-300」のように数字で入力してください。")
            .arg(BoxNoteQuote(i_rstGiven));
    if (i_rstAfter.lastIndexOf(u'-') > 0)
        return QStringLiteral(
                   "「-」は金額の先頭に一つだけ付けられます。%1を入れると%2になるため、入力できません。")
            .arg(BoxNoteQuote(i_rstGiven), BoxNoteQuote(i_rstAfter));
    return tooLongNote(i_rstGiven, i_rstAfter.size());
}

// An amount copied as the program shows amounts ("1,200", "-12,345", full-width too) goes in
// without its grouping commas; any other comma stays and refuses the text.
QString withoutGrouping(const QString& i_rstHalfWidth) {
    static const QRegularExpression grouped(QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})+$"));
    QString text = i_rstHalfWidth;
    text.replace(u'\uFF0C', u',');
    return grouped.match(text).hasMatch() ? text.remove(u',') : i_rstHalfWidth;
}

// The box holds its own "0": the one the program put in (a new cash book's opening balance, an
// emptied amount shown as 0, a stored 0), not one the user typed or left. What is put in
// replaces it, by every route: "3000" dropped before it is 3000, not 30000.
bool holdsOwnZero(const QLineEdit& i_rBox) {
    return i_rBox.text() == QLatin1String("0") && !i_rBox.isModified();
}

} // namespace

InputGate::Ruling MoneyKeyFilter::Rule(const QLineEdit& i_rBox, const QString& i_rstGiven,
                                       InputGate::Route i_enRoute) {
    using Ruling = InputGate::Ruling;
    const bool ownZero = holdsOwnZero(i_rBox);
    if (i_enRoute == InputGate::Route::Key || i_enRoute == InputGate::Route::Commit) {
        TypedState state{i_rBox.text(), i_rBox.cursorPosition(), i_rBox.selectionStart(),
                         static_cast<int>(i_rBox.selectedText().size())};
        if (ownZero) state = TypedState{state.text, 1, 0, 1}; // typed as over a selected "0"
        QString digits;
        QString note;
        bool signToggled = false;
        for (const QChar c : i_rstGiven) {
            // The minus key leaves a "0" (the box's own or one typed) as it leaves an empty box:
            // "-0" is no amount.
            if (state.text == QLatin1String("0") && HalfWidth::DigitOrMinus(c.unicode()) == u'-') {
                if (note.isEmpty())
                    note = QStringLiteral("金額が「0」のときの「-」キーは何もしません。"
                                          "マイナスの金額は、数字を入力してから「-」キーを押してください。");
                continue;
            }
            const Typed typed = typeCharacter(state, c.unicode());
            if (typed == Typed::Digit) digits += state.text.at(state.cursor - 1);
            signToggled = signToggled || typed == Typed::Sign;
            if (typed == Typed::Nothing && note.isEmpty()) note = keyRefusalNote(state.text, c);
        }
        if (!signToggled && digits.isEmpty()) return Ruling::Refused(note);
        // Digits typed in a row go in as the box types them; a sign toggled rewrites the text.
        Ruling ruling =
            signToggled || ownZero ? Ruling::Replaced(state.text, state.cursor) : Ruling::Inserted(digits);
        ruling.note = note;
        return ruling;
    }
    // Blanks and line breaks around a pasted amount (a cell copied from a sheet) are not part of it.
    const QString text = withoutGrouping(HalfWidth::DigitsAndMinus(i_rstGiven.trimmed()));
    const QString after = ownZero ? text : InputGate::TextAfterInsert(i_rBox, text);
    if (text.isEmpty() || !IsAmountForm(after))
        return Ruling::Refused(pasteRefusalNote(i_rstGiven, text, after));
    return ownZero ? Ruling::Replaced(text) : Ruling::Inserted(text);
}

void MoneyKeyFilter::cutAfterMinus() {
    const QString text = m_box->text();
    const QString cut = Mdl_AsciiCode::CutAfterMinus(text);
    if (cut != text) m_box->setText(cut);
}

bool MoneyKeyFilter::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    // A QLineEdit turns its input method back on when its mode changes.
    if (i_obWatched == m_box && i_obEvent->type() == QEvent::FocusIn) SetImeMode(m_box, ImeMode::Disable);
    return false;
}
