/*
 * Describes the backup file's layout and checks a read text for a cut between sections. Sections()
 * holds, in file order, each table's section: the lines written before its tag, the tag, the table
 * name and its fields with their kind and size limit. IsQuoted tells which kinds are written
 * inside double quotes. MissingAtCut and IsCompleteText scan a whole text's lines for tags and use
 * that section order to find where it stops.
 */
#include "interchange/Mdl_AccountDataFormat.h"

#include <QHash>

namespace Mdl_AccountDataFormat {

namespace {

// What a read field may hold is what its column holds, so that every row the program can
// store comes back from its own backup.
constexpr int NameSize = 255;
constexpr int PostcodeSize = 8;
constexpr int NoteSize = 65535;
// The longest plain text of a currency amount: "-922337203685477.5807".
constexpr int BalanceLength = 21;

Field key(const char16_t* column) {
    return {QString::fromUtf16(column), FieldKind::Key, 0};
}
Field text(const char16_t* column, int size) {
    return {QString::fromUtf16(column), FieldKind::Text, size};
}
Field note() {
    return {QStringLiteral("Note"), FieldKind::Note, NoteSize};
}
Field date(const char16_t* column) {
    return {QString::fromUtf16(column), FieldKind::Date, 0};
}
Field dateTime(const char16_t* column) {
    return {QString::fromUtf16(column), FieldKind::DateTime, 0};
}
Field flag(const char16_t* column) {
    return {QString::fromUtf16(column), FieldKind::Flag, 0};
}
Field amount(const char16_t* column, int length = 0) {
    return {QString::fromUtf16(column), FieldKind::Amount, length};
}

} // namespace

// Flag, Code and Amount fields are written bare; every other kind, keys and dates included, goes
// inside double quotes.
bool IsQuoted(FieldKind i_Kind) {
    switch (i_Kind) {
    case FieldKind::Flag:
    case FieldKind::Code:
    case FieldKind::Amount:
        return false;
    default:
        return true;
    }
}

const QList<Section>& Sections() {
    // Built once, on the first call, as a function-local static. Its order is the order the
    // sections are written, and MissingAtCut expects the i-th tag found to be the i-th entry.
    static const QList<Section> sections{
        {{QString(), QStringLiteral("'会員情報"), QStringLiteral("'")},
         QStringLiteral("[PERSON]"),
         QStringLiteral("PersonTable"),
         {key(u"Guid"), key(u"ParentGuid"), text(u"Name", NameSize), text(u"Pronunciation", NameSize),
          text(u"Postcode", PostcodeSize), text(u"Address", NameSize), text(u"Tel", NameSize),
          date(u"Birthday"), date(u"ExtinctionDay"), flag(u"NaturalFlag"), note()}},
        {{},
         QStringLiteral("[NATURALPERSON]"),
         QStringLiteral("NaturalPersonTable"),
         {key(u"Guid"), text(u"Mail", NameSize), date(u"BaptismalDay"), text(u"BaptismalPlace", NameSize)}},
        {{QString(), QStringLiteral("'科目情報"), QStringLiteral("'")},
         QStringLiteral("[ITEM]"),
         QStringLiteral("ItemTable"),
         {key(u"Guid"), key(u"ParentGuid"), text(u"Name", NameSize),
          Field{QStringLiteral("Code"), FieldKind::Code, 0}, flag(u"InsideFlag"), flag(u"OrdinaryFlag"),
          flag(u"PayFlag"), flag(u"RecordableFlag"), flag(u"OpponentFlag"), flag(u"MonthlyFlag"), note()}},
        {{QString(), QStringLiteral("'会計データ"), QStringLiteral("'")},
         QStringLiteral("[ACCOUNT]"),
         QStringLiteral("AccountTable"),
         {key(u"Guid"), text(u"Name", NameSize), flag(u"BankFlag"), date(u"StartDate"),
          amount(u"Balance", BalanceLength), note()}},
        {{QString()},
         QStringLiteral("[BUDGET]"),
         QStringLiteral("BudgetTable"),
         {key(u"Guid"), key(u"ItemGuid"), amount(u"Income"), amount(u"Expenditure"), note()}},
        {{},
         QStringLiteral("[LINE_ITEM]"),
         QStringLiteral("LineItemTable"),
         {key(u"Guid"), dateTime(u"TransactDate"), dateTime(u"EntryDate"), key(u"AccountGuid"),
          key(u"ItemGuid"), key(u"OpponentGuid"), flag(u"InsideFlag"), amount(u"Income"),
          amount(u"Expenditure"), date(u"TargetDate"), note()}},
    };
    return sections;
}

// Compares the whole line, so a tag with anything around it, such as a trailing space, gives -1.
int SectionOfTag(QStringView i_rstLine) {
    const QList<Section>& sections = Sections();
    for (int i = 0; i < sections.size(); ++i)
        if (i_rstLine == sections[i].tag) return i;
    return -1;
}

bool EndsWithEmptyLine(QStringView i_rstText) {
    return i_rstText.endsWith(u"\r\n\r\n");
}

// An empty list when the text does not end in CR LF CR LF. It gives nullopt when the tags are out
// of order, when every section was reached, or when the next section is written with no empty line
// before its tag. Otherwise it lists the tags still to come. For example, a text whose last tag is
// [NATURALPERSON] gives tagsRead 2, and [ITEM] has an empty line before it, so the result is
// [ITEM], [ACCOUNT], [BUDGET] and [LINE_ITEM].
std::optional<QStringList> MissingAtCut(QStringView i_rstText) {
    if (!EndsWithEmptyLine(i_rstText)) return QStringList();
    const QList<Section>& sections = Sections();
    // Record lines hold no CR LF (the writer encodes line breaks), so every line found
    // between two of them is a line of the file. The header is never a tag.
    qsizetype tagsRead = 0;
    bool writtenOrder = true;
    // The scan stops at the first tag out of order. For the last line, end is the text's size, so
    // start passes it and the loop ends.
    for (qsizetype start = 0; start < i_rstText.size() && writtenOrder;) {
        qsizetype end = i_rstText.indexOf(u"\r\n", start);
        if (end < 0) end = i_rstText.size();
        // Only lines that begin with '[' are compared with the tags; record lines begin with a
        // quote or a digit.
        if (i_rstText.at(start) == u'[') {
            const int section = SectionOfTag(i_rstText.sliced(start, end - start));
            if (section >= 0) writtenOrder = section == tagsRead++;
        }
        start = end + 2;
    }
    // A cut at an empty line that the writer puts before the next section's tag.
    if (!writtenOrder || tagsRead >= sections.size() || !sections[tagsRead].linesBefore.contains(QString()))
        return std::nullopt;
    QStringList missing;
    for (qsizetype i = tagsRead; i < sections.size(); ++i)
        missing << sections[i].tag;
    return missing;
}

// True only for nullopt. A text that does not end in an empty line gives an empty list, so it
// counts as not complete.
bool IsCompleteText(QStringView i_rstText) {
    return !MissingAtCut(i_rstText);
}

QString CutInLineReason(qsizetype i_inLine) {
    return QStringLiteral("ファイルが途中で切れています（%1行目が行の途中で終わっています）。").arg(i_inLine);
}

} // namespace Mdl_AccountDataFormat
