#include "interchange/Mdl_ImportExport.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace Mdl_ImportExport {

namespace {

constexpr qint64 MinimumSize = 24;
constexpr qsizetype HeaderLength = 24;
// A CP932 character takes at most two bytes.
constexpr qint64 HeaderBytes = 2 * HeaderLength;

// Blanks only, as the file's writers pad with blanks and nothing else.
QString trimBlanks(const QString& i_rstText) {
    qsizetype first = 0, last = i_rstText.size();
    while (first < last && i_rstText.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && i_rstText.at(last - 1) == QLatin1Char(' '))
        --last;
    return i_rstText.mid(first, last - first);
}

// The first characters of the bytes as far as they are CP932; the header's bytes may be
// followed by a character that the byte limit cut in two.
QString leadingText(const QByteArray& i_rBytes) {
    TextCodec::Fault fault;
    if (auto text = TextCodec::decodeCp932(i_rBytes, &fault)) return *text;
    if (fault.position <= 0) return QString();
    return TextCodec::decodeCp932(QByteArrayView(i_rBytes).first(fault.position)).value_or(QString());
}

} // namespace

int GetDataFileVersion(const QString& i_rstPath) {
    if (i_rstPath.isEmpty()) return 0;
    const QFileInfo info(i_rstPath);
    if (!info.isFile() || info.size() < MinimumSize) return 0;
    QFile file(i_rstPath);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QString head = leadingText(file.read(HeaderBytes)).left(HeaderLength);

    const QStringList parts = head.split(QLatin1Char(','));
    if (parts.size() < 3) return 0;
    if (trimBlanks(parts[0]) != u"[HED]" || trimBlanks(parts[1]) != u"QL DATA FORMAT") return 0;
    const QString version = trimBlanks(parts[2]);
    if (version == u"1.0") return 1;
    if (version == u"2.0") return 2;
    return 0;
}

} // namespace Mdl_ImportExport
