/*
 * Makes and reads dated names. Make inserts a fourteen-digit local stamp and an optional number
 * before a path's extension. Parse checks a name against a base name and recovers its stamp and
 * number. TakeFirstFree tries numbers 1 to 100, asking the caller's take function to claim each
 * candidate. Split is the one stem/extension cut that both Make and Parse use, so the names one
 * writes the other reads.
 */
#include "platform/DatedName.h"

#include <QFileInfo>

namespace DatedName {

namespace {

constexpr qsizetype StampLength = 14;
constexpr qsizetype MaxNumberDigits = 9;

bool allDigits(QStringView i_text) {
    for (const QChar c : i_text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

Parts Split(const QString& i_rstFileName) {
    const qsizetype dot = i_rstFileName.lastIndexOf(QLatin1Char('.'));
    // With no dot, the whole name is the stem.
    if (dot < 0) return {i_rstFileName, QString()};
    return {i_rstFileName.left(dot), i_rstFileName.mid(dot)};
}

QString Make(const QString& i_rstPath, const QDateTime& i_dtWhen, int i_inNumber) {
    if (i_rstPath.isEmpty()) return QString();
    // lastIndexOf gives -1 when there is no "/", so nameStart is 0 and the whole path is the file
    // name.
    const qsizetype nameStart = i_rstPath.lastIndexOf(QLatin1Char('/')) + 1;
    const Parts parts = Split(i_rstPath.mid(nameStart));
    QString inserted = i_dtWhen.toString(QStringLiteral("yyyyMMddHHmmss"));
    // Numbers below 2 add nothing, so the first name carries only the stamp.
    if (i_inNumber >= 2) inserted += QStringLiteral("-%1").arg(i_inNumber);
    return i_rstPath.left(nameStart) + parts.Stem + inserted + parts.Extension;
}

std::optional<Stamp> Parse(const QString& i_rstFileName, const QString& i_rstBaseFileName) {
    const Parts base = Split(i_rstBaseFileName);
    // For base "KM.mdb", the name "KM20250401120000-2.mdb" passes both tests and leaves the middle
    // "20250401120000-2".
    if (!i_rstFileName.startsWith(base.Stem) || !i_rstFileName.endsWith(base.Extension)) return std::nullopt;
    const qsizetype middleLength = i_rstFileName.size() - base.Stem.size() - base.Extension.size();
    // This also rejects names too short to hold the stem and the extension without overlap, where
    // middleLength would be negative.
    if (middleLength < StampLength) return std::nullopt;
    const QStringView middle = QStringView(i_rstFileName).sliced(base.Stem.size(), middleLength);
    const QStringView digits = middle.first(StampLength);
    if (!allDigits(digits)) return std::nullopt;
    Stamp stamp{digits.toString(), 1};
    if (middle.size() == StampLength) return stamp;
    // middle is longer than the stamp here, so at(StampLength) exists; a bare trailing "-" leaves
    // number empty and fails.
    const QStringView number = middle.sliced(StampLength + 1);
    // No leading zero and at most nine digits keep toInt within int and make only one spelling
    // valid for each number.
    if (middle.at(StampLength) != u'-' || number.isEmpty() || number.size() > MaxNumberDigits ||
        number.front() == u'0' || !allDigits(number))
        return std::nullopt;
    stamp.Number = number.toInt();
    // "-1" reads as number 1 and is refused.
    return stamp.Number >= 2 ? std::optional<Stamp>(stamp) : std::nullopt;
}

QString TakeFree(const QString& i_rstPath, const QDateTime& i_dtWhen,
                 const std::function<bool(const QString& i_rstName)>& i_obTake) {
    return TakeFirstFree([&](int number) { return Make(i_rstPath, i_dtWhen, number); }, i_obTake);
}

QString TakeFirstFree(const std::function<QString(int i_inNumber)>& i_obNameFor,
                      const std::function<bool(const QString& i_rstName)>& i_obTake) {
    // No one replaces a file a hundred times within one second: the bound only keeps a folder
    // whose names are all taken from holding the caller up.
    constexpr int MaxNumber = 100;
    for (int number = 1; number <= MaxNumber; ++number) {
        const QString name = i_obNameFor(number);
        if (i_obTake(name)) return name;
        // When take failed and nothing, not even a dangling symlink, stands at the name, the
        // failure was no clash, so trying further numbers would not help.
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink()) return QString();
    }
    return QString();
}

bool IsNewer(const Stamp& i_rstA, const Stamp& i_rstB) {
    // Equal-length digit strings compare as the times they stand for.
    return i_rstA.Digits != i_rstB.Digits ? i_rstA.Digits > i_rstB.Digits : i_rstA.Number > i_rstB.Number;
}

} // namespace DatedName
