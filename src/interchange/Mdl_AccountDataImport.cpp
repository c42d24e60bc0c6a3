#include "interchange/Mdl_AccountDataImport.h"

#include "data/Mdl_ColumnCaptions.h"
#include "data/Mdl_FailureText.h"
#include "data/Mdl_Misc_Values.h"
#include "interchange/Mdl_AccountDataFormat.h"
#include "platform/ado/Statement.h"
#include "platform/ado/Storage.h"

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <QDate>

namespace Mdl_AccountDataImport {

namespace {

using Mdl_AccountDataFormat::Field;
using Mdl_AccountDataFormat::FieldKind;
using Mdl_AccountDataFormat::Section;

constexpr int SectionCount = 6;

// The state of one read: the database and one prepared INSERT per section (in the order of
// Mdl_AccountDataFormat::Sections()), and the line being read, for the report of a fault.
struct ReadState {
    std::array<std::unique_ptr<ado::Statement>, SectionCount> inserts;
    qsizetype lineNumber = 0;
};

ReadState& state() {
    static ReadState s;
    return s;
}

QString& lastError() {
    static QString text;
    return text;
}

int fault(const QString& reason) {
    const qsizetype line = state().lineNumber;
    lastError() = line > 0 ? QStringLiteral("%1行目：%2").arg(line).arg(reason) : reason;
    return 2;
}

// The section as the user reads it in the file and in the program: "[PERSON]（会員情報）".
QString where(const Section& section) {
    return QStringLiteral("%1（%2）").arg(section.tag, Mdl_ColumnCaptions::TableCaption(section.table));
}

// Why the database refused a row: its cause when it has one (a full disk), else what the
// database said of the row (a key given twice).
QString refusalReason(const ado::Error& e) {
    if (e.cause() != ado::ErrorCause::Other) return Mdl_FailureText::FailureReason(e);
    return QStringLiteral("（%1）").arg(QString::fromUtf8(e.what()));
}

QString shown(QStringView text) {
    constexpr qsizetype Shown = 40;
    return u'「' +
           (text.size() > Shown ? text.left(Shown).toString() + QStringLiteral("…") : text.toString()) +
           u'」';
}

// Why no line ending CR LF starts at the position: lines ended by LF alone (a file converted
// for another system), else the reason given.
QString noLineEndReason(QStringView text, qsizetype position, const QString& otherwise) {
    if (text.indexOf(u'\n', position) >= 0)
        return QStringLiteral("行の終わりがLFだけです（バックアップファイルの行はCR LFで終わります）。");
    return otherwise;
}

// Without the blanks (U+0020) at both ends.
QStringView stripped(QStringView text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.sliced(first, last - first);
}

void openInserts(ado::Connection& connection) {
    ReadState& s = state();
    const QList<Section>& sections = Mdl_AccountDataFormat::Sections();
    for (int i = 0; i < SectionCount; ++i) {
        QStringList columns, marks;
        for (const Field& field : sections[i].fields) {
            columns << ado::quoted(field.column);
            marks << QStringLiteral("?");
        }
        s.inserts[size_t(i)] = std::make_unique<ado::Statement>(
            connection, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(ado::quoted(sections[i].table), columns.join(u", "), marks.join(u", ")));
    }
}

int digitsAt(QStringView t, qsizetype at, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = t[at + i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-dd HH:mm:ss", the storage text of every date column, put together from the
// numbers (no time zone is consulted: the values are wall-clock times).
QString storageText(int y, int mo, int d, int h, int mi, int se) {
    QString text = QStringLiteral("0000-00-00 00:00:00");
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto put = [out](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, y, 4), put(5, mo, 2), put(8, d, 2), put(11, h, 2), put(14, mi, 2), put(17, se, 2);
    return text;
}

// A date field's text as the storage text of its column; nullopt when it is no date.
// The form the writer writes is read directly; any other is left to the general reading of
// date texts, which the direct reading agrees with.
std::optional<QString> storageDate(QStringView t) {
    const bool withTime = t.size() == 19;
    if ((t.size() == 10 || withTime) && t[4] == u'/' && t[7] == u'/' &&
        (!withTime || (t[10] == u' ' && t[13] == u':' && t[16] == u':'))) {
        const int y = digitsAt(t, 0, 4), mo = digitsAt(t, 5, 2), d = digitsAt(t, 8, 2);
        const int h = withTime ? digitsAt(t, 11, 2) : 0, mi = withTime ? digitsAt(t, 14, 2) : 0,
                  se = withTime ? digitsAt(t, 17, 2) : 0;
        if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && mi >= 0 && se >= 0) {
            if (y < 100 || !QDate(y, mo, d).isValid() || h > 23 || mi > 59 || se > 59) return std::nullopt;
            return storageText(y, mo, d, h, mi, se);
        }
    }
    const auto date = DateTime::parse(t.toString());
    if (!date) return std::nullopt;
    const QDate day = date->date();
    const int s = date->secondsOfDay();
    return storageText(day.year(), day.month(), day.day(), s / 3600, s / 60 % 60, s % 60);
}

// Checks one field's text and gives the value to store; false with the reason otherwise.
bool checkField(const Field& field, const QString& text, Value& value, QString& reason) {
    if (field.kind == FieldKind::Note) {
        QString decoded = text;
        DecodeLineBreaks(decoded);
        if (field.maxLength > 0 && stripped(decoded).size() > field.maxLength) {
            reason = QStringLiteral("が%1文字を超えています。").arg(field.maxLength);
            return false;
        }
        value = Mdl_Misc::TextToFieldValue(decoded);
        return true;
    }
    const QStringView t = stripped(text);
    switch (field.kind) {
    case FieldKind::Key:
        if (!t.isEmpty() && t.size() != 38) {
            reason = QStringLiteral("の") + shown(t) + QStringLiteral("は38文字のキーではありません。");
            return false;
        }
        // A key column takes a GUID in either case and holds it upper-case.
        value = t.isEmpty() ? Value::null() : Value(t.toString().toUpper());
        return true;
    case FieldKind::Text:
        if (field.maxLength > 0 && t.size() > field.maxLength) {
            reason = QStringLiteral("が%1文字を超えています。").arg(field.maxLength);
            return false;
        }
        value = Mdl_Misc::TextToFieldValue(t.toString());
        return true;
    case FieldKind::Date:
    case FieldKind::DateTime: {
        if (t.isEmpty()) {
            value = Value::null();
            return true;
        }
        const qsizetype length = field.kind == FieldKind::Date ? 10 : 19;
        const auto date = t.size() == length ? storageDate(t) : std::nullopt;
        if (!date) {
            reason = QStringLiteral("の") + shown(t) +
                     (field.kind == FieldKind::Date
                          ? QStringLiteral("は日付（yyyy/mm/dd）として読めません。")
                          : QStringLiteral("は日時（yyyy/mm/dd hh:mm:ss）として読めません。"));
            return false;
        }
        // Bound as the column's storage text, the form every date column holds.
        value = *date;
        return true;
    }
    case FieldKind::Flag:
        if (t == u"1" || t == u"0") {
            value = Value(t == u"1");
            return true;
        }
        reason = QStringLiteral("の") + shown(t) + QStringLiteral("は「1」か「0」ではありません。");
        return false;
    case FieldKind::Code: {
        if (t.isEmpty()) {
            value = Value::null();
            return true;
        }
        const auto number = Currency::parse(t.toString());
        if (!number || *number < Currency() || *number > Currency::fromYen(999999)) {
            reason = QStringLiteral("の") + shown(t) +
                     QStringLiteral("は0から999999までの科目コードではありません。");
            return false;
        }
        // A fraction is rounded as a whole-number column takes it: half to even.
        value = Value(int32_t(number->roundedYen()));
        return true;
    }
    case FieldKind::Amount: {
        if (field.maxLength > 0 && t.size() > field.maxLength) {
            reason = QStringLiteral("が%1文字を超えています。").arg(field.maxLength);
            return false;
        }
        if (t.isEmpty()) {
            value = Value::null();
            return true;
        }
        const auto number = Currency::parse(t.toString());
        // The amount range is symmetric: the smallest raw value has no positive partner.
        if (!number || number->raw() == std::numeric_limits<int64_t>::min()) {
            reason = QStringLiteral("の") + shown(t) + QStringLiteral("は扱える範囲の金額ではありません。");
            return false;
        }
        value = *number;
        return true;
    }
    case FieldKind::Note:
        break;
    }
    return false;
}

// True when the line is a group's row of PersonTable: its NaturalFlag field is "0". Read
// again only for a refused line, whose fault may come before that field.
bool isGroupLine(const Section& section, QStringView line) {
    if (section.table != u"PersonTable") return false;
    qsizetype position = 0;
    QString text;
    for (const Field& field : section.fields) {
        const bool quoted = Mdl_AccountDataFormat::IsQuoted(field.kind);
        if ((quoted ? ReadQuotedField(line, position, text) : ReadField(line, position, text)) != 0)
            return false;
        if (field.column == u"NaturalFlag") return stripped(text) == u"0";
    }
    return false;
}

// The column of a refused line by the caption of the box where the user sees it ("氏名" of a
// member, "名称" of a group); a line that does not say which it is, is taken for a member's.
QString caption(const Section& section, const Field& field, QStringView line) {
    return Mdl_ColumnCaptions::ColumnCaption(section.table, field.column, isGroupLine(section, line));
}

int readRecord(int sectionIndex, QStringView line) {
    ReadState& s = state();
    const Section& section = Mdl_AccountDataFormat::Sections()[sectionIndex];
    ado::Statement* insert = s.inserts[size_t(sectionIndex)].get();
    if (!insert) return fault(QStringLiteral("読み込みが始まっていません。"));

    QList<Value> values(section.fields.size());
    qsizetype position = 0;
    QString text;
    for (qsizetype i = 0; i < section.fields.size(); ++i) {
        const Field& field = section.fields[i];
        const bool quoted = Mdl_AccountDataFormat::IsQuoted(field.kind);
        if ((quoted ? ReadQuotedField(line, position, text) : ReadField(line, position, text)) != 0)
            return fault(QStringLiteral("%1の%2が読めません（%3）。")
                             .arg(where(section), caption(section, field, line),
                                  quoted ? QStringLiteral("「\"」で囲まれた欄がありません")
                                         : QStringLiteral("「,」で終わる欄がありません")));
        QString reason;
        if (!checkField(field, text, values[i], reason))
            return fault(
                QStringLiteral("%1の%2%3").arg(where(section), caption(section, field, line), reason));
    }

    try {
        insert->execute(values);
    } catch (const ado::Error& e) {
        return fault(QStringLiteral("%1の行をデータベースが受け付けませんでした。%2")
                         .arg(where(section), refusalReason(e)));
    }
    return 0;
}

// One line after the header: skipped, a tag that makes its section the current one, or a
// record line of the current section; 2 at a fault.
int readBodyLine(QStringView line, int& section) {
    if (line.isEmpty() || line[0] == u'\'') return 0;
    if (line[0] == u'[') {
        section = Mdl_AccountDataFormat::SectionOfTag(line);
        if (section < 0) return fault(shown(line) + QStringLiteral("は区分の見出しとして読めません。"));
        return 0;
    }
    if (section < 0) return fault(QStringLiteral("最初の区分の見出しより前にデータの行があります。"));
    return readRecord(section, line);
}

// The lines after the header, each in its section; 2 at the first fault.
int readLines(QStringView text, qsizetype position) {
    ReadState& s = state();
    int section = -1;
    QStringView line;
    while (position < text.size()) {
        ++s.lineNumber;
        if (ReadLine(text, position, line) == 0) {
            if (readBodyLine(line, section) != 0) return 2;
            continue;
        }
        // A last line without its line end: every written line has one, so the file was cut
        // within that line, and what the cut part looks like (quotes, a field) says nothing.
        // Lines that end with LF alone are a converted file instead.
        if (const QString lfAlone = noLineEndReason(text, position, QString()); !lfAlone.isEmpty())
            return fault(lfAlone);
        const qsizetype line = s.lineNumber;
        s.lineNumber = 0;
        return fault(Mdl_AccountDataFormat::CutInLineReason(line));
    }
    // Every written file ends with an empty line: without it, it was cut at a line end or
    // edited, and may lack rows that nothing else shows missing.
    if (!Mdl_AccountDataFormat::EndsWithEmptyLine(text)) {
        s.lineNumber = 0;
        return fault(
            QStringLiteral("ファイルの最後の空行がありません（バックアップファイルは空行で終わります）。"
                           "ファイルが途中で切れているか、編集された可能性があります。"));
    }
    return 0;
}

} // namespace

int ReadAccountData(ado::ConnectionPtr& i_robCnc, const QString& i_rstText) {
    lastError().clear();
    ReadState& s = state();
    s.lineNumber = 0;
    if (!i_robCnc || i_robCnc->state() != ado::adStateOpen)
        return fault(QStringLiteral("作業ファイルのデータベースが開いていません。"));

    const QStringView text(i_rstText);
    qsizetype position = 0;
    QStringView header;
    s.lineNumber = 1;
    if (ReadLine(text, position, header) != 0)
        return fault(noLineEndReason(text, position, QStringLiteral("改行で終わる行がありません。")));
    if (header != Mdl_AccountDataFormat::Header)
        return fault(shown(header) + QStringLiteral("はバックアップファイルの見出し「%1」ではありません。")
                                         .arg(Mdl_AccountDataFormat::Header));

    try {
        ado::Connection::Transaction transaction(*i_robCnc);
        openInserts(*i_robCnc);
        const int result = readLines(text, position);
        CloseRecordSets();
        if (result != 0) return 2; // the transaction rolls every row of the text back
        transaction.commit();
    } catch (const std::exception& e) {
        CloseRecordSets();
        return fault(Mdl_FailureText::FailureReason(e));
    }
    return 0;
}

QString LastError() {
    return lastError();
}

int CloseRecordSets() {
    ReadState& s = state();
    for (std::unique_ptr<ado::Statement>& insert : s.inserts)
        insert.reset();
    return 0;
}

int ReadLine(QStringView i_rstText, qsizetype& io_rloPosition, QStringView& o_rstLine) {
    if (io_rloPosition < 0 || io_rloPosition > i_rstText.size()) return 2;
    const qsizetype end = i_rstText.indexOf(u"\r\n", io_rloPosition);
    if (end < 0) return 2;
    o_rstLine = i_rstText.sliced(io_rloPosition, end - io_rloPosition);
    io_rloPosition = end + 2;
    return 0;
}

int ReadPersonRecord(QStringView i_rstLine) {
    return readRecord(0, i_rstLine);
}
int ReadNaturalPersonRecord(QStringView i_rstLine) {
    return readRecord(1, i_rstLine);
}
int ReadItemRecord(QStringView i_rstLine) {
    return readRecord(2, i_rstLine);
}
int ReadAccountRecord(QStringView i_rstLine) {
    return readRecord(3, i_rstLine);
}
int ReadBudgetRecord(QStringView i_rstLine) {
    return readRecord(4, i_rstLine);
}
int ReadLineItemRecord(QStringView i_rstLine) {
    return readRecord(5, i_rstLine);
}

int ReadQuotedField(QStringView i_rstLine, qsizetype& io_rloPosition, QString& o_rstField) {
    qsizetype p = io_rloPosition;
    const qsizetype n = i_rstLine.size();
    if (p < 0 || p >= n || i_rstLine[p] != u'"') return 2;
    ++p;
    o_rstField.clear();
    for (;;) {
        // A field must close with its own quote: a line that ends right after the opening
        // quote or after a doubled quote is a cut-off field.
        const qsizetype quote = p < n ? i_rstLine.indexOf(u'"', p) : -1;
        if (quote < 0) return 2;
        o_rstField.append(i_rstLine.sliced(p, quote - p));
        p = quote + 1;
        if (p == n) break;
        if (i_rstLine[p] == u',') {
            ++p;
            break;
        }
        if (i_rstLine[p] != u'"') return 2;
        o_rstField.append(u'"');
        ++p;
    }
    io_rloPosition = p;
    return 0;
}

int ReadField(QStringView i_rstLine, qsizetype& io_rloPosition, QString& o_rstField) {
    if (io_rloPosition < 0 || io_rloPosition > i_rstLine.size()) return 2;
    const qsizetype comma = i_rstLine.indexOf(u',', io_rloPosition);
    if (comma < 0) return 2;
    o_rstField = i_rstLine.sliced(io_rloPosition, comma - io_rloPosition).toString();
    io_rloPosition = comma + 1;
    return 0;
}

int DecodeLineBreaks(QString& io_rstText) {
    qsizetype at = io_rstText.indexOf(u'<');
    if (at < 0) return 0;
    const auto isBreakAt = [&](qsizetype i) {
        return i + 3 < io_rstText.size() && (io_rstText[i + 1] == u'B' || io_rstText[i + 1] == u'b') &&
               (io_rstText[i + 2] == u'R' || io_rstText[i + 2] == u'r') && io_rstText[i + 3] == u'>';
    };
    QString out;
    out.reserve(io_rstText.size());
    qsizetype from = 0;
    for (; at >= 0; at = io_rstText.indexOf(u'<', at + 1)) {
        if (!isBreakAt(at)) continue;
        out.append(QStringView(io_rstText).sliced(from, at - from));
        out.append(u"\r\n");
        from = at + 4;
        at += 3;
    }
    if (from == 0) return 0;
    out.append(QStringView(io_rstText).sliced(from));
    io_rstText = std::move(out);
    return 0;
}

} // namespace Mdl_AccountDataImport
