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
#include "support/TableModulesFixture.h"

#include <gtest/gtest.h>

// Failures print texts readably.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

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
    /// The columns a preview on paper of this width (display pixels) leaves out, by their
    /// headings: the canvas is the paper less the report's margins on both sides.
    static QStringList ColumnsPastPaper(Cls_CellMatrix& cm, int paperWidth) {
        cm.SetCanvasSize(paperWidth - 2 * cm.LeftMargin(), 1123 - 2 * cm.TopMargin());
        return cm.ColumnsPastCanvas();
    }
    /// The shown texts of one row, columns joined with "|".
    static QString Row(const CellMatrixCellArray& cells, const Cls_CellMatrix& cm, int row) {
        QStringList parts;
        for (int c = 0; c < cm.ColumnNum(); ++c)
            parts << Text(cells, cm, row, c);
        return parts.join(u'|');
    }
};
