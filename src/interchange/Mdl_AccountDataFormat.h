#pragma once
// The backup file of data format 2.0, as one table that its writer (Mdl_AccountDataExport)
// and its reader (Mdl_AccountDataImport) share: the header line, the six sections in the
// order they are written with the comment lines before each, and the fields of a record
// line with their kinds. The tree columns Index and Level are not in the file: opening the
// table modules derives them again.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace Mdl_AccountDataFormat {

/// The first line of every backup file (24 characters).
inline const QString Header = QStringLiteral("[HED],QL DATA FORMAT,2.0");

/// How a field is written and what a read field must hold.
enum class FieldKind {
    Key,      ///< quoted braced GUID text of 38 characters; empty for Null
    Text,     ///< quoted; quotes doubled, CR LF written as "<BR>" (and not read back)
    Note,     ///< as Text; the reader turns "<BR>", "<bR>", "<Br>" and "<br>" into CR LF
    Date,     ///< quoted "yyyy/mm/dd"
    DateTime, ///< quoted "yyyy/mm/dd hh:mm:ss" (24-hour clock)
    Flag,     ///< bare "1" for True, "0" for False
    Code,     ///< bare whole number from 0 to 999999; empty for Null
    Amount,   ///< bare plain decimal of a currency amount ("-200", "1234.5"); empty for Null
};

/// True for the kinds written between double quotes.
bool IsQuoted(FieldKind i_Kind);

struct Field {
    QString column;
    FieldKind kind;
    /// Most characters the field may hold when read (Text: blanks stripped; Note: decoded,
    /// blanks stripped; Amount: as written); 0 for no limit of its own.
    int maxLength = 0;
};

struct Section {
    QStringList linesBefore; ///< empty and comment lines written before the tag
    QString tag;             ///< "[PERSON]"
    QString table;           ///< "PersonTable"
    QList<Field> fields;     ///< in the order of the record line
};

/// The six sections in the order they are written: PERSON, NATURALPERSON, ITEM, ACCOUNT,
/// BUDGET, LINE_ITEM.
const QList<Section>& Sections();
/// Index in Sections() of the section whose tag is exactly the line, or -1.
int SectionOfTag(QStringView i_rstLine);

/// True when the text ends as every written file ends, with an empty last line (the text ends
/// with CR LF CR LF).
bool EndsWithEmptyLine(QStringView i_rstText);
/// What the text lacks when it may be a written file cut short at a line end: nullopt when it
/// cannot be one; an empty list when its empty last line is missing; else the tags that a
/// written file holds after the point of the cut. A text that ends with its empty line is such
/// a cut only when its tag lines are, in order, the written tags up to one of the writer's
/// empty lines before a tag (none, or up to "[NATURALPERSON]", "[ITEM]" or "[ACCOUNT]"): the
/// writer puts no empty line after "[BUDGET]" before its last one. So a file of other tools
/// that leaves a section out or orders the sections otherwise is complete.
std::optional<QStringList> MissingAtCut(QStringView i_rstText);
/// True when the text cannot be a written file cut short at a line end (MissingAtCut).
bool IsCompleteText(QStringView i_rstText);
/// Why a file whose last line lacks its line end (also in the middle of a character) is
/// refused, for the user: every written line ends with CR LF, so the file was cut within
/// that line (its number, the header 1), whatever the cut part of the line looks like.
QString CutInLineReason(qsizetype i_inLine);

} // namespace Mdl_AccountDataFormat
