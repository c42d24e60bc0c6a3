#include "masterdata/Mdl_DigitsBoxText.h"

#include "platform/HalfWidth.h"

namespace Mdl_DigitsBoxText {

namespace {

bool IsDigit(QChar i_chCharacter) {
    return i_chCharacter >= u'0' && i_chCharacter <= u'9';
}

// Digits and minus half-width; the long vowel marks, dashes, parentheses and blanks of
// either width in one form each.
QChar Folded(QChar i_chCharacter) {
    switch (i_chCharacter.unicode()) {
    case u'\u30FC': // ー, the minus key in kana mode
    case u'\uFF70': // ｰ
    case u'\u2010': // ‐
    case u'\u2011':
    case u'\u2012':
    case u'\u2013': // –
    case u'\u2014': // —
    case u'\u2015': // ―
        return u'-';
    case u'\uFF08':
        return u'(';
    case u'\uFF09':
        return u')';
    case u'\u3000':
        return u' ';
    default:
        return QChar(HalfWidth::DigitOrMinus(i_chCharacter.unicode()));
    }
}

bool IsBlank(QChar i_chCharacter) {
    return i_chCharacter == u' ' || i_chCharacter == u'\t';
}

bool IsJoin(QChar i_chCharacter) {
    return i_chCharacter == u'-' || i_chCharacter == u'(' || i_chCharacter == u')' || IsBlank(i_chCharacter);
}

// The given text as a note quotes it: on one line, and short.
QString Quoted(const QString& i_rstText) {
    constexpr qsizetype kShown = 20;
    QString line = i_rstText.simplified();
    if (line.size() > kShown) line = line.left(kShown) + u'…';
    return u'「' + line + u'」';
}

} // namespace

std::optional<QChar> Key(QChar i_chTyped) {
    const QChar c = Folded(i_chTyped);
    if (c == u'-' || IsDigit(c)) return c;
    return std::nullopt;
}

QString Given(const QString& i_rstText) {
    QString folded;
    folded.reserve(i_rstText.size());
    for (const QChar c : i_rstText)
        folded += Folded(c);
    bool typedAlone = true;
    for (const QChar c : folded)
        typedAlone = typedAlone && (c == u'-' || IsDigit(c));
    if (typedAlone) return folded;

    qsizetype at = 0;
    while (at < folded.size() && !IsDigit(folded[at]))
        ++at;
    QString number;
    bool markedJoins = false;
    while (at < folded.size()) {
        while (at < folded.size() && IsDigit(folded[at]))
            number += folded[at++];
        const qsizetype joinStart = at;
        bool marked = false;
        while (at < folded.size() && IsJoin(folded[at]))
            marked = marked || !IsBlank(folded[at++]);
        const bool joinsAnotherGroup = at > joinStart && at < folded.size() && IsDigit(folded[at]);
        if (!joinsAnotherGroup || (markedJoins && !marked)) break;
        markedJoins = markedJoins || marked;
        number += u'-';
    }
    return number;
}

QString Put(const QString& i_rstText, qsizetype i_inKept, int32_t i_loSize, const QString& i_rstCaption,
            QString& o_rstNote) {
    o_rstNote.clear();
    if (i_rstText.isEmpty()) return QString();
    const QString number = Given(i_rstText);
    if (number.isEmpty()) {
        o_rstNote = QStringLiteral("%1は数字と「-」で入力してください。%2には数字がありません。")
                        .arg(i_rstCaption, Quoted(i_rstText));
        return QString();
    }
    const qsizetype length = i_inKept + number.size();
    if (i_loSize >= 0 && length > i_loSize) {
        o_rstNote = QStringLiteral("%1は%2文字までです。%3を入れると%4文字になるため、入力できません。")
                        .arg(i_rstCaption)
                        .arg(i_loSize)
                        .arg(Quoted(number))
                        .arg(length);
        return QString();
    }
    return number;
}

} // namespace Mdl_DigitsBoxText
