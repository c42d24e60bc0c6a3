// A PDF's text map names the characters a report drew: an entry Qt wrote as a Kangxi radical
// or a compatibility ideograph that shares its glyph with the ideograph drawn is made to
// name the ideograph; an entry whose character was itself drawn stays, unless its ideograph
// was drawn too. A bare carriage return in the document's information is escaped. The update
// keeps the file's trailer and leaves an encrypted file alone.

#include "reportoutput/PdfTextMap.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A ToUnicode CMap as Qt writes it, around the given blocks.
QByteArray cmapWith(const QByteArray& blocks) {
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
           "endcodespacerange\n" +
           blocks + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

QSet<char32_t> charactersOf(const QString& text) {
    QSet<char32_t> drawn;
    PdfTextMap::AddCharacters(text, drawn);
    return drawn;
}

TEST(PdfTextMapTest, EntriesNameTheCharactersDrawn) {
    const QByteArray qtArray = "2 beginbfrange\n<0000> <0000> <0000>\n"
                               "<0001> <0004> [<2F49> <5B9A> <732E> <2FA6> ]\nendbfrange\n";
    const QByteArray fixedArray = "5 beginbfchar\n<0000> <0000>\n<0001> <6708>\n<0002> <5B9A>\n"
                                  "<0003> <732E>\n<0004> <91D1>\nendbfchar\n";
    const struct {
        const char* name;
        QByteArray blocks;
        QString drawn;
        QByteArray expected; // empty: the map stays as it is
    } cases[] = {
        {"radicals Qt wrote for 月定献金", qtArray, u"月定献金"_s, fixedArray},
        {"a radical that was drawn itself stays", qtArray, u"⽉定献金"_s,
         "5 beginbfchar\n<0000> <0000>\n<0001> <2F49>\n<0002> <5B9A>\n<0003> <732E>\n<0004> <91D1>\n"
         "endbfchar\n"},
        // A map names one character a glyph: the common one, so that a radical in one note
        // does not turn every ideograph of the file into itself.
        {"radical and ideograph both drawn: the ideograph wins", qtArray, u"⽉⾦月金"_s, fixedArray},
        {"an ideograph not drawn is not guessed", qtArray, u"定献"_s, {}},
        {"a counting range", "1 beginbfrange\n<0005> <0006> <2F49>\nendbfrange\n", u"月木"_s,
         "2 beginbfchar\n<0005> <6708>\n<0006> <6728>\nendbfchar\n"},
        {"single entries", "2 beginbfchar\n<0007> <2F26>\n<0008> <0041>\nendbfchar\n", u"子A"_s,
         "2 beginbfchar\n<0007> <5B50>\n<0008> <0041>\nendbfchar\n"},
        {"a compatibility ideograph", "1 beginbfchar\n<0009> <F900>\nendbfchar\n", u"豈"_s,
         "1 beginbfchar\n<0009> <8C48>\nendbfchar\n"},
        {"a compatibility ideograph beyond the BMP", "1 beginbfchar\n<000A> <D87EDC00>\nendbfchar\n", u"丽"_s,
         "1 beginbfchar\n<000A> <4E3D>\nendbfchar\n"},
        {"full-width forms that were drawn",
         "1 beginbfrange\n<000B> <000C> [<FF11> <FF0C> ]\nendbfrange\n",
         u"１，1,"_s,
         {}},
        {"a map this does not read", "1 beginbfrange\n<0001> <0002> [<2F49> \nendbfrange\n", u"月"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray corrected = PdfTextMap::CorrectedCMap(cmapWith(c.blocks), charactersOf(c.drawn));
        if (c.expected.isEmpty() || c.expected == c.blocks)
            EXPECT_TRUE(corrected.isEmpty()) << corrected.toStdString();
        else
            EXPECT_EQ(corrected.toStdString(), cmapWith(c.expected).toStdString());
    }
}

TEST(PdfTextMapTest, AnEntryNamesTheDrawnCharacterThatSharesItsGlyph) {
    // As the fonts tell: "⻑" U+2ED1 and "長" share a glyph, "‧" U+2027 and "・", neither by NFKC.
    const PdfTextMap::SameGlyph sameGlyph = [](char32_t named) -> std::optional<char32_t> {
        if (named == U'\u2ED1') return U'長';
        if (named == U'\u2027') return U'・';
        return std::nullopt;
    };
    const QByteArray blocks = "1 beginbfrange\n<0001> <0003> [<2ED1> <2027> <2F49> ]\nendbfrange\n";
    const struct {
        const char* name;
        QString drawn;
        QByteArray expected; // empty: the map stays as it is
    } cases[] = {
        {"the glyphs' characters drawn", u"長・月"_s,
         "3 beginbfchar\n<0001> <9577>\n<0002> <30FB>\n<0003> <6708>\nendbfchar\n"},
        {"the named characters drawn themselves", u"⻑‧⽉"_s, {}},
        {"a glyph's character not drawn", u"長"_s,
         "3 beginbfchar\n<0001> <9577>\n<0002> <2027>\n<0003> <2F49>\nendbfchar\n"},
        {"radicals and their ideographs both drawn", u"⻑長‧⽉月"_s,
         "3 beginbfchar\n<0001> <9577>\n<0002> <2027>\n<0003> <6708>\nendbfchar\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray corrected =
            PdfTextMap::CorrectedCMap(cmapWith(blocks), charactersOf(c.drawn), sameGlyph);
        if (c.expected.isEmpty())
            EXPECT_TRUE(corrected.isEmpty()) << corrected.toStdString();
        else
            EXPECT_EQ(corrected.toStdString(), cmapWith(c.expected).toStdString());
    }
}

TEST(PdfTextMapTest, ManyEntriesStandInBlocksOfAHundred) {
    const QByteArray corrected = PdfTextMap::CorrectedCMap(
        cmapWith("1 beginbfrange\n<0000> <00F9> <2F49>\nendbfrange\n"), charactersOf(u"月"_s));
    EXPECT_EQ(corrected.count("100 beginbfchar\n"), 2);
    EXPECT_EQ(corrected.count("50 beginbfchar\n"), 1);
    EXPECT_EQ(corrected.count("endbfchar\n"), 3);
    EXPECT_TRUE(corrected.contains("endbfchar\nendcmap\n"));
    EXPECT_TRUE(corrected.contains("<0000> <6708>\n<0001> <2F4A>\n"));
}

// A PDF as Qt writes one, reduced to what the correction reads: a catalog, a font whose
// ToUnicode map names the radical "⽉" for the glyph 0001, the document's information, one
// cross-reference table, and a trailer with the given keys after /Size and /Root.
QByteArray pdfWith(const QByteArray& trailerKeys, const QByteArray& information = "<< /Producer (KM) >>") {
    const QByteArray cmap = cmapWith("1 beginbfchar\n<0001> <2F49>\nendbfchar\n");
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
        "<< /Type /Font /Subtype /Type0 /ToUnicode 4 0 R >>",
        "<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream",
        information,
    };
    QByteArray file = "%PDF-1.4\n";
    QByteArray table = "xref\n0 6\n0000000000 65535 f \n";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        table += QByteArray::number(file.size()).rightJustified(10, '0') + " 00000 n \n";
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const QByteArray start = QByteArray::number(file.size());
    return file + table + "trailer\n<<\n/Size 6\n/Root 1 0 R\n" + trailerKeys + ">>\nstartxref\n" + start +
           "\n%%EOF\n";
}

// The keys of the last trailer of a file.
QByteArray lastTrailer(const QByteArray& file) {
    const qsizetype start = file.lastIndexOf("trailer");
    return file.sliced(start, file.indexOf(">>", start) - start);
}

TEST(PdfTextMapTest, TheUpdateKeepsTheFilesInformationAndIdentifierAndLeavesAnEncryptedFileAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"report.pdf"_s);
    const struct {
        const char* name;
        QByteArray trailerKeys;
        bool updated;
    } cases[] = {
        {"information and identifier", "/Info 5 0 R\n/ID [ <0A1B> <0A1B> ]\n", true},
        {"identifier alone", "/ID [<0A1B><2C3D>]\n", true},
        {"neither", "", true},
        {"encrypted", "/Info 5 0 R\n/Encrypt 5 0 R\n/ID [<0A1B><2C3D>]\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray original = pdfWith(c.trailerKeys);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(original), original.size());
        }
        ASSERT_TRUE(PdfTextMap::CorrectFile(path, charactersOf(u"月"_s)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray corrected = file.readAll();
        if (!c.updated) {
            EXPECT_EQ(corrected, original);
            continue;
        }
        ASSERT_TRUE(corrected.startsWith(original));
        EXPECT_TRUE(corrected.contains("<0001> <6708>"));
        const QByteArray trailer = lastTrailer(corrected);
        for (const QByteArray& key : {QByteArray("/Info"), QByteArray("/ID")}) {
            const qsizetype at = c.trailerKeys.indexOf(key + ' ');
            if (at < 0) {
                EXPECT_FALSE(trailer.contains(key + ' ')) << trailer.toStdString();
                continue;
            }
            const QByteArray line = c.trailerKeys.sliced(at, c.trailerKeys.indexOf('\n', at) - at);
            EXPECT_TRUE(trailer.contains(line)) << trailer.toStdString();
        }
        EXPECT_TRUE(trailer.contains("/Prev " + QByteArray::number(original.indexOf("xref\n"))));
    }
}

} // namespace

namespace pdf_text_map_test {

// The bytes of a literal, zero bytes among them.
template <size_t N> QByteArray bytesOf(const char (&i_text)[N]) {
    return QByteArray(i_text, qsizetype(N - 1));
}

TEST(PdfTextMapTest, ABareCarriageReturnInTheDocumentsInformationIsEscaped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"report.pdf"_s);
    // Titles as Qt writes them: UTF-16 bytes in a literal string, parentheses and backslashes
    // escaped. 出納帳 is 51FA 7D0D 5E33; 会員名簿 holds 540D.
    const struct {
        const char* name;
        QByteArray information;
        QByteArray expected; // "" when the information stays as it is
    } cases[] = {
        {"出納帳", bytesOf("<< /Title (\xFE\xFF\x51\xFA\x7D\x0D\x5E\x33)\n/Producer (KM) >>"),
         bytesOf("<< /Title (\xFE\xFF\x51\xFA\x7D\\r\x5E\x33)\n/Producer (KM) >>")},
        {"名 beside escaped parentheses and a nested one",
         bytesOf("<< /Title (\xFE\xFF\x00\\(\x54\x0D\x00\\)) /Subject (a (b\r) c) >>"),
         bytesOf("<< /Title (\xFE\xFF\x00\\(\x54\\r\x00\\)) /Subject (a (b\\r) c) >>")},
        {"no carriage return", "<< /Title (\xFE\xFF\x52\x4D) /Producer (KM) >>", ""},
        {"a hex string", "<< /Title <FEFF7D0D> >>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray original = pdfWith("/Info 5 0 R\n", c.information);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(original), original.size());
        }
        ASSERT_TRUE(PdfTextMap::CorrectFile(path, charactersOf(u"月"_s)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray corrected = file.readAll();
        ASSERT_TRUE(corrected.startsWith(original));
        const QByteArray update = corrected.sliced(original.size());
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(update.contains("5 0 obj")) << update.toStdString();
            continue;
        }
        const qsizetype object = update.indexOf("5 0 obj\n" + c.expected + "\nendobj\n");
        ASSERT_GE(object, 0) << update.toStdString();
        // The new cross-reference section names it, and the trailer still the same object.
        const QByteArray offset = QByteArray::number(original.size() + object).rightJustified(10, '0');
        EXPECT_TRUE(update.contains("5 1\n" + offset + " 00000 n \n")) << update.toStdString();
        EXPECT_TRUE(lastTrailer(corrected).contains("/Info 5 0 R"));
    }
}

} // namespace pdf_text_map_test
