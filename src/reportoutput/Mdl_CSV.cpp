#include "reportoutput/Mdl_CSV.h"

#include "platform/FileCommit.h"
#include "platform/TextCodec.h"
#include "reportoutput/Cls_CellMatrix.h"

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
    // removes its new file when it ends uncommitted). The text is made, encoded and written a
    // block of lines at a time, straight from the matrix's values, so that no copy of the
    // whole report is made.
    FileCommit::Writer file(i_rstPath);
    if (!file.isOpen()) return fail(file.reason());
    constexpr qsizetype BlockSize = 1 << 16;
    QString text;
    text.reserve(BlockSize + 1024);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            if (c > 0) text += QLatin1Char(',');
            appendField(text, i_rCellMatrix->CellValue(r, c));
        }
        text += TextCodec::CrLf;
        if (text.size() < BlockSize && r + 1 < rows) continue;
        std::optional<QByteArray> bytes;
        try {
            bytes = TextCodec::encodeCp932(text, CsvFidelity);
        } catch (const std::exception& e) {
            return fail(QString::fromLocal8Bit(e.what()));
        }
        if (!bytes) {
            // Rare: the cells are searched again for the place to name.
            CellMatrixCellArray cells;
            i_rCellMatrix->InqPageCellArray(cells, -1);
            return fail(unencodableReason(cells, columns));
        }
        if (!file.write(*bytes)) return fail(file.reason());
        text.clear();
    }
    if (!file.commit()) return fail(file.reason());
    return 0;
}

} // namespace Mdl_CSV
