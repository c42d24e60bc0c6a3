#pragma once
// The text a PDF gives for the characters drawn in it. Qt's PDF output writes each embedded
// font's ToUnicode map from the font's own reverse mapping: where several characters share
// one glyph it names one of them, and in the Japanese fonts a Kangxi radical shares its glyph
// with its ideograph ("⽉" U+2F49 and "月" U+6708), so a report's text would read, search and
// copy as radicals. The reports know which characters they drew: a map entry that names a
// character not drawn is made to name the drawn character whose glyph it shares, as the fonts
// tell (a radical of the supplement "⻑" for "長", "‧" for "・"), or else the drawn character
// that is its compatibility form (NFKC). An entry naming a character that was drawn stays,
// unless the common character of its glyph was drawn too: a map names one character a glyph,
// and a radical in one note ("⽉") must not turn every "月" of the file into itself, so the
// common character wins.
//
// The document's information (its title is the report's name) is read as Qt wrote it too: a
// byte of a title's UTF-16 that is a carriage return stands bare in its string, and a reader
// takes it for a line feed (納 would read as 紊), so it is escaped.
//
// The file is corrected by an incremental update appended to its end (the corrected maps and
// information, a cross-reference section for them and a trailer pointing back to the one
// before), so that every byte Qt wrote keeps its place; the new trailer keeps the file's /Info
// and /ID. Only what Qt writes is read: uncompressed CMap streams and a plain information
// dictionary reached through the file's one cross-reference table; anything else, an
// encrypted file among them, is left alone.
// All functions are to be called from the main thread only.

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace PdfTextMap {

/// The character drawn with the glyph of the given one in the fonts drawn with, if any.
using SameGlyph = std::function<std::optional<char32_t>(char32_t)>;

/// The ToUnicode CMap with its entries corrected for the characters drawn; empty when no
/// entry changes or the map is not one this reads.
QByteArray CorrectedCMap(QByteArrayView i_cmap, const QSet<char32_t>& i_rDrawn,
                         const SameGlyph& i_sameGlyph = {});

/// Corrects the ToUnicode maps and the information of the PDF file at the path. True when the file needed no
/// change or holds the corrected maps; false when the update could not be written whole
/// (the file is then to be thrown away).
bool CorrectFile(const QString& i_rstPath, const QSet<char32_t>& i_rDrawn, const SameGlyph& i_sameGlyph = {});

/// True when of two characters drawn with one glyph, i_c is the rarer form that a text map
/// does not name: a radical beside its ideograph, a compatibility form beside another.
bool IsRarerForm(char32_t i_c, char32_t i_other);

/// The characters of a text, for the set of characters drawn.
void AddCharacters(QStringView i_text, QSet<char32_t>& io_rDrawn);

} // namespace PdfTextMap
