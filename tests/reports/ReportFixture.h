#pragma once
// A database for the report builders: the shared connection points at it, and the
// fiscal-year cache is filled from it by Sync(). Cells of a built page are read back
// as the texts they show.

#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"
#include "platform/Format.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/PageOnSheet.h"
#include "support/QStringPrinting.h"
#include "support/TableModulesFixture.h"

#include <gtest/gtest.h>
#include <QSize>

#include <set>

inline DateTime D(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime::fromDate(QDate(y, m, d), h, mi, s);
}
inline Value Yen(int64_t yen) {
    return Value(Currency::fromYen(yen));
}

class ReportFixture : public TableModulesFixture {
protected:
    void SetUp() override { Mdl_Main::Connection() = db.connection(); }
    void TearDown() override {
        TableModulesFixture::TearDown();
        Mdl_Main::Connection().reset();
    }
    /// Opens the modules the cache reads and refreshes it.
    void Sync() {
        ASSERT_EQ(MdlTbl_Account::Open(db.connection()), 0);
        ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
        ASSERT_EQ(MdlTbl_Person::Open(db.connection()), 0);
        ASSERT_EQ(Mdl_TableInfoCache::Sync(), 0);
    }
    /// Every cell of the page model, merges folded into their anchors.
    static CellMatrixCellArray Cells(const Cls_CellMatrix& cm) {
        CellMatrixCellArray cells;
        EXPECT_EQ(cm.InqPageCellArray(cells, -1), 0);
        return cells;
    }
    static const CellMatrixCell& At(const CellMatrixCellArray& cells, const Cls_CellMatrix& cm, int row,
                                    int column) {
        return cells.at(size_t(row) * size_t(cm.ColumnNum()) + size_t(column));
    }
    /// The text a cell shows: its value through its pattern.
    static QString Text(const CellMatrixCellArray& cells, const Cls_CellMatrix& cm, int row, int column) {
        const CellMatrixCell& c = At(cells, cm, row, column);
        return Format(c.Value, c.Format);
    }
    /// Lays the report out as the preview does for paper of this size (display pixels): its
    /// canvas is the page less the report's margins on both sides, the page being the paper
    /// or the larger page of its proportions that holds the report's columns.
    static void LayOutFor(Cls_CellMatrix& cm, const QSize& paper) {
        const QSize page =
            PageOnSheet::PageForReport(paper, QPoint(cm.LeftMargin(), cm.TopMargin()), cm.ColumnsWidth());
        cm.SetCanvasSize(page.width() - 2 * cm.LeftMargin(), page.height() - 2 * cm.TopMargin());
    }
    /// The columns a preview on paper of this size leaves out, by their names.
    static QStringList ColumnsPastPaper(Cls_CellMatrix& cm, const QSize& paper) {
        LayOutFor(cm, paper);
        return cm.ColumnsPastCanvas();
    }
    /// Every text the preview's pages show together, or else every text of the report (what
    /// the files hold).
    static std::set<QString> Texts(const Cls_CellMatrix& cm, bool pages) {
        std::set<QString> texts;
        CellMatrixCellArray cells;
        // Page -1 is all rows.
        for (int p = pages ? 0 : -1; p < (pages ? cm.PageNum() : 0); ++p) {
            EXPECT_EQ(cm.InqPageCellArray(cells, p), 0) << "page " << p;
            for (const CellMatrixCell& cell : cells)
                if (!cell.Value.isNull() && !cell.Value.isEmpty())
                    texts.insert(Format(cell.Value, cell.Format));
        }
        return texts;
    }
    /// On every paper from A4 down to A6, upright and across, the preview's pages show every
    /// text of every column, and it tells of no column left out.
    static void ExpectEveryColumnOnEveryPaper(Cls_CellMatrix& cm) {
        const std::set<QString> all = Texts(cm, false);
        const struct {
            const char* name;
            QSize paper;
        } papers[] = {
            {"A4", QSize(794, 1123)},       {"A4 across", QSize(1123, 794)}, {"A5", QSize(559, 794)},
            {"A5 across", QSize(794, 559)}, {"A6", QSize(397, 559)},
        };
        for (const auto& p : papers) {
            SCOPED_TRACE(p.name);
            EXPECT_EQ(ColumnsPastPaper(cm, p.paper), QStringList());
            EXPECT_EQ(Texts(cm, true), all);
        }
    }
    /// A postcard (100 x 148 mm) upright, and across, in display pixels: narrower than half of
    /// the reports' A4 layouts.
    static QSize Postcard() { return QSize(378, 559); }
    static QSize PostcardAcross() { return QSize(559, 378); }
    /// What the preview's pages leave out on paper of this size, as its notice names it; and
    /// nothing goes unnamed: every text of the report is on the pages, is named itself, or
    /// stands in a table's cell (one with a line) of a column past the canvas, which the notice
    /// then names.
    static QStringList LeftOutOn(Cls_CellMatrix& cm, const QSize& paper) {
        const QStringList named = ColumnsPastPaper(cm, paper);
        const std::set<QString> shown = Texts(cm, true);
        const int32_t kept = cm.ColumnsWithinCanvas();
        const CellMatrixCellArray cells = Cells(cm);
        std::set<QString> inLeftOutTables;
        for (size_t i = 0; i < cells.size(); ++i) {
            const CellMatrixCell& cell = cells[i];
            const bool framed = cell.LeftLineWidth > 0 || cell.RightLineWidth > 0 || cell.TopLineWidth > 0 ||
                                cell.BottomLineWidth > 0;
            if (int32_t(i % size_t(cm.ColumnNum())) >= kept && framed)
                inLeftOutTables.insert(Format(cell.Value, cell.Format));
        }
        for (const QString& text : Texts(cm, false)) {
            const bool inTable = inLeftOutTables.count(text) > 0 && !named.isEmpty();
            EXPECT_TRUE(shown.count(text) > 0 || named.contains(text) || inTable)
                << text.toStdString() << " leaves the page unnamed";
        }
        return named;
    }
    /// The shown texts of one row, columns joined with "|".
    static QString Row(const CellMatrixCellArray& cells, const Cls_CellMatrix& cm, int row) {
        QStringList parts;
        for (int c = 0; c < cm.ColumnNum(); ++c)
            parts << Text(cells, cm, row, c);
        return parts.join(u'|');
    }
};
