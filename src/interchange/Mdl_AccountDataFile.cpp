#include "interchange/Mdl_AccountDataFile.h"

#include "interchange/Mdl_AccountDataFormat.h"
#include "platform/Cp932File.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>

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
    std::optional<QString> text;
    TextCodec::Fault fault;
    try {
        const qint64 size = file.size();
        if (size < 0 || size > qint64(std::numeric_limits<qsizetype>::max() / 4)) throw std::bad_alloc();
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) return fail(QStringLiteral("ファイルを読めません。"));
        text = TextCodec::decodeCp932(bytes, &fault);
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("ファイルが大きすぎて、読み込むためのメモリが足りません。"));
    }
    if (!text)
        return fail(QStringLiteral("%1バイト目がShift_JISの文字として読めません（ファイルが壊れています）。")
                        .arg(fault.position + 1));
    o_rstText = std::move(*text);
    return 0;
}

QString LastError() {
    return lastError();
}

} // namespace Mdl_AccountDataFile
