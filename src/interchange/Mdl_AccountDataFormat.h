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
/// The tags of the sections that no line of the text is, in the order they are written; empty
/// when each of the six tags is a line of the text, in whatever order and however often.
QStringList MissingTags(QStringView i_rstText);
/// True when the text ends with its empty last line and holds the tag line of each of the six
/// sections. Every text the writer makes is complete and no cut of it at a line end is: the
/// writer's empty lines before its last one all come before "[LINE_ITEM]", its last tag.
bool IsCompleteText(QStringView i_rstText);

} // namespace Mdl_AccountDataFormat
