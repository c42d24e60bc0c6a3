#include "reportoutput/Mdl_CSV.h"

#include "platform/Cp932File.h"
#include "platform/PlainDigits.h"
#include "platform/TextCodec.h"
#include "reportoutput/Cls_CellMatrix.h"

#include <QDate>

namespace Mdl_CSV {

namespace {

// The file is read back by spreadsheet programs on Windows: characters that CP932 keeps
// under the same JIS code ("〜" typed here) are written in that code.
constexpr TextCodec::Fidelity CsvFidelity = TextCodec::Fidelity::SameJisCharacter;

QString& lastError() {
    static QString text;
    return text;
}

int fail(const QString& i_rstReason) {
    lastError() = i_rstReason;
    return 2;
}

void appendField(QString& io_rstLine, const Value& i_rvrValue) {
    io_rstLine += QLatin1Char('"');
    QString text = i_rvrValue.toString();
    // Doubled, a quote inside the value stays part of it for every CSV reader.
    if (text.contains(QLatin1Char('"'))) text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    io_rstLine += text;
    io_rstLine += QLatin1Char('"');
}

// A text between quotes, every quote in it doubled.
bool putQuoted(Cp932File& io_rFile, const QString& i_rstText) {
    io_rFile.putAscii('"');
    if (i_rstText.contains(QLatin1Char('"'))) {
        QString doubled = i_rstText;
        if (!io_rFile.putText(doubled.replace(QLatin1Char('"'), QStringLiteral("\"\"")))) return false;
    } else if (!io_rFile.putText(i_rstText)) {
        return false;
    }
    io_rFile.putAscii('"');
    return true;
}

// One cell's field, between its quotes, onto the file's block: numbers and dates formatted
// in place, texts encoded as they stand (a quote doubled). False at a character CP932 cannot
// hold.
bool putField(Cp932File& io_rFile, const Value& i_rvrValue) {
    switch (i_rvrValue.type()) {
    case VarType::Empty:
    case VarType::Null:
        io_rFile.putAscii("\"\"");
        return true;
    case VarType::Integer:
    case VarType::Long: {
        char* to = io_rFile.room(13);
        *to++ = '"';
        to = PlainDigits::integer(to, i_rvrValue.type() == VarType::Long ? i_rvrValue.asLong()
                                                                         : i_rvrValue.asInteger());
        *to++ = '"';
        io_rFile.used(to);
        return true;
    }
    case VarType::Currency: {
        char* to = io_rFile.room(23);
        *to++ = '"';
        to = PlainDigits::amount(to, i_rvrValue.asCurrency().raw());
        *to++ = '"';
        io_rFile.used(to);
        return true;
    }
    case VarType::Date: {
        const DateTime value = i_rvrValue.asDate();
        int year = 0, month = 0, day = 0;
        value.date().getDate(&year, &month, &day); // one calendar reckoning for all three
        // Years of other than four digits take the formatter's way (Value::toString).
        if (year < 1000 || year > 9999) break;
        const int seconds = value.secondsOfDay();
        char* to = io_rFile.room(21);
        *to++ = '"';
        to = PlainDigits::date(to, year, month, day);
        if (seconds != 0) to = PlainDigits::time(to, seconds);
        *to++ = '"';
        io_rFile.used(to);
        return true;
    }
    case VarType::String:
        return putQuoted(io_rFile, i_rvrValue.asString());
    default:
        break;
    }
    return putQuoted(io_rFile, i_rvrValue.toString());
}

// Where the first character without a CP932 form stands, for the user: rarely needed, so
// the cells are searched again rather than positions kept while writing.
QString unencodableReason(const CellMatrixCellArray& i_raCells, int32_t i_loColumnNum) {
    for (size_t i = 0; i < i_raCells.size(); ++i) {
        const QString text = i_raCells[i].Value.toString();
        if (TextCodec::firstUnencodable(text, CsvFidelity) < 0) continue;
        TextCodec::Fault fault;
        TextCodec::encodeCp932(text, CsvFidelity, &fault);
        const int32_t row = int32_t(i / size_t(i_loColumnNum)) + 1;
        const int32_t column = int32_t(i % size_t(i_loColumnNum)) + 1;
        const char32_t code = fault.character;
        return QStringLiteral("%1行目%2列目の「%3」(U+%4)はCSVファイルの文字コード(Shift_JIS)で書けません。")
            .arg(row)
            .arg(column)
            .arg(QString::fromUcs4(&code, 1))
            .arg(QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper());
    }
    return QStringLiteral("CSVファイルの文字コード(Shift_JIS)で書けない文字があります。");
}

} // namespace

QString LastError() {
    return lastError();
}

QString CsvText(const CellMatrixCellArray& i_raCells, int32_t i_loRowNum, int32_t i_loColumnNum) {
    QString text;
    if (i_loRowNum <= 0 || i_loColumnNum <= 0) return text;
    // Room for the quotes, separators and line ends; values grow it as needed.
    text.reserve(qsizetype(i_loRowNum) * (qsizetype(i_loColumnNum) * 8 + 2));
    QString line;
    for (int32_t r = 0; r < i_loRowNum; ++r) {
        line.clear();
        for (int32_t c = 0; c < i_loColumnNum; ++c) {
            if (c > 0) line += QLatin1Char(',');
            const size_t index = size_t(r) * size_t(i_loColumnNum) + size_t(c);
            if (index < i_raCells.size())
                appendField(line, i_raCells[index].Value);
            else
                line += QStringLiteral("\"\"");
        }
        text += line;
        text += TextCodec::CrLf;
    }
    return text;
}

int OutputCellMatrix(const QString& i_rstPath, const Cls_CellMatrix* i_rCellMatrix) {
    lastError().clear();
    if (!i_rCellMatrix || i_rstPath.isEmpty()) return 2;
    const int32_t rows = i_rCellMatrix->RowNum();
    const int32_t columns = i_rCellMatrix->ColumnNum();
    if (rows <= 0 || columns <= 0) return 2;

    // Written beside the target, every write checked, synced, and renamed over it only when
    // complete: a failed write leaves no half file and the old file as it was (the writer
    // removes its new file when it ends uncommitted). Each value is written into the file's
    // block as it is read from the matrix, numbers and dates without a text made of them, so
    // that no copy of the whole report is made.
    Cp932File file(i_rstPath, CsvFidelity);
    if (!file.writing()) return fail(file.reason());
    try {
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < columns; ++c) {
                if (c > 0) file.putAscii(',');
                if (putField(file, i_rCellMatrix->CellValue(r, c))) continue;
                // Rare: the cells are searched again for the place to name.
                CellMatrixCellArray cells;
                i_rCellMatrix->InqPageCellArray(cells, -1);
                return fail(unencodableReason(cells, columns));
            }
            file.putAscii("\r\n");
            if (!file.writing()) return fail(file.reason());
        }
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    if (!file.commit()) return fail(file.reason());
    return 0;
}

} // namespace Mdl_CSV
