#pragma once
// The main window's record grid without the window: a Cls_Grid with the cash book columns,
// widths and colours that the main window gives it, drawing on a shown picture box of the
// main window's smallest grid size (738 by 404 pixels, 20 rows a page). Drawing a page is
// the grid's page load and drawing plus the repaint that puts it on the screen.

#include "platform/ado/Recordset.h"
#include "platform/Value.h"

#include <memory>

class Cls_Grid;
class PictureBox;

class GridPage {
public:
    static constexpr int ViewRowNum = 20;

    GridPage();
    ~GridPage();
    GridPage(const GridPage&) = delete;
    GridPage& operator=(const GridPage&) = delete;

    /// Sets a new grid up on the recordset's fields and draws its first page; throws
    /// std::runtime_error when a step of the set-up is refused.
    void Build(const ado::RecordsetPtr& i_rRcs);
    /// Loads and draws the page from the bookmark (Empty: from the current row) and
    /// repaints the canvas on the screen; throws when the grid refuses.
    void Draw(const ado::RecordsetPtr& i_rRcs, const Value& i_rvrBookMark);
    PictureBox* Canvas() const { return m_canvas.get(); }

private:
    std::unique_ptr<PictureBox> m_canvas;
    std::unique_ptr<Cls_Grid> m_grid;
};
