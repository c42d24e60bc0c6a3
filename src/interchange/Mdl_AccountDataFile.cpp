#include "interchange/Mdl_AccountDataFile.h"

#include "interchange/Mdl_AccountDataFormat.h"
#include "platform/Cp932File.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <limits>
#include <new>

namespace Mdl_AccountDataFile {

namespace {
QString& lastError() {
    static QString text;
    return text;
}

int fail(const QString& reason) {
    lastError() = reason;
    return 2;
}

// True for bytes that are UTF-8 text: what an editor writes when it saves the file in the
// code page of today's systems instead of Shift_JIS.
bool isUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

// Why bytes that are no CP932 text cannot be read: the file saved as UTF-8, or the line
// (counted as every reason counts it, the first line 1) of the first byte that is no
// Shift_JIS character. A line feed byte is never part of a two-byte character, so the line
// feeds before the byte count the lines.
QString undecodableReason(QByteArrayView bytes, qsizetype position) {
    if (isUtf8(bytes))
        return QStringLiteral("ファイルがShift_JISではない文字コード（UTF-8）で保存されています。"
                              "バックアップファイルはShift_JISで保存されている必要があります。"
                              "テキストエディターで文字コードにShift_JISを選んで保存し直してから、"
                              "もう一度読み込んでください。");
    const qsizetype line = bytes.first(position).count('\n') + 1;
    return QStringLiteral("%1行目：Shift_JISの文字として読めないバイトがあります"
                          "（ファイルが壊れているか、Shift_JISではない文字コードで保存されています）。")
        .arg(line);
}
} // namespace

Cp932File OpenDataFile(const QString& i_rstPath) {
    return Cp932File(i_rstPath, TextCodec::Fidelity::SameJisCharacter);
}

int CommitDataFile(Cp932File& io_rFile) {
    lastError().clear();
    io_rFile.putAscii("\r\n"); // the file's final empty line
    if (const auto& refused = io_rFile.refused())
        return fail(QStringLiteral("書き出す内容に、%1があります。")
                        .arg(TextCodec::unwritableCharacterText(refused->character)));
    // Written beside the target, synced, and renamed over it only when complete.
    if (!io_rFile.commit()) return fail(io_rFile.reason());
    return 0;
}

int WriteDataFile(const QString& i_rstPath, const QString& i_rstText) {
    lastError().clear();
    if (i_rstPath.isEmpty()) return fail(QStringLiteral("ファイル名がありません。"));
    try {
        Cp932File file = OpenDataFile(i_rstPath);
        file.putText(i_rstText);
        return CommitDataFile(file);
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("メモリが足りません。"));
    }
}

int ReadDataFile(const QString& i_rstPath, QString& o_rstText) {
    o_rstText.clear();
    lastError().clear();
    QFile file(i_rstPath);
    if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("ファイルを開けません。"));
    // The bytes and their text are held at once, three times the file's size at most; a file
    // too large for the memory is refused like a damaged one.
    try {
        const qint64 size = file.size();
        if (size < 0 || size > qint64(std::numeric_limits<qsizetype>::max() / 4)) throw std::bad_alloc();
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) return fail(QStringLiteral("ファイルを読めません。"));
        TextCodec::Fault fault;
        std::optional<QString> text = TextCodec::decodeCp932(bytes, &fault);
        // The first byte of a two-byte character as the file's last: cut within its last line.
        if (!text && fault.position == bytes.size() - 1)
            return fail(Mdl_AccountDataFormat::CutInLineReason(bytes.count('\n') + 1));
        if (!text) return fail(undecodableReason(bytes, fault.position));
        o_rstText = std::move(*text);
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("ファイルが大きすぎて、読み込むためのメモリが足りません。"));
    }
    return 0;
}

QString LastError() {
    return lastError();
}

} // namespace Mdl_AccountDataFile
