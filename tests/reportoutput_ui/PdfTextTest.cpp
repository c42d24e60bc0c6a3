// The text of a printed PDF reads as the report drew it: where a note drew a radical that
// shares its glyph with an ideograph the report also drew, the ideograph is what the file's
// text names, so that a search for 月定献金 finds it; and the update that corrects the text
// keeps the identifier a PDF/A file carries.

#include "PrintedPdf.h"
#include "RenderFixture.h"
#include "reportoutput/PdfTextMap.h"
#include "support/Prerequisite.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

class PdfTextTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

// A one-column report of the given cells, one to a row.
std::shared_ptr<Cls_CellMatrix> reportOf(const QStringList& cells) {
    auto m = newMatrix(1, 600, 900);
    m->SetColumnWidth(0, 300);
    for (const QString& text : cells) {
        m->AddNewRow();
        m->SetCellText(0, text);
    }
    return m;
}

TEST_F(PdfTextTest, AGlyphDrawnAsARadicalAndAsItsIdeographReadsAsTheIdeograph) {
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) KM_SKIP_OR_FAIL("poppler-utils missing");
    const struct {
        const char* name;
        QStringList drawn;
        QStringList read; // the words of the PDF's text, in order
    } cases[] = {
        {"the ideograph alone", {u"月定献金"_s}, {u"月定献金"_s}},
        // A map names one character a glyph: the common one.
        {"a note with the radical beside the ideograph",
         {u"月定献金"_s, u"「⽉例会」"_s},
         {u"月定献金"_s, u"「月例会」"_s}},
        {"the radical alone", {u"「⽉例会」"_s}, {u"「⽉例会」"_s}},
        {"a radical of the supplement beside its ideograph",
         {u"長老会"_s, u"「⻑」"_s},
         {u"長老会"_s, u"「長」"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = QDir(dir.path()).filePath(QString::fromLatin1(c.name) + u".pdf"_s);
        ASSERT_TRUE(PrintPdf(*reportOf(c.drawn), pdf, *box));
        EXPECT_EQ(PdfPageText(pdf, 1).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts), c.read);
    }
}

// A PDF/A file as Qt writes one, of the given text: its trailer carries the file's identifier.
QByteArray pdfAOf(const QString& path, const QString& text) {
    {
        QPdfWriter writer(path);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        QPainter painter(&writer);
        painter.setFont(QFont(u"Noto Sans CJK JP"_s, 11));
        painter.drawText(QPointF(100, 200), text);
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of a key in the file's last trailer, as written there.
QByteArray lastTrailerValue(const QByteArray& file, const QByteArray& key) {
    const qsizetype trailer = file.lastIndexOf("trailer");
    const qsizetype end = file.indexOf(">>", trailer);
    const qsizetype at = file.indexOf(key + ' ', trailer);
    if (trailer < 0 || at < 0 || at > end) return {};
    qsizetype stop = at + key.size() + 1;
    while (stop < end && file[stop] != '/' && file[stop] != '\n')
        ++stop;
    return file.sliced(at + key.size() + 1, stop - at - key.size() - 1).trimmed();
}

TEST_F(PdfTextTest, TheCorrectedFileKeepsItsIdentifier) {
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) KM_SKIP_OR_FAIL("poppler-utils missing");
    const QString path = QDir(dir.path()).filePath(u"pdfa.pdf"_s);
    const QByteArray written = pdfAOf(path, u"月定献金"_s);
    const QByteArray id = lastTrailerValue(written, "/ID");
    ASSERT_FALSE(id.isEmpty()) << "Qt writes an identifier into a PDF/A file";
    QSet<char32_t> drawn;
    PdfTextMap::AddCharacters(u"月定献金"_s, drawn);
    ASSERT_TRUE(PdfTextMap::CorrectFile(path, drawn));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray corrected = file.readAll();
    ASSERT_GT(corrected.size(), written.size()) << "the maps named the radicals and were corrected";
    EXPECT_TRUE(corrected.startsWith(written));
    EXPECT_EQ(lastTrailerValue(corrected, "/ID"), id);
    EXPECT_EQ(lastTrailerValue(corrected, "/Info"), lastTrailerValue(written, "/Info"));
    EXPECT_TRUE(PdfOutputFile::IsCompletePdf(path));
    EXPECT_EQ(PdfPageText(path, 1).trimmed(), u"月定献金"_s);
}

} // namespace
