// A note taller than a page loses no line: its row goes on over the pages it needs, each page
// showing the next whole lines, the item's name and amount once, the frame closed where a
// page cuts it; the preview, the print and the PDF's text show the same lines on the same pages.

#include "PrintedPdf.h"
#include "RenderFixture.h"
#include "support/Prerequisite.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

class ContinuedRowTest : public RenderFixture {};

// A text of the given number of lines of six kana in a note column of 100 pixels (a
// line of six full-width characters of 15 and the inset of half a character fit, seven do
// not); no two of its first 46 lines alike.
QString noteOfLines(int lines) {
    const QString kana =
        u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
        u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"_s;
    QString text;
    for (int i = 0; i < lines * 6; ++i)
        text += kana[i % kana.size()];
    return text;
}

// A table as 会計報告書（簡易） draws one on a canvas of 200 (ten lines of the note): a
// heading, the item with its amount and its note, and a total, framed 2 and ruled 1.
std::shared_ptr<Cls_CellMatrix> itemWithNote(const QString& note) {
    auto m = newMatrix(3, 600, 200);
    m->SetLeftMargin(40);
    m->SetTopMargin(40);
    m->SetColumnWidth(0, 100);
    m->SetColumnWidth(1, 80);
    m->SetColumnWidth(2, 100);
    const int32_t box = m->OpenGridBox(0, 2);
    m->SetGridBoxFrameWidth(box, 2);
    m->SetGridBoxInnerWidth(box, 1);
    m->AddNewRow();
    m->StartGridBox(Value(box));
    m->SetCellText(0, u"項目"_s);
    m->SetCellText(1, u"決算額"_s);
    m->SetCellText(2, u"明細"_s);
    m->AddNewRow();
    for (const int32_t c : {0, 1}) {
        m->SetActiveColumn(c);
        m->SetActiveCellTextTopFlag(true);
    }
    m->SetCellText(0, u"月定献金"_s);
    m->SetCellValue(1, Value(Currency::fromYen(1000)), u"#,##0"_s);
    m->SetActiveColumn(2);
    m->SetActiveCellTextLeftFlag(true);
    m->SetActiveCellTextTopFlag(true);
    m->SetActiveCellTextBottomFlag(true);
    m->SetActiveCellReturnFlag(true);
    m->SetCellText(2, note);
    m->AddNewRow();
    m->SetCellText(0, u"合計"_s);
    m->EndGridBox(Value(box));
    return m;
}

// Where the note row stands on a page: its cells' index in the page cell array, or -1.
int noteRowOn(const CellMatrixCellArray& cells) {
    for (size_t i = 0; i < cells.size(); i += 3)
        if (cells[i + 2].ReturnFlag) return int(i);
    return -1;
}

TEST_F(ContinuedRowTest, EveryLineOfANoteIsShownOnceInThePreviewThePrintAndThePdf) {
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) KM_SKIP_OR_FAIL("poppler-utils missing");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        int lines;
        int32_t pages;
    } cases[] = {
        {"one line", 1, 1},
        // Ten lines fill a page: the row goes whole to the next page.
        {"a page of lines", 10, 3},
        {"three pages of lines", 28, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString note = noteOfLines(c.lines);
        auto m = itemWithNote(note);
        ASSERT_EQ(Mdl_Printer::FitRowHeight(*m), 0);
        ASSERT_EQ(m->PageNum(), c.pages);
        QStringList lines;
        ASSERT_EQ(Mdl_Printer::SplitCellLines(note, 100, true, lines), 0);
        ASSERT_EQ(lines.size(), c.lines);

        const QString pdf = QDir(dir.path()).filePath(QString::fromLatin1(c.name) + u".pdf"_s);
        ASSERT_TRUE(PrintPdf(*m, pdf, *box));
        QStringList previewLines, pdfLines;
        int itemShown = 0;
        for (int32_t p = 0; p < c.pages; ++p) {
            SCOPED_TRACE(p);
            CellMatrixCellArray cells;
            ASSERT_EQ(m->InqPageCellArray(cells, p), 0);
            box->Cls();
            Mdl_Printer::PaintCellArray(cells, m->LeftMargin(), m->TopMargin());
            const QImage page = image();
            // The words of the page's PDF text that are no heading, name, amount or total: the
            // note's lines, one to a line of text.
            QStringList noteOnPdf;
            for (const QString& word :
                 PdfPageText(pdf, p + 1).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts)) {
                if (word == u"月定献金"_s) ++itemShown;
                if (!QStringList{u"項目"_s, u"決算額"_s, u"明細"_s, u"月定献金"_s, u"1,000"_s, u"合計"_s}
                         .contains(word))
                    noteOnPdf << word;
            }
            pdfLines << noteOnPdf;
            const int row = noteRowOn(cells);
            if (row < 0) {
                EXPECT_TRUE(noteOnPdf.isEmpty());
                continue;
            }
            const CellMatrixCell& item = cells[size_t(row)];
            const CellMatrixCell& noteCell = cells[size_t(row) + 2];
            // The lines this part shows in the preview: one to each 20 pixels, from the first
            // not shown above.
            const int first = noteCell.HiddenAbove / 20;
            const int count = std::min(noteCell.Height / 20, int(lines.size()) - first);
            const int left = m->LeftMargin() + noteCell.X, top = m->TopMargin() + noteCell.Y;
            for (int j = 0; j < noteCell.Height / 20; ++j)
                EXPECT_EQ(inkIn(page, QRect(left + 2, top + 20 * j + 3, 96, 13)), j < count) << "line " << j;
            previewLines << lines.mid(first, count);
            EXPECT_EQ(noteOnPdf, lines.mid(first, count));
            // The name and the amount stand once, on the row's first part.
            EXPECT_EQ(inkIn(page, QRect(m->LeftMargin() + 2, top + 2, 96, 16)), item.HiddenAbove == 0);
            EXPECT_EQ(inkIn(page, QRect(m->LeftMargin() + 102, top + 2, 76, 16)), item.HiddenAbove == 0);
            // Where a page cuts the row, the frame closes it (2 pixels) at the page's end and
            // opens it again at the next page's top; elsewhere the row has its rule of 1.
            m->SetActiveRow(1);
            const bool cutBelow = noteCell.HiddenAbove + noteCell.Height < m->ActiveRowHeight();
            const int bottom = top + noteCell.Height;
            EXPECT_EQ(page.pixel(left + 50, top - 1) == BlackPixel, noteCell.HiddenAbove > 0);
            EXPECT_EQ(page.pixel(left + 50, top), BlackPixel);
            EXPECT_EQ(page.pixel(left + 50, top + 1), White);
            EXPECT_EQ(page.pixel(left + 50, bottom - 1) == BlackPixel, cutBelow);
            EXPECT_EQ(page.pixel(left + 50, bottom), BlackPixel);
        }
        EXPECT_EQ(previewLines, lines);
        EXPECT_EQ(pdfLines, lines);
        EXPECT_EQ(itemShown, 1);
    }
}

TEST_F(ContinuedRowTest, ARowThatGoesOnOverPagesIsFittedOnceAndTheSameAgain) {
    auto m = itemWithNote(noteOfLines(28));
    ASSERT_EQ(Mdl_Printer::FitRowHeight(*m), 0);
    m->SetActiveRow(1);
    // 28 lines at a pitch of 20, beginning on a page where a part of a line's height holds the
    // name and the amount.
    EXPECT_EQ(m->ActiveRowHeight(), 560);
    EXPECT_EQ(m->ActiveRowFirstPartHeight(), 20);
    std::vector<CellMatrixCellArray> pages(size_t(m->PageNum()));
    for (size_t p = 0; p < pages.size(); ++p)
        ASSERT_EQ(m->InqPageCellArray(pages[p], int32_t(p)), 0);
    // A preview opened again fits the rows again: nothing moves.
    ASSERT_EQ(Mdl_Printer::FitRowHeight(*m), 0);
    m->SetActiveRow(1);
    EXPECT_EQ(m->ActiveRowHeight(), 560);
    EXPECT_EQ(m->ActiveRowFirstPartHeight(), 20);
    ASSERT_EQ(m->PageNum(), int32_t(pages.size()));
    for (size_t p = 0; p < pages.size(); ++p) {
        CellMatrixCellArray again;
        ASSERT_EQ(m->InqPageCellArray(again, int32_t(p)), 0);
        ASSERT_EQ(again.size(), pages[p].size());
        for (size_t i = 0; i < again.size(); ++i) {
            EXPECT_EQ(again[i].Y, pages[p][i].Y);
            EXPECT_EQ(again[i].Height, pages[p][i].Height);
            EXPECT_EQ(again[i].HiddenAbove, pages[p][i].HiddenAbove);
        }
    }
}

// A page narrower than the report leaves its last columns out: a note there, drawn nowhere,
// keeps no row high, however many lines it has, while the name beside it still gets its lines.
TEST_F(ContinuedRowTest, ARowIsAsHighAsTheCellsThePageDrawsNotAsANoteLeftOut) {
    const struct {
        const char* name;
        int32_t canvasWidth;
        int noteLines;
        int32_t height; // of the note's row
        int32_t pages;
    } cases[] = {
        {"the note on the page: five lines", 600, 5, 100, 1},
        {"exactly as wide as the columns", 280, 5, 100, 1},
        {"the note left out: a line's height", 279, 5, 20, 1},
        {"a note of pages left out: one page", 200, 28, 20, 1},
        {"a note of pages shown: over pages", 280, 28, 560, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = itemWithNote(noteOfLines(c.noteLines));
        m->SetCanvasSize(c.canvasWidth, 200);
        ASSERT_EQ(Mdl_Printer::FitRowHeight(*m), 0);
        m->SetActiveRow(1);
        EXPECT_EQ(m->ActiveRowHeight(), c.height);
        EXPECT_EQ(m->PageNum(), c.pages);
    }
    // A name too long for its column wraps on the page and its row grows for it, the note
    // left out.
    auto m = itemWithNote(noteOfLines(28));
    m->SetActiveRow(1);
    m->SetActiveColumn(0);
    m->SetActiveCellReturnFlag(true);
    m->SetCellText(0, noteOfLines(3).left(15));
    m->SetCanvasSize(200, 200);
    ASSERT_EQ(Mdl_Printer::FitRowHeight(*m), 0);
    m->SetActiveRow(1);
    EXPECT_EQ(m->ActiveRowHeight(), 60) << "three lines of the name";
}

} // namespace
