#include "interchange/Mdl_AccountDataFile.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QSaveFile>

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

int WriteDataFile(const QString& i_rstPath, const QString& i_rstText) {
    lastError().clear();
    if (i_rstPath.isEmpty()) return fail(QStringLiteral("no file name"));
    TextCodec::Fault fault;
    std::optional<QByteArray> bytes;
    try {
        bytes = TextCodec::encodeCp932(i_rstText, TextCodec::Fidelity::SameJisCharacter, &fault);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (!bytes) return fail(QStringLiteral("%1 cannot be written in CP932").arg(fault.toString()));
    bytes->append("\r\n"); // the file's final empty line

    // Written beside the target and renamed over it when complete.
    QSaveFile file(i_rstPath);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1 cannot be created: %2").arg(i_rstPath, file.errorString()));
    if (file.write(*bytes) != bytes->size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(QStringLiteral("%1 cannot be written: %2").arg(i_rstPath, reason));
    }
    if (!file.commit())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(i_rstPath, file.errorString()));
    return 0;
}

int ReadDataFile(const QString& i_rstPath, QString& o_rstText) {
    o_rstText.clear();
    lastError().clear();
    QFile file(i_rstPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 cannot be opened: %2").arg(i_rstPath, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("%1 cannot be read: %2").arg(i_rstPath, file.errorString()));
    TextCodec::Fault fault;
    std::optional<QString> text;
    try {
        text = TextCodec::decodeCp932(bytes, &fault);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (!text)
        return fail(QStringLiteral("%1: %2 begins no CP932 character").arg(i_rstPath, fault.toString()));
    o_rstText = std::move(*text);
    return 0;
}

QString LastError() {
    return lastError();
}

} // namespace Mdl_AccountDataFile
