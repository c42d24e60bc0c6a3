#pragma once
// The monthly offerings table "月定献金": every natural person of the register against the
// twelve months of the fiscal year for one monthly offering item, drawn one page at a time
// with Cls_Grid. Paid months show the date of their payment and cannot be marked; a press
// on an open month marks it with the transaction date the date pair shows (bold), a second
// press takes the mark back. A row's amount is proposed from the person's last amount times
// the marked months until the user types one in the amount cell. The amount editor ends
// with Return, Tab or any move out of it (a press elsewhere, a scroll, 確定), keeping the
// amount; Esc takes it back to what the row held before. 入力金額合計 follows every typed
// digit and is always what 確定 would book: the amounts of the rows with a month marked
// now. 確定 books every marked month as an income line item of the target cash book
// (Cls_MonthlyContributionTable) and closes; 閉じる and the close box discard the marks.
// Esc outside the editor does nothing. The width is fixed; taller windows show more rows.
//
// The main window runs it as:  SetTargetAccountGuid(cash book); SetTargetItemGuid(item);
// DialogForm::Run(form, owner); then ExecutedGuid() (the last line item written, or the
// zero GUID).

#include "entry/Cls_MonthlyContributionTable.h"
#include "entry/ui/EntryDialogForm.h"

#include <memory>
#include <optional>
#include <vector>

class Cls_Grid;
class PictureBox;
class QScrollBar;

class Fom_LIA_TableMonthlyContribution : public EntryDialogForm {
    Q_OBJECT
public:
    explicit Fom_LIA_TableMonthlyContribution(QWidget* i_obOwner = nullptr);
    ~Fom_LIA_TableMonthlyContribution() override;

    /// The cash book to book on: 0, or 2 and the old one kept unless 38 characters.
    int SetTargetAccountGuid(const QString& i_rstTargetGuid);
    /// The monthly offering item to show and book: as SetTargetAccountGuid.
    int SetTargetItemGuid(const QString& i_rstTargetGuid);
    /// No OK rule: 確定 is always enabled. Always 0.
    int UpdateOkButton() override { return 0; }
    /// The work recordset of the present opening (null while closed); for the tests.
    const ado::RecordsetPtr& WorkRecordSet() const { return m_workRecordSet; }
    /// The rows the grid reads and draws for one page.
    int32_t RowsPerPage() const { return m_rowsPerPage; }

protected:
    bool Load() override;
    void Form_Activate() override {}
    bool EscapeCloses() const override { return false; }
    void BeforeQueryUnload() override;
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;
    void resizeEvent(QResizeEvent* i_obEvent) override;

private:
    bool BuildGrid();
    void ShowTotal();
    void DrawPage();
    void PicBox_Gettei_MouseDown(double i_dbX, double i_dbY);
    void PicBox_Gettei_KeyDown(int i_inKey);
    void TxtBox_Input_Change();
    /// Ends the amount editor, when open: the typed amount stays (i_blKeep) or the row gets
    /// back what it held when the editor opened; the row is redrawn and the total shown.
    void EndAmountEdit(bool i_blKeep);
    void VScr_View_Change(int i_inValue);
    void CmdBtn_Ok_Click();
    void LayOut();

    static Qt::WindowFlags Flags();

    QLabel* m_lblItem;
    PictureBox* m_picGettei;
    QLineEdit* m_txtInput;
    QScrollBar* m_vscView;
    QLabel* m_lblSum;
    QLineEdit* m_txtTotal;

    Cls_MonthlyContributionTable m_table;
    ado::RecordsetPtr m_workRecordSet;
    std::unique_ptr<Cls_Grid> m_grid;
    std::vector<Value> m_bookmarks;
    int32_t m_rowsPerPage = 20;
    int32_t m_clickedRow = -1;
    Value m_clickedBookmark;
    /// The row's amount and its two flags as they were when the editor opened, for Esc.
    struct HeldAmount {
        Value money;
        Value modified;
        Value typed;
    };
    std::optional<HeldAmount> m_editing; ///< set while the amount editor is open
};
