// Page breaking, page cell arrays, layouts handed over and back, and pasting one matrix into
// another. The page boundaries follow from the row heights and the canvas height: one walk
// finds them all, kept until a height, a row or the canvas changes, so that turning to any
// page of a long report costs only that page's rows.

#include "reportoutput/Cls_CellMatrix.h"

#include "platform/Format.h"
#include "reportoutput/PageColumnsOnCanvas.h"

#include <QSet>

#include <algorithm>
#include <utility>

const Cls_CellMatrix::ContinuedRow* Cls_CellMatrix::continuedRow(int32_t i_loRow) const {
    if (m_continuedRows.empty() || m_rowHeights[size_t(i_loRow)] <= m_loCanvasHeight) return nullptr;
    const auto found = m_continuedRows.find(i_loRow);
    if (found == m_continuedRows.end() || found->second.LinePitch > m_loCanvasHeight) return nullptr;
    return &found->second;
}

const std::vector<Cls_CellMatrix::PageStart>& Cls_CellMatrix::pageStarts() const {
    if (m_pagesKnown) return m_pageStarts;
    // A page takes rows while their heights sum to at most the canvas height; the row that
    // passes it starts the next page. A row higher than the canvas makes a page of its own,
    // and as the first row it leaves page 0 without rows (-1), unless its lines go on over
    // pages: then it begins where its first part fits and each page takes as many of its
    // whole lines as it holds.
    m_pageStarts.clear();
    const int64_t canvas = m_loCanvasHeight;
    int64_t sum = 0;
    const auto startPage = [&](int32_t row, int32_t above) {
        m_pageStarts.push_back(PageStart{row, above});
        sum = 0;
    };
    for (int32_t row = 0; row < std::max(m_loRowNum, 0); ++row) {
        const int32_t height = m_rowHeights[size_t(row)];
        const ContinuedRow* continued = continuedRow(row);
        if (!continued) {
            sum += height;
            if (m_pageStarts.empty()) {
                if (sum > canvas) m_pageStarts.push_back(PageStart{});
                m_pageStarts.push_back(PageStart{row, 0});
            } else if (sum > canvas) {
                m_pageStarts.push_back(PageStart{row, 0});
            }
            if (sum > canvas) sum = height;
            continue;
        }
        // The part a page holds: its room cut to whole lines.
        const int64_t pitch = continued->LinePitch;
        const int64_t firstPart = std::min<int64_t>(continued->FirstPartHeight, canvas / pitch * pitch);
        if (m_pageStarts.empty()) m_pageStarts.push_back(PageStart{row, 0});
        // The first part needs room for what the row's other cells show.
        if (sum > 0 && (canvas - sum) / pitch * pitch < std::max(firstPart, pitch)) startPage(row, 0);
        int64_t above = 0;
        for (;;) {
            const int64_t part = (canvas - sum) / pitch * pitch;
            if (height - above <= canvas - sum) {
                sum += height - above;
                break;
            }
            above += part;
            startPage(row, int32_t(above));
        }
    }
    m_pagesKnown = true;
    return m_pageStarts;
}

int Cls_CellMatrix::InqPageRowRange(int32_t i_loPageNum, PageRows& o_rRows) const {
    o_rRows = PageRows{};
    if (!isInitialised() || i_loPageNum < 0) return 2;
    const std::vector<PageStart>& starts = pageStarts();
    if (size_t(i_loPageNum) >= starts.size()) return 2;
    const PageStart start = starts[size_t(i_loPageNum)];
    // A page without rows, or one that starts with a row higher than the canvas that does
    // not go on over pages, holds no whole row.
    if (start.Row < 0) return 2;
    o_rRows.FirstRow = start.Row;
    if (m_rowHeights[size_t(start.Row)] > m_loCanvasHeight && !continuedRow(start.Row)) return 2;
    const size_t next = size_t(i_loPageNum) + 1;
    const PageStart end = next < starts.size() ? starts[next] : PageStart{m_loRowNum, 0};
    // The next page goes on with a row begun here: this page shows its part down to there.
    const int32_t last = end.Above > 0 ? end.Row : end.Row - 1;
    o_rRows.RowNum = last - start.Row + 1;
    o_rRows.FirstAbove = start.Above;
    o_rRows.LastEnd = end.Above > 0 ? end.Above : m_rowHeights[size_t(last)];
    return o_rRows.RowNum > 0 ? 0 : 2;
}

int32_t Cls_CellMatrix::PageNum() const {
    if (!isInitialised()) return 0;
    // Counting stops at the first page that holds no whole row.
    const std::vector<PageStart>& starts = pageStarts();
    int32_t pages = 0;
    for (const PageStart& start : starts) {
        if (start.Row < 0 || (m_rowHeights[size_t(start.Row)] > m_loCanvasHeight && !continuedRow(start.Row)))
            break;
        ++pages;
    }
    return pages;
}

QString Cls_CellMatrix::columnHeading(int32_t i_loColumn) const {
    const size_t columns = size_t(m_loColumnNum);
    const auto hasLine = [](const CellLook& look) {
        return look.LeftLineWidth > 0 || look.RightLineWidth > 0 || look.TopLineWidth > 0 ||
               look.BottomLineWidth > 0;
    };
    QString text, shown;
    for (int32_t row = 0; row < m_loRowNum; ++row) {
        const size_t first = size_t(row) * columns;
        size_t index = first + size_t(i_loColumn);
        bool caption = false;
        if ((m_looks[index].Flags & (UnionLeft | UnionTop)) == UnionLeft) {
            // Merged from the left: the text of a caption over this column and its
            // neighbours, unless it stands over every column (the report's title).
            size_t anchor = index;
            while (anchor > first && (m_looks[anchor].Flags & (UnionLeft | UnionTop)) == UnionLeft)
                --anchor;
            size_t last = index;
            while (last + 1 < first + columns &&
                   (m_looks[last + 1].Flags & (UnionLeft | UnionTop)) == UnionLeft)
                ++last;
            if (anchor == first && last + 1 == first + columns) continue;
            index = anchor;
            caption = true;
        }
        const CellLook& look = m_looks[index];
        const Value& value = m_values[index];
        if ((look.Flags & (UnionLeft | UnionTop)) || value.isNull() || value.isEmpty()) continue;
        if (!value.isString()) {
            // A heading may be a value in a pattern ("4月からの累積"); a remark above the
            // table (the date of printing) names no column where a table cell does.
            if (caption || hasLine(look)) return Format(value, m_formats[look.FormatIndex]);
            if (shown.isEmpty()) shown = Format(value, m_formats[look.FormatIndex]);
            continue;
        }
        if (value.asString().isEmpty()) continue;
        if (caption || hasLine(look)) return value.asString();
        if (text.isEmpty()) text = value.asString();
    }
    return !text.isEmpty() ? text : shown;
}

int32_t Cls_CellMatrix::ColumnsWithinCanvas() const {
    if (!isInitialised()) return 0;
    int64_t right = 0;
    for (int32_t c = 0; c < m_loColumnNum; ++c) {
        right += m_columnWidths[size_t(c)];
        if (right > m_loCanvasWidth) return c;
    }
    return m_loColumnNum;
}

QStringList Cls_CellMatrix::ColumnsPastCanvas() const {
    QStringList names;
    if (!isInitialised() || ColumnsWithinCanvas() >= m_loColumnNum) return names;
    // What stays behind is found page by page, as the pages are drawn: a remark moves in
    // where its row has room on its page.
    std::vector<bool> left(size_t(m_loColumnNum), false);
    QStringList remarks;
    QSet<QString> remarked;
    CellMatrixCellArray cells;
    const int32_t pages = PageNum();
    for (int32_t p = 0; p < pages; ++p) {
        PageColumnsOnCanvas::LeftOut leftOut;
        if (pageCellArray(cells, p, &leftOut) != 0) continue;
        for (const int32_t c : leftOut.Columns)
            left[size_t(c)] = true;
        for (const QString& remark : leftOut.Remarks)
            if (!remarked.contains(remark)) {
                remarked.insert(remark);
                remarks << remark;
            }
    }
    for (int32_t c = 0; c < m_loColumnNum; ++c) {
        if (!left[size_t(c)]) continue;
        const QString& given = m_columnNames[size_t(c)];
        const QString name = given.isEmpty() ? columnHeading(c) : given;
        if (!name.isEmpty() && !names.contains(name)) names << name;
    }
    for (const QString& remark : remarks)
        if (!names.contains(remark)) names << remark;
    return names;
}

Cls_CellMatrix::RowPart Cls_CellMatrix::rowPart(const PageRows& i_rPage, int32_t i_loRow) const {
    const int32_t fullHeight = m_rowHeights[size_t(i_rPage.FirstRow + i_loRow)];
    RowPart part;
    part.Above = i_loRow == 0 ? i_rPage.FirstAbove : 0;
    const int32_t end = i_loRow == i_rPage.RowNum - 1 ? i_rPage.LastEnd : fullHeight;
    part.Height = end - part.Above;
    part.CutBelow = end < fullHeight;
    if (part.Above > 0 || part.CutBelow) {
        // The frame closes the row where a page cuts it: a line as wide as its widest side line.
        const size_t columns = size_t(m_loColumnNum);
        const size_t source = size_t(i_rPage.FirstRow + i_loRow) * columns;
        for (size_t c = 0; c < columns; ++c) {
            const CellLook& look = m_looks[source + c];
            part.Closing =
                std::max({part.Closing, int32_t(look.LeftLineWidth), int32_t(look.RightLineWidth)});
        }
    }
    return part;
}

void Cls_CellMatrix::closeCutFrame(CellMatrixCell& io_rCell, const RowPart& i_rPart) {
    const bool cutAbove = i_rPart.Above > 0;
    if (!cutAbove && !i_rPart.CutBelow) return;
    const bool framed = io_rCell.LeftLineWidth > 0 || io_rCell.RightLineWidth > 0 ||
                        io_rCell.TopLineWidth > 0 || io_rCell.BottomLineWidth > 0;
    if (framed && cutAbove) io_rCell.TopLineWidth = std::max(io_rCell.TopLineWidth, i_rPart.Closing);
    if (framed && i_rPart.CutBelow)
        io_rCell.BottomLineWidth = std::max(io_rCell.BottomLineWidth, i_rPart.Closing);
    // A text that does not wrap stands once, on the row's first part.
    if (cutAbove && !io_rCell.ReturnFlag) {
        io_rCell.Value = Value();
        io_rCell.Format.clear();
    }
}

int Cls_CellMatrix::InqPageCellArray(CellMatrixCellArray& o_raCells, int32_t i_loPageNum) const {
    return pageCellArray(o_raCells, i_loPageNum, nullptr);
}

int Cls_CellMatrix::pageCellArray(CellMatrixCellArray& o_raCells, int32_t i_loPageNum,
                                  PageColumnsOnCanvas::LeftOut* o_pLeftOut) const {
    if (!isInitialised() || i_loPageNum < -2) return 2;
    PageRows page;
    if (i_loPageNum < 0) {
        if (m_loRowNum <= 0) return 2;
        page.RowNum = m_loRowNum;
        page.LastEnd = m_rowHeights[size_t(m_loRowNum - 1)];
    } else if (InqPageRowRange(i_loPageNum, page) != 0) {
        return 2;
    }

    const size_t columns = size_t(m_loColumnNum);
    CellMatrixCellArray cells(size_t(page.RowNum) * columns);
    // The anchor that a cell merged from the left (above) folds into: the last anchor of
    // its row (column) on this page.
    std::vector<ptrdiff_t> columnAnchor(columns, -1);
    int64_t y = 0;
    for (int32_t i = 0; i < page.RowNum; ++i) {
        const RowPart part = rowPart(page, i);
        const size_t source = size_t(page.FirstRow + i) * columns;
        ptrdiff_t rowAnchor = -1;
        int64_t x = 0;
        for (size_t c = 0; c < columns; ++c) {
            const ptrdiff_t index = ptrdiff_t(size_t(i) * columns + c);
            CellMatrixCell& cell = cells[size_t(index)];
            exportCell(source + c, cell);
            if (i == 0) cell.UnionTopFlag = false;
            cell.X = int32_t(x);
            cell.Y = int32_t(y);
            cell.Width = m_columnWidths[c];
            cell.Height = part.Height;
            cell.UnionColumnNum = 0;
            cell.UnionRowNum = 0;
            cell.HiddenAbove = part.Above;
            closeCutFrame(cell, part);
            if (cell.UnionLeftFlag && !cell.UnionTopFlag) {
                if (rowAnchor >= 0) {
                    CellMatrixCell& anchor = cells[size_t(rowAnchor)];
                    anchor.Width += cell.Width;
                    anchor.UnionColumnNum += 1;
                    anchor.RightLineWidth = cell.RightLineWidth;
                }
            } else if (cell.UnionTopFlag && !cell.UnionLeftFlag) {
                if (columnAnchor[c] >= 0) {
                    CellMatrixCell& anchor = cells[size_t(columnAnchor[c])];
                    anchor.Height += cell.Height;
                    anchor.UnionRowNum += 1;
                    anchor.BottomLineWidth = cell.BottomLineWidth;
                }
            } else if (!cell.UnionLeftFlag && !cell.UnionTopFlag) {
                rowAnchor = index;
                columnAnchor[c] = index;
            }
            x += cell.Width;
        }
        y += part.Height;
    }
    // A drawn page holds the columns the canvas holds; all rows (the files) hold every column.
    if (i_loPageNum >= 0) {
        PageColumnsOnCanvas::LeftOut leftOut =
            PageColumnsOnCanvas::KeepColumnsWithin(cells, m_loColumnNum, m_loCanvasWidth);
        if (o_pLeftOut) *o_pLeftOut = std::move(leftOut);
    }
    o_raCells = std::move(cells);
    return 0;
}

int Cls_CellMatrix::PutCellMatrix(Cls_CellMatrix* i_rCellMatrix, int32_t i_loStartcolumn,
                                  int32_t i_loStartRow) {
    if (!isInitialised() || !i_rCellMatrix) return 2;
    if (i_loStartcolumn < 0 || i_loStartcolumn >= m_loColumnNum) return 2;
    if (i_loStartRow < 0 || i_loStartRow >= m_loRowNum) return 2;
    Cls_CellMatrix& source = *i_rCellMatrix;
    const int32_t sourceColumns = source.ColumnNum();
    const int32_t sourceRows = source.RowNum();
    if (sourceColumns <= 0 || sourceRows <= 0) return 2;
    CellMatrixCellArray cells;
    if (source.InqPageCellArray(cells, -1) != 0) return 2;
    if (cells.size() != size_t(sourceColumns) * size_t(sourceRows)) return 2;
    // Copies first: the source may be this matrix.
    const std::vector<int32_t> widths = source.m_columnWidths;
    const std::vector<QString> names = source.m_columnNames;
    const std::vector<int32_t> heights(source.m_rowHeights.begin(), source.m_rowHeights.begin() + sourceRows);

    while (i_loStartRow + sourceRows > m_loRowNum) {
        AddNewRow();
    }
    const int32_t pasted = std::min(sourceColumns, m_loColumnNum - i_loStartcolumn);
    // Widths and heights come over whole, without the canvas limits of the setters.
    for (int32_t c = 0; c < pasted; ++c) {
        m_columnWidths[size_t(i_loStartcolumn + c)] = widths[size_t(c)];
        if (!names[size_t(c)].isEmpty()) m_columnNames[size_t(i_loStartcolumn + c)] = names[size_t(c)];
    }
    for (int32_t i = 0; i < sourceRows; ++i) {
        m_rowHeights[size_t(i_loStartRow + i)] = heights[size_t(i)];
        m_continuedRows.erase(i_loStartRow + i);
    }
    forgetPages();
    // Reading the heights row by row leaves the source at its last row.
    if (&source != this) source.m_loActiveRow = sourceRows - 1;
    for (int32_t i = 0; i < sourceRows; ++i) {
        for (int32_t c = 0; c < pasted; ++c) {
            importCell(cells[size_t(i) * size_t(sourceColumns) + size_t(c)],
                       size_t(i_loStartRow + i) * size_t(m_loColumnNum) + size_t(i_loStartcolumn + c));
        }
    }
    return 0;
}

// --- layouts ---

Cls_CellMatrix::Layout Cls_CellMatrix::CurrentLayout() const {
    Layout layout;
    layout.RowNum = m_loRowNum;
    layout.CanvasWidth = m_loCanvasWidth;
    layout.CanvasHeight = m_loCanvasHeight;
    layout.RowHeights = m_rowHeights;
    layout.ContinuedRows = m_continuedRows;
    layout.PageStarts = m_pageStarts;
    layout.PagesKnown = m_pagesKnown;
    return layout;
}

int Cls_CellMatrix::SwapLayout(Layout& io_rLayout) {
    if (io_rLayout.RowNum != m_loRowNum) return 2;
    std::swap(m_loCanvasWidth, io_rLayout.CanvasWidth);
    std::swap(m_loCanvasHeight, io_rLayout.CanvasHeight);
    m_rowHeights.swap(io_rLayout.RowHeights);
    m_continuedRows.swap(io_rLayout.ContinuedRows);
    m_pageStarts.swap(io_rLayout.PageStarts);
    std::swap(m_pagesKnown, io_rLayout.PagesKnown);
    return 0;
}
