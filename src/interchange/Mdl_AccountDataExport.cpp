#include "interchange/Mdl_AccountDataExport.h"

#include "data/Mdl_ColumnCaptions.h"
#include "data/Mdl_FailureText.h"
#include "data/Mdl_Misc_Values.h"
#include "interchange/Mdl_AccountDataExport_Rows.h"
#include "interchange/Mdl_AccountDataFormat.h"
#include "platform/ado/Statement.h"
#include "platform/ado/Storage.h"
#include "platform/Format.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace Mdl_AccountDataExport {

namespace {

using Mdl_AccountDataFormat::Field;
using Mdl_AccountDataFormat::FieldKind;
using Mdl_AccountDataFormat::Section;

constexpr qsizetype InitialBufferSize = 2048;

QString& lastError() {
    static QString text;
    return text;
}

// Why the backup cannot be written, for the user: the table, the row and the column.
struct Refusal {
    QString text;
};

void appendDigits(QString& out, int value, int width) {
    char16_t digits[4];
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[i] = char16_t(u'0' + value % 10);
    out.append(reinterpret_cast<const QChar*>(digits), width);
}

// "yyyy/mm/dd" or "yyyy/mm/dd hh:mm:ss", without going through a formatter per value.
QString dateText(const DateTime& value, bool withTime) {
    const QDate date = value.date();
    // The reader takes years from 100 on; a date outside the four digits has no text here.
    if (date.year() < 100 || date.year() > 9999)
        throw FieldFault{QStringLiteral("の値「%1」は書き出せる日付（100年～9999年）ではありません。")
                             .arg(value.toText())};
    QString out;
    out.reserve(19);
    appendDigits(out, date.year(), 4);
    out += u'/';
    appendDigits(out, date.month(), 2);
    out += u'/';
    appendDigits(out, date.day(), 2);
    if (withTime) {
        const int s = value.secondsOfDay();
        out += u' ';
        appendDigits(out, s / 3600, 2);
        out += u':';
        appendDigits(out, s / 60 % 60, 2);
        out += u':';
        appendDigits(out, s % 60, 2);
    }
    return out;
}

QString kindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Key:
        return QStringLiteral("キー");
    case FieldKind::Text:
    case FieldKind::Note:
        return QStringLiteral("文字列");
    case FieldKind::Date:
        return QStringLiteral("日付");
    case FieldKind::DateTime:
        return QStringLiteral("日時");
    case FieldKind::Flag:
        return QStringLiteral("はい・いいえの値");
    case FieldKind::Code:
        return QStringLiteral("整数");
    case FieldKind::Amount:
        return QStringLiteral("金額");
    }
    return QString();
}

// The text of one field by its kind; Null gives "". A value of another kind than its
// column's is refused: the reader would refuse what could be written for it.
QString renderField(const Field& field, const Value& value) {
    if (value.isNull()) return QString();
    const auto refuse = [&] {
        return FieldFault{
            QStringLiteral("の値「%1」は%2ではありません。").arg(value.toString(), kindName(field.kind))};
    };
    switch (field.kind) {
    case FieldKind::Key:
        if (!value.isString()) throw refuse();
        return value.asString();
    case FieldKind::Text:
    case FieldKind::Note: {
        if (!value.isString()) throw refuse();
        const QString& text = value.asString();
        if (const std::optional<TextCodec::Fault> fault =
                TextCodec::firstUnencodableCharacter(text, TextCodec::Fidelity::SameJisCharacter)) {
            throw FieldFault{
                QStringLiteral("に、%1があります。"
                               "この文字を別の文字に書き換えてから、もう一度書き出してください。")
                    .arg(TextCodec::unwritableCharacterText(fault->character))};
        }
        return EscapedFieldText(value);
    }
    case FieldKind::Date:
    case FieldKind::DateTime:
        if (value.type() != VarType::Date) throw refuse();
        return dateText(value.asDate(), field.kind == FieldKind::DateTime);
    case FieldKind::Flag:
        if (value.type() != VarType::Boolean) throw refuse();
        return value.asBool() ? QStringLiteral("1") : QStringLiteral("0");
    case FieldKind::Code:
        if (value.type() != VarType::Long) throw refuse();
        return FieldText(value);
    case FieldKind::Amount:
        if (value.type() != VarType::Currency) throw refuse();
        return FieldText(value);
    }
    throw refuse();
}

// The stored value of the row's field of that column; Null when the section has no such field.
Value columnValue(const Section& section, const TableRows& rows, QStringView column) {
    for (qsizetype i = 0; i < section.fields.size(); ++i)
        if (section.fields[i].column == column) return rows.value(int(i));
    return Value::null();
}

// True for a row of PersonTable that is a group, whose window names some columns otherwise.
bool isGroupRow(const Section& section, const TableRows& rows) {
    if (section.table != u"PersonTable") return false;
    const Value natural = columnValue(section, rows, u"NaturalFlag");
    return natural.type() == VarType::Boolean && !natural.asBool();
}

// The name of the row of the table with the key, read only when a row of another table that
// belongs to it refuses the backup: "" when there is none or it cannot be read, so that the
// refusal is told as it is.
QString nameOf(ado::Connection& connection, const char16_t* table, const Value& key) {
    if (!key.isString()) return QString();
    try {
        ado::Statement statement(connection, QStringLiteral("SELECT \"Name\" FROM %1 WHERE \"Guid\" = ?")
                                                 .arg(ado::quoted(QString::fromUtf16(table))));
        statement.bind({key});
        if (!statement.next()) return QString();
        const Value name = statement.value(0, ado::adVarWChar);
        return name.isString() ? name.asString() : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

// The name of a line item's other party: a member or group, or for a transfer the other cash
// book; "" when it has none or it cannot be read.
QString opponentName(ado::Connection& connection, const Value& key) {
    const QString member = nameOf(connection, u"PersonTable", key);
    return member.isEmpty() ? nameOf(connection, u"AccountTable", key) : member;
}

// A line item as the user finds it in its cash book, by the columns of its row there: the
// book, the day, the item, the other party, the month paid for and the amount,
// "「現金」の2024/09/01の取引（月定献金、相手：佐藤 一郎、2024年9月分、収入1,000円）"; what
// cannot be read is left out.
QString lineItemText(ado::Connection& connection, const Section& section, const TableRows& rows,
                     const QString& key) {
    const Value day = columnValue(section, rows, u"TransactDate");
    const QString account = nameOf(connection, u"AccountTable", columnValue(section, rows, u"AccountGuid"));
    QString text = account.isEmpty() ? QString() : QStringLiteral("「%1」の").arg(account);
    text += day.type() == VarType::Date
                ? QStringLiteral("%1の取引").arg(day.asDate().date().toString(QStringLiteral("yyyy/MM/dd")))
                : QStringLiteral("キー%1の取引").arg(key);
    QStringList details;
    if (const QString item = nameOf(connection, u"ItemTable", columnValue(section, rows, u"ItemGuid"));
        !item.isEmpty())
        details << item;
    if (const QString opponent = opponentName(connection, columnValue(section, rows, u"OpponentGuid"));
        !opponent.isEmpty())
        details << QStringLiteral("相手：") + opponent;
    if (const Value month = columnValue(section, rows, u"TargetDate"); month.type() == VarType::Date) {
        const QDate paidFor = month.asDate().date();
        details << QStringLiteral("%1年%2月分").arg(paidFor.year()).arg(paidFor.month());
    }
    for (const auto& [column, caption] :
         {std::pair{u"Income", QStringLiteral("収入")}, std::pair{u"Expenditure", QStringLiteral("支出")}}) {
        const Value amount = columnValue(section, rows, column);
        if (amount.type() == VarType::Currency && amount.asCurrency() != Currency()) {
            details << caption + Format(amount, QStringLiteral("#,##0")) + QStringLiteral("円");
            break;
        }
    }
    if (!details.isEmpty()) text += QStringLiteral("（%1）").arg(details.join(QStringLiteral("、")));
    return text;
}

// The row as the user finds it in the program: its name where it has one, a member's for
// their personal details and an item's for its budget, a line item by the columns of its
// cash book (lineItemText), else its key.
QString rowText(ado::Connection& connection, const Section& section, const TableRows& rows,
                const QString& key) {
    if (section.table == u"LineItemTable") return lineItemText(connection, section, rows, key);
    QString owner;
    if (section.table == u"NaturalPersonTable")
        owner = nameOf(connection, u"PersonTable", Value(key));
    else if (section.table == u"BudgetTable")
        owner = nameOf(connection, u"ItemTable", columnValue(section, rows, u"ItemGuid"));
    if (!owner.isEmpty()) return QStringLiteral("「%1」").arg(owner);
    for (qsizetype i = 0; i < section.fields.size(); ++i) {
        if (section.fields[i].column != u"Name") continue;
        const Value value = rows.value(int(i));
        if (value.isNull()) break;
        return QStringLiteral("「%1」").arg(value.toString());
    }
    return QStringLiteral("キー%1の行").arg(key);
}

// The record lines into the text, through RenderField for every field.
class TextRecordSink final : public RecordSink {
public:
    TextRecordSink(QString& buffer, qsizetype& position) : m_buffer(buffer), m_position(position) {}
    void Line(QStringView i_rstLine) override {
        AppendText(m_buffer, m_position, i_rstLine);
        AppendText(m_buffer, m_position, TextCodec::CrLf);
    }
    void Record(const Section& i_rSection, const TableRows& i_rRows, qsizetype& io_rloField) override {
        for (qsizetype i = 0; i < i_rSection.fields.size(); ++i) {
            const Field& field = i_rSection.fields[i];
            io_rloField = i;
            const bool quoted = Mdl_AccountDataFormat::IsQuoted(field.kind);
            if (i > 0) AppendText(m_buffer, m_position, u",");
            if (quoted) AppendText(m_buffer, m_position, u"\"");
            AppendText(m_buffer, m_position, RenderField(field, i_rRows.value(int(i)), i));
            if (quoted) AppendText(m_buffer, m_position, u"\"");
        }
        AppendText(m_buffer, m_position, TextCodec::CrLf);
    }

private:
    QString& m_buffer;
    qsizetype& m_position;
};

} // namespace

TableRows::TableRows(ado::Connection& connection, const Section& section)
    : m_statement(connection, QStringLiteral("SELECT * FROM ") + ado::quoted(section.table)) {
    const int columns = m_statement.columnCount();
    for (const Field& field : section.fields) {
        int found = -1;
        for (int c = 0; c < columns && found < 0; ++c)
            if (m_statement.columnName(c) == field.column) found = c;
        if (found < 0)
            throw Refusal{QStringLiteral("%1の表に%2の列がありません（データベースファイルが異常です）。")
                              .arg(Mdl_ColumnCaptions::TableCaption(section.table),
                                   Mdl_ColumnCaptions::ColumnCaption(section.table, field.column, false))};
        ado::DataType type = ado::adEmpty;
        int size = 0;
        if (!ado::typeFromDeclared(m_statement.declaredType(found), type, size)) type = ado::adEmpty;
        m_columns.push_back(found);
        m_types.push_back(type);
    }
}

QString RenderField(const Field& i_rField, const Value& i_vrValue, qsizetype i_loIndex) {
    return i_loIndex == 0 ? FieldText(i_vrValue) : renderField(i_rField, i_vrValue);
}

int WriteAll(ado::ConnectionPtr& i_robCnc, RecordSink& io_rSink) {
    lastError().clear();
    if (!i_robCnc || i_robCnc->state() != ado::adStateOpen) {
        lastError() = QStringLiteral("データベースが開いていません。");
        return 2;
    }
    try {
        // One read transaction: the six tables are read as one state of the file.
        ado::Connection::Transaction snapshot(*i_robCnc);
        io_rSink.Line(Mdl_AccountDataFormat::Header);
        for (const Section& section : Mdl_AccountDataFormat::Sections()) {
            for (const QString& line : section.linesBefore)
                io_rSink.Line(line);
            io_rSink.Line(section.tag);
            TableRows rows(*i_robCnc, section);
            while (rows.next()) {
                qsizetype field = 0;
                try {
                    io_rSink.Record(section, rows, field);
                } catch (const FieldFault& fault) {
                    const QString key = FieldText(rows.value(0));
                    // The column by the caption of the window where the user can change it.
                    throw Refusal{QStringLiteral("%1の%2の%3%4")
                                      .arg(Mdl_ColumnCaptions::TableCaption(section.table),
                                           rowText(*i_robCnc, section, rows, key),
                                           Mdl_ColumnCaptions::ColumnCaption(section.table,
                                                                             section.fields[field].column,
                                                                             isGroupRow(section, rows)),
                                           fault.text)};
                }
            }
        }
        snapshot.commit();
    } catch (const Refusal& refusal) {
        lastError() = refusal.text;
        return 2;
    } catch (const std::exception& e) {
        lastError() = Mdl_FailureText::FailureReason(e);
        return 2;
    }
    return 0;
}

int MakeAccountDataText(ado::ConnectionPtr& i_robCnc, QString& o_rstText) {
    o_rstText.clear();
    QString buffer;
    buffer.reserve(InitialBufferSize);
    qsizetype position = 0;
    TextRecordSink sink(buffer, position);
    if (WriteAll(i_robCnc, sink) != 0) return 2;
    o_rstText = std::move(buffer);
    return 0;
}

QString LastError() {
    return lastError();
}

int AppendText(QString& io_rstBuffer, qsizetype& io_rloWritePosition, QStringView i_rstText) {
    const qsizetype needed = io_rloWritePosition + i_rstText.size();
    if (needed >= io_rstBuffer.capacity()) {
        qsizetype size = std::max(io_rstBuffer.capacity(), InitialBufferSize);
        while (needed >= size)
            size *= 2;
        io_rstBuffer.reserve(size);
    }
    io_rstBuffer.resize(io_rloWritePosition);
    io_rstBuffer.append(i_rstText);
    io_rloWritePosition = needed;
    return 0;
}

QString FieldText(const Value& i_vrValue) {
    return Mdl_Misc::NullToEmpty(i_vrValue);
}

QString EscapedFieldText(const Value& i_vrValue) {
    return EncodeLineBreaks(DoubleQuotes(FieldText(i_vrValue)));
}

QString DoubleQuotes(const QString& i_rstText) {
    if (!i_rstText.contains(u'"')) return i_rstText;
    QString text = i_rstText;
    return text.replace(u'"', QStringLiteral("\"\""));
}

QString EncodeLineBreaks(const QString& i_rstText) {
    if (!i_rstText.contains(u'\r')) return i_rstText;
    QString text = i_rstText;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
}

} // namespace Mdl_AccountDataExport
