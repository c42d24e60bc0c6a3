#include "masterdata/Mdl_DigitsBoxText.h"

#include "platform/forms/BoxNote.h"
#include "platform/HalfWidth.h"

#include <QRegularExpression>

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

// A line break parts groups as a blank does: a number copied from a text may run over a line.
bool IsBlank(QChar i_chCharacter) {
    return i_chCharacter == u' ' || i_chCharacter == u'\t' || i_chCharacter == u'\n' ||
           i_chCharacter == u'\r';
}

bool IsJoin(QChar i_chCharacter) {
    return i_chCharacter == u'-' || i_chCharacter == u'(' || i_chCharacter == u')' || IsBlank(i_chCharacter);
}

// The text begins with a join before any digit: "(03)", ")", " 1234".
bool StartsWithJoin(const QString& i_rstText) {
    return !i_rstText.isEmpty() && IsJoin(Folded(i_rstText.front()));
}

} // namespace

std::optional<QChar> Key(QChar i_chTyped) {
    const QChar c = Folded(i_chTyped);
    if (c == u'-' || IsDigit(c)) return c;
    return std::nullopt;
}

QString Given(const QString& i_rstText) {
    // A text of keys the box takes goes in as they would be typed.
    QString typed;
    typed.reserve(i_rstText.size());
    bool typedAlone = true;
    for (const QChar c : i_rstText) {
        const std::optional<QChar> key = Key(c);
        typedAlone = typedAlone && key.has_value();
        if (key) typed += *key;
    }
    if (typedAlone) return typed;

    QString folded;
    folded.reserve(i_rstText.size());
    for (const QChar c : i_rstText)
        folded += Folded(c);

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
        for (; at < folded.size() && IsJoin(folded[at]); ++at)
            marked = marked || !IsBlank(folded[at]);
        const bool joinsAnotherGroup = at > joinStart && at < folded.size() && IsDigit(folded[at]);
        if (!joinsAnotherGroup || (markedJoins && !marked)) break;
        markedJoins = markedJoins || marked;
        number += u'-';
    }
    return number;
}

QString Stored(const QString& i_rstText) {
    // What lay between two joins may have been deleted or cut ("03-1-2345" without its "1").
    static const QRegularExpression joins(QStringLiteral("-{2,}"));
    QString number = i_rstText;
    number.replace(joins, QStringLiteral("-"));
    while (number.endsWith(u'-'))
        number.chop(1);
    return number;
}

QString Put(const QString& i_rstText, const QString& i_rstKept, qsizetype i_inAt, const NumberBox& i_rBox,
            QString& o_rstNote) {
    o_rstNote.clear();
    if (i_rstText.isEmpty()) return QString();
    const QString read = Given(i_rstText);
    QString number = read;
    const bool inKept = i_inAt > 0 && i_inAt <= i_rstKept.size();
    const bool afterDigit = inKept && IsDigit(i_rstKept[i_inAt - 1]);
    const bool afterMinus = inKept && i_rstKept[i_inAt - 1] == u'-';
    const bool joined = afterDigit && StartsWithJoin(i_rstText) && !number.startsWith(u'-');
    if (joined) number.prepend(u'-');
    // The number never holds two "-" in a row: a join given next to a "-" adds nothing, so
    // "03 -1234" typed is "03-1234", as pasted.
    for (qsizetype i = number.indexOf(u"--"); i >= 0; i = number.indexOf(u"--", i))
        number.remove(i, 1);
    if (afterMinus && number.startsWith(u'-')) number.remove(0, 1);
    if (i_inAt >= 0 && i_inAt < i_rstKept.size() && i_rstKept[i_inAt] == u'-' && number.endsWith(u'-'))
        number.chop(1);
    if (number.isEmpty() && (!read.isEmpty() || (afterMinus && StartsWithJoin(i_rstText)))) return QString();
    if (number.isEmpty()) {
        const QString howTo = QStringLiteral("%1は数字と「-」で「%2」のように入力してください。")
                                  .arg(i_rBox.caption, i_rBox.example);
        // One character is a key the box does not take; a longer text is one without a number.
        // Blanks alone are named, a quoted blank being unseen.
        const QString why = i_rstText.trimmed().isEmpty() ? QStringLiteral("空白は入力できません。")
                            : i_rstText.size() == 1
                                ? BoxNoteQuote(i_rstText) + QStringLiteral("は入力できません。")
                                : BoxNoteQuote(i_rstText) + QStringLiteral("には数字がありません。");
        o_rstNote = why + howTo;
        return QString();
    }
    const qsizetype length = i_rstKept.size() + number.size();
    if (i_rBox.size >= 0 && length > i_rBox.size) {
        // The note quotes the number read from what was given; a join typed alone, which is
        // written "-", is said, as is the "-" that joins a number to the digit before it.
        const QString quoted = read.isEmpty() ? QString() : BoxNoteQuote(read);
        const QString put = quoted.isEmpty() ? QStringLiteral("「-」でつなぐと")
                            : joined ? quoted + QStringLiteral("を「-」でつないで入れると")
                                     : quoted + QStringLiteral("を入れると");
        o_rstNote = QStringLiteral("%1は%2文字までです。%3%4文字になるため、入力できません。")
                        .arg(i_rBox.caption)
                        .arg(i_rBox.size)
                        .arg(put)
                        .arg(length);
        return QString();
    }
    return number;
}

} // namespace Mdl_DigitsBoxText
