#pragma once
// The read-only record grid: one page of an open recordset drawn on a picture box as
// a title row and up to 100 record rows, one column per chosen field, rows coloured
// by the parity of their bookmark and the focused record in a double black frame.
// The caller owns the recordset and the canvas and decides where a page starts; the
// grid binds field names (not a recordset), keeps only the values of the page it
// shows and draws only when one of its operations is called. Used by the main window
// and the monthly offerings table.
//
// Positions and sizes are canvas pixels: the title row is 20 high at y = 0, row i of a
// page starts at y = 20 + 20 * i. Colours are &H00BBGGRR values or system colours
// &H800000nn. Status results are 0 (done) and 2 (refused); hit tests give an index or -1.

#include "platform/ado/Recordset.h"
#include "platform/Value.h"

#include <cstdint>
#include <QPointer>
#include <QString>
#include <vector>

class PictureBox;

class Cls_Grid {
public:
    static constexpr int32_t TitleHeight = 20;
    static constexpr int32_t RowHeight = 20;
    static constexpr int32_t MaxPageRows = 100;
    static constexpr int32_t MaxBoundFields = 30;

    Cls_Grid();

    // --- set-up (before Init) ---
    /// Binds the names and value types of the recordset's first fields (at most 30).
    int SetReferenceRecordSet(const ado::RecordsetPtr& i_rRcs);
    /// The canvas to draw on; its back colour becomes white (which clears it).
    int SetCanvas(PictureBox* i_robDsp);
    int Init();
    int Term();

    /// The index of the last shown row; -1 when the last page load found no rows.
    int32_t RowNum() const;

    // --- colours and fonts (any state; used at the next drawing) ---
    int32_t TitleBackColor() const { return m_loTitleBackColor; }
    int SetTitleBackColor(int32_t i_loColor);
    /// Points, rounded to a whole number.
    int32_t TitleFontSize() const;
    /// 1 to 96 points, else 2. Titles are drawn 2 points smaller.
    int SetTitleFontSize(float i_snSize);
    int32_t TitleFontColor() const { return m_loTitleFontColor; }
    int SetTitleFontColor(int32_t i_loColor);
    int32_t TitleLineColor() const { return m_loTitleLineColor; }
    int SetTitleLineColor(int32_t i_loColor);
    int32_t OddBackColor() const { return m_loOddBackColor; }
    int SetOddBackColor(int32_t i_loColor);
    int32_t OddFontColor() const { return m_loOddFontColor; }
    int SetOddFontColor(int32_t i_loColor);
    int32_t OddDisableBackColor() const { return m_loOddDisableBackColor; }
    int SetOddDisableBackColor(int32_t i_loColor);
    int32_t OddDisableFontColor() const { return m_loOddDisableFontColor; }
    int SetOddDisableFontColor(int32_t i_loColor);
    /// The line colour of even rows.
    int32_t LineColor() const { return m_loEvenLineColor; }
    /// Sets the line colour of odd and of even rows.
    int SetLineColor(int32_t i_loColor);
    int32_t EvenBackColor() const { return m_loEvenBackColor; }
    int SetEvenBackColor(int32_t i_loColor);
    int32_t EvenFontColor() const { return m_loEvenFontColor; }
    int SetEvenFontColor(int32_t i_loColor);
    /// Points of the cell font, rounded to a whole number.
    int32_t FontSize() const;
    /// 1 to 96 points, else 2.
    int SetFontSize(float i_snSize);
    int32_t EvenDisableBackColor() const { return m_loEvenDisableBackColor; }
    int SetEvenDisableBackColor(int32_t i_loColor);
    int32_t EvenDisableFontColor() const { return m_loEvenDisableFontColor; }
    int SetEvenDisableFontColor(int32_t i_loColor);

    // --- pages and rows ---
    /// Reads up to i_loViewRowNum rows (at most 100) from the bookmark, or from the current
    /// record when i_rvrBookMark is Empty, clears the canvas and draws the title and the
    /// rows. The recordset is left on the first row of the page. 2 when the recordset is not
    /// open or drawing fails; 0 also when no row was read. Errors of the recordset (a
    /// bookmark of another recordset, no current record) reach the caller.
    int MoveBookMark(const ado::RecordsetPtr& rRcs, int32_t i_loViewRowNum,
                     const Value& i_rvrBookMark = Value());
    /// Re-reads the record of shown row i_loRow and draws that row again; the recordset is
    /// left on the first row of the page. 2 when not open or the row is not shown.
    int LineUpdate(const ado::RecordsetPtr& rRcs, int32_t i_loRow);
    /// Focuses the shown row under y and returns its index; -1 off the rows.
    int32_t SetRecordForcusY(int32_t i_loY);
    /// Moves the focus frame to shown row i_loRow. Returns the index of the row that had the
    /// focus (the row count when it is not shown); -1 when not ready or off the rows.
    int32_t SetRecordForcus(int32_t i_loRow);
    /// The shown row under y and its bookmark; -1 (o_rvrBmk untouched) off the rows.
    int32_t InqRecordBookMark(int32_t i_loY, Value& o_rvrBmk) const;

    // --- columns ---
    /// Adds a column for the bound field of exactly that name; its index, or -1. The format
    /// is a display pattern ("yyyy/mm/dd", "#,###0", ...), "TOGGLE" or empty.
    int32_t AppendField(const QString& i_rstSorceName, const QString& i_rstTitle, const QString& i_rstFormat,
                        const QString& i_rstTag);
    /// Width in pixels (0 or more); the columns are laid out again from x = 0.
    int SetFieldWidth(int32_t i_loId, int32_t i_loWidth);
    /// Left only: left aligned; right only: right aligned; both: spread; neither: centred.
    int SetFieldAlign(int32_t i_loId, bool i_blLeft, bool i_blRight);
    /// The column under x and its source field name; -1 (o_rstName untouched) off the columns.
    int32_t InqFieldName(int32_t i_loX, QString& o_rstName) const;
    /// The cell under (x, y): left, top, width and height. 2 off the cells.
    int InqRegion(int32_t i_loX, int32_t i_loY, int32_t& o_rloXs, int32_t& o_rloYs, int32_t& o_rloXw,
                  int32_t& o_rloYw) const;

private:
    struct BoundField {
        QString name;
        int32_t varType = -1;
    };
    struct Column {
        QString tag;
        QString sourceName;
        QString title;
        int32_t x = 0;
        int32_t width = 0;
        bool left = false;
        bool right = false;
        QString format;
        int32_t varType = -1;
    };
    struct Row {
        int32_t top = 0;
        int32_t height = RowHeight;
        Value bookmark;
    };

    bool isReady() const { return m_loState == 2; }
    int32_t LoadPage(const ado::RecordsetPtr& rRcs, const Value& i_rvrBookMark);
    int DrawTitle();
    int DrawRow(int32_t i_loRow);
    /// Fills a shown row with the canvas's back colour before it is drawn again.
    void ClearRow(int32_t i_loRow);
    int32_t RowAt(int32_t i_loY) const;
    Value& Cell(int32_t i_loRow, int32_t i_loColumn) {
        return m_avrCells[size_t(i_loRow) * m_aColumns.size() + i_loColumn];
    }

    Value m_vrFocusBookMark;
    Value m_vrPageStartBookMark;
    int32_t m_loRowCount = 0;
    int32_t m_loViewRowNum = 0;
    std::vector<Row> m_aRows;
    std::vector<Value> m_avrCells; // MaxPageRows rows by the column count
    int32_t m_loTotalWidth = 0;
    int32_t m_loRowsBottom = TitleHeight;
    int32_t m_loBoundFieldLimit = MaxBoundFields;
    std::vector<BoundField> m_aBoundFields;
    std::vector<Column> m_aColumns;
    QPointer<PictureBox> m_obCanvas;

    float m_snTitleFontSize = 10;
    QString m_stTitleFontName;
    float m_snFontSize = 11;
    QString m_stFontName;
    int32_t m_loTitleBackColor;
    int32_t m_loTitleFontColor = 0x000000;
    int32_t m_loTitleLineColor = 0x000000;
    int32_t m_loOddBackColor = 0xFFF0E0;
    int32_t m_loOddFontColor = 0x000000;
    int32_t m_loOddLineColor;
    int32_t m_loOddDisableBackColor = 0xFFF0E0;
    int32_t m_loOddDisableFontColor = 0x606060;
    int32_t m_loEvenBackColor = 0xFFFFFF;
    int32_t m_loEvenFontColor = 0x000000;
    int32_t m_loEvenLineColor;
    int32_t m_loEvenDisableBackColor = 0xFFFFFF;
    int32_t m_loEvenDisableFontColor = 0x606060;
    int32_t m_loState = 0;
};
