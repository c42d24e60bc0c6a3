#pragma once
// The dated name under which a replaced file stays beside its successor: the file's name with
// the local date and time "yyyyMMddHHmmss" inserted before its extension, and "-2", "-3", ...
// after the stamp for a second, third file dated in the same second ("KM.mdb" ->
// "KM20250401120000.mdb", "KM20250401120000-2.mdb"). The extension is the file name's text
// from its last "." on, wherever that stands, so ".mdb" splits into "" and ".mdb"; a name
// without "." has none. One rule for every maker and reader of such names.

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace DatedName {

/// A file name cut before its extension.
struct Parts {
    QString Stem;
    /// From the last "." on; "" for a name without one.
    QString Extension;
};
/// The file name (no folder) cut at its last ".".
Parts Split(const QString& i_rstFileName);

/// The path with the stamp of the time (and "-number" for a number of 2 or more) inserted
/// before the extension of its file name; a "." in a folder's name is no extension. "" for an
/// empty path.
QString Make(const QString& i_rstPath, const QDateTime& i_dtWhen, int i_inNumber = 1);

/// What a dated name holds.
struct Stamp {
    /// The fourteen digits, as they stand.
    QString Digits;
    /// 1 for a name without "-number".
    int Number = 1;
};
/// The stamp and number when the file name is a dated name of the base file name (both
/// without a folder): the base's stem, fourteen digits, optionally "-" and a number of 2 or
/// more written without leading zeros (nine digits at most), then the base's extension;
/// nullopt for any other name. Make() never writes "-1": a file so named is no dated name.
std::optional<Stamp> Parse(const QString& i_rstFileName, const QString& i_rstBaseFileName);

/// Gives a file the first free dated name of the path for the time: tries the plain name,
/// then "-2", "-3", ... (up to 100), each with `take`, which makes the file under that name
/// and answers false, leaving nothing, when it cannot. A name that a file has already is
/// passed over. The name taken, or "" when `take` failed for another reason or every number
/// was taken.
QString TakeFree(const QString& i_rstPath, const QDateTime& i_dtWhen,
                 const std::function<bool(const QString& i_rstName)>& i_obTake);

/// The same for names made by `nameFor` from the number (1 for the plain name): for a file
/// whose stamp stands elsewhere in its name.
QString TakeFirstFree(const std::function<QString(int i_inNumber)>& i_obNameFor,
                      const std::function<bool(const QString& i_rstName)>& i_obTake);

/// Orders dated names newest first: the later stamp, then the higher number.
bool IsNewer(const Stamp& i_rstA, const Stamp& i_rstB);

} // namespace DatedName
