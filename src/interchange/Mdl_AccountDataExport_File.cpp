// The backup text written straight into its file (Mdl_AccountDataExport.h): each record's
// stored values are copied or formatted into the file's block as SQLite holds them, and
// only a value that is not in its usual form (a text that is not plain ASCII, an unusual
// date, a value of an unexpected type) is read as a value and written as the text's writer
// writes it, so that both give the same bytes.
#include "interchange/Mdl_AccountDataExport.h"

#include "interchange/Mdl_AccountDataExport_Rows.h"
#include "platform/Cp932File.h"
#include "platform/PlainDigits.h"

#include <QDate>

namespace Mdl_AccountDataExport {

using Mdl_AccountDataFormat::Field;
using Mdl_AccountDataFormat::FieldKind;
using Mdl_AccountDataFormat::Section;

namespace {

bool isTextType(ado::DataType type) {
    return type == ado::adGUID || type == ado::adVarWChar || type == ado::adLongVarWChar ||
           type == ado::adBSTR;
}

} // namespace

void FileRecordSink::Line(QStringView i_rstLine) {
    m_file.putText(i_rstLine);
    m_file.putAscii("\r\n");
}

void FileRecordSink::Record(const Section& i_rSection, const TableRows& i_rRows, qsizetype& io_rloField) {
    const qsizetype fieldCount = i_rSection.fields.size();
    for (qsizetype i = 0; i < fieldCount; ++i) {
        const Field& field = i_rSection.fields[i];
        io_rloField = i;
        const bool quoted = Mdl_AccountDataFormat::IsQuoted(field.kind);
        if (i > 0) m_file.putAscii(',');
        if (quoted) m_file.putAscii('"');
        // The first field, the row's key, is written as it is, whatever its column's type.
        if (!putStored(i == 0 ? FieldKind::Key : field.kind, i_rRows, int(i)))
            m_file.putText(RenderField(field, i_rRows.value(int(i)), i));
        if (quoted) m_file.putAscii('"');
    }
    m_file.putAscii("\r\n");
}

// The field as it is stored, when it is in the form the text's writer would give back
// unchanged; false, with nothing written, for any other.
bool FileRecordSink::putStored(FieldKind kind, const TableRows& rows, int field) {
    const ado::Statement& statement = rows.statement();
    const int column = rows.column(field);
    const ado::DataType type = rows.type(field);
    switch (statement.storage(column)) {
    case ado::Statement::Storage::Null:
        return true; // Null is "" in every kind
    case ado::Statement::Storage::Integer: {
        const int64_t stored = statement.integer(column);
        switch (kind) {
        case FieldKind::Flag:
            if (type != ado::adBoolean) return false;
            m_file.putAscii(stored != 0 ? '1' : '0');
            return true;
        case FieldKind::Code:
            if (type != ado::adInteger || stored < INT32_MIN || stored > INT32_MAX) return false;
            m_file.used(PlainDigits::integer(m_file.room(20), stored));
            return true;
        case FieldKind::Amount:
            if (type != ado::adCurrency) return false;
            m_file.used(PlainDigits::amount(m_file.room(21), stored));
            return true;
        default:
            return false;
        }
    }
    case ado::Statement::Storage::Text:
        switch (kind) {
        case FieldKind::Key:
            return isTextType(type) && putStoredText(statement.text(column), false);
        case FieldKind::Text:
        case FieldKind::Note:
            return isTextType(type) && putStoredText(statement.text(column), true);
        case FieldKind::Date:
        case FieldKind::DateTime:
            return type == ado::adDate && putStoredDate(statement.text(column), kind == FieldKind::DateTime);
        default:
            return false;
        }
    case ado::Statement::Storage::Other:
        return false;
    }
    return false;
}

// Plain ASCII, and for an escaped text neither a double quote nor a CR: the same bytes.
bool FileRecordSink::putStoredText(QByteArrayView utf8, bool escaped) {
    const qsizetype n = utf8.size();
    const char* from = utf8.data();
    char* to = m_file.room(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char c = from[i];
        if (uchar(c) >= 0x80 || (escaped && (c == '"' || c == '\r'))) return false;
        to[i] = c;
    }
    m_file.used(to + n);
    return true;
}

// "yyyy-MM-dd[ HH:mm:ss]" of a valid day of the years 100 to 9999 and a valid time of day:
// "yyyy/MM/dd", with " HH:mm:ss" for a date with its time.
bool FileRecordSink::putStoredDate(QByteArrayView utf8, bool withTime) {
    const char* s = utf8.data();
    const qsizetype n = utf8.size();
    if (n != 19 && n != 10) return false;
    const int year = PlainDigits::read(s, 4), month = PlainDigits::read(s + 5, 2),
              day = PlainDigits::read(s + 8, 2);
    if (year < 100 || month < 0 || day < 0 || s[4] != '-' || s[7] != '-' || !QDate::isValid(year, month, day))
        return false;
    int hour = 0, minute = 0, second = 0;
    if (n == 19) {
        hour = PlainDigits::read(s + 11, 2), minute = PlainDigits::read(s + 14, 2),
        second = PlainDigits::read(s + 17, 2);
        if (hour < 0 || minute < 0 || second < 0 || hour > 23 || minute > 59 || second > 59 || s[10] != ' ' ||
            s[13] != ':' || s[16] != ':')
            return false;
    }
    char* to = PlainDigits::date(m_file.room(19), year, month, day);
    if (withTime) to = PlainDigits::time(to, hour * 3600 + minute * 60 + second);
    m_file.used(to);
    return true;
}

int WriteAccountData(ado::ConnectionPtr& i_robCnc, Cp932File& io_rFile) {
    FileRecordSink sink(io_rFile);
    return WriteAll(i_robCnc, sink);
}

} // namespace Mdl_AccountDataExport
