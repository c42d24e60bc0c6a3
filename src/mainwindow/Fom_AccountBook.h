#pragma once
// The main window: the active cash book's line items as a record grid on PicBox_Data,
// with four filter buttons over the grid's first four column titles, the cash book's
// name and today's date above, and the brought-forward amount, the income and
// expenditure totals and the balance below. It owns the cash book model and the grid,
// keeps the cash book table's current row on the active cash book, and reaches every
// other window through its menus.
//
// Places and sizes are twips of the client area (below the menu bar), converted once
// through the forms layer; the grid works in canvas pixels. Start-up creates the window,
// calls Load, and shows it only when State() is 2.
// All member functions are to be called from the main thread only.

#include "data/Cls_AccountBook.h"
#include "platform/ado/Recordset.h"
#include "platform/Currency.h"
#include "platform/Value.h"

#include <array>
#include <functional>
#include <memory>
#include <QHash>
#include <QMainWindow>
#include <QRect>
#include <QStringList>
#include <vector>

class Cls_Grid;
class PictureBox;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;

class Fom_AccountBook : public QMainWindow {
    Q_OBJECT
public:
    /// Client area at its smallest, in twips.
    static constexpr int32_t MinClientWidth = 11505;
    static constexpr int32_t MinClientHeight = 7620;
    /// The number of cash book menu entries: the most cash books there may be.
    static constexpr int AccountMenuCount = 10;

    explicit Fom_AccountBook(QWidget* parent = nullptr);
    ~Fom_AccountBook() override;

    /// 2 from creation while the window is usable, 3 when Load failed, 0 once closed.
    int32_t State() const { return m_state; }
    /// Opens the cash book model, builds the grid, shows the first cash book with its
    /// full-year totals and centres the window on the screen. 0; 2 (and State 3) when the
    /// model, the grid or the cash book table's first row fails, so that start-up can
    /// report a damaged database instead of showing an unusable window.
    int Load();

    /// Rebuilds the cash book menu, the title and the brought-forward box from the cash
    /// book table's current row; always 0.
    int RefreshAccountHeader();
    /// Re-reads the active cash book's line items and redraws the grid, the filter buttons
    /// and the totals, focusing the line item with that key (a text that is not 38
    /// characters counts as the zero GUID: the default row). Always 0.
    int RefreshView(const QString& i_rstGuid);
    /// Creates and sets up the record grid; 0, or 2 when a step fails.
    int BuildGrid();
    /// Income and expenditure of the active cash book's line items dated from i_rstFrom to
    /// i_rstTo, both days included; an empty or non-date text leaves that end open. A sum
    /// over no line item leaves its output as given. 0, or 2 when the cash book row has no
    /// readable key or the query does not open.
    int InqTotal(Currency& o_rcuIncome, Currency& o_rcuExpenditure, QString i_rstFrom, QString i_rstTo);
    /// Hides every visible filter list.
    void HideFilterLists();
    /// Empties the active cash book's six filter texts (no refresh); the model's status.
    int ClearFilter();
    /// Fills the cash book menu with the model's cash books, the active one checked; 0 or 2.
    int BuildAccountMenu();
    /// Marks the four filter lists to be filled anew when next opened (after data changed).
    void SetRebuildFlags();

    // --- state that the menus, the dialogs and the tests read ---
    Cls_AccountBook& AccountBook() { return m_accountBook; }
    Cls_Grid* Grid() const { return m_grid.get(); }
    /// Rows asked of the grid for one page (20 at the smallest size).
    int32_t ViewRowNum() const { return m_viewRowNum; }
    /// Index into the bookmark list of the focused line item.
    int32_t FocusIndex() const { return m_focusIndex; }
    /// The line-item list of the last view refresh and its bookmarks in shown order.
    const ado::RecordsetPtr& LineItems() const { return m_lineItems; }
    const std::vector<Value>& BookMarks() const { return m_bookMarks; }
    /// A menu entry by its object name ("Mnu_File", "Mnu_AddLineItem", "Mnu_Accounts_3").
    QAction* MenuAction(const QString& i_rstName) const { return m_menuActions.value(i_rstName); }

    /// The commands that the grid runs too: change (double-click, Enter) and deletion
    /// (Delete) of the focused line item.
    void Mnu_ModifyLineItem_Click();
    void Mnu_DeleteLineItem_Click();
    /// Makes cash book i active with its filter cleared, as its cash book menu entry does.
    void Mnu_Accounts_Click(int i_inIndex);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum FilterList { DateList = 0, ItemList, TargetList, TargetDateList, FilterListCount };

    void BuildControls();
    void BuildMenus();
    /// Connects a menu entry's handler and lets it be enabled (at once unless told otherwise);
    /// entries without a handler stay disabled.
    void Wire(QAction* i_obAction, std::function<void()> i_obHandler, bool i_blEnable = true);
    bool IsWired(const QAction* i_obAction) const;
    void SetMenuEnabled(QAction* i_obAction, bool i_blEnabled);

    void ClientResized();
    void ClientMouseUp(const QPoint& i_obPixel);
    void VScr_Data_Change(int i_inValue);
    void PicBox_Data_MouseDown();
    void PicBox_Data_MouseUp(double i_dbY);
    void PicBox_Data_DblClick(double i_dbY);
    void PicBox_Data_KeyDown(int i_inKey);
    void CmdBtn_Filter_Click(FilterList i_enList);
    void LstBox_Filter_Click(FilterList i_enList);

    void ShowTotals(const QString& i_rstTransactDateStart, const QString& i_rstTransactDateEnd,
                    bool i_blFiltered, bool i_blDateRange, int32_t i_loCount);
    void DrawPage(int32_t i_loFirst);
    int32_t ScrollValue() const;
    void SetScrollValue(int32_t i_loValue);
    QString FocusedGuid();

    int32_t m_state = 0;
    Cls_AccountBook m_accountBook;
    std::unique_ptr<Cls_Grid> m_grid;
    int32_t m_viewRowNum = 20;
    int32_t m_itemColumn = -1;
    int32_t m_opponentColumn = -1;
    int32_t m_noteColumn = -1;
    ado::RecordsetPtr m_lineItems;
    std::vector<Value> m_bookMarks{Value::integer(0)};
    int32_t m_focusIndex = 0;
    int32_t m_scrollMax = -1; // the last index the scroll bar reaches; -1 for an empty view

    std::array<bool, FilterListCount> m_rebuild{true, true, true, true};
    std::array<bool, FilterListCount> m_filling{false, false, false, false};
    QStringList m_itemGuids{QString()};
    QStringList m_opponentGuids{QString()};
    std::array<QRect, FilterListCount> m_listRect; // twips of the client area
    bool m_dblClickPending = false;
    bool m_keyBusy = false;

    // Controls (object names as the window names them).
    QWidget* m_client = nullptr;
    QLabel* m_lblAccountBookNameBox = nullptr;
    QLabel* m_lblAccountBook = nullptr;
    QLabel* m_lblDate = nullptr;
    QLabel* m_lblPresentDate = nullptr;
    QFrame* m_line1 = nullptr;
    QFrame* m_line2 = nullptr;
    QFrame* m_line3 = nullptr;
    QFrame* m_line4 = nullptr;
    PictureBox* m_picBoxData = nullptr;
    QScrollBar* m_vscrData = nullptr;
    std::array<QPushButton*, FilterListCount> m_cmdBtnFilter{};
    std::array<QListWidget*, FilterListCount> m_lstBoxFilter{};
    QLineEdit* m_txtBoxKurikosi = nullptr;
    QLineEdit* m_txtBoxSyunyu = nullptr;
    QLineEdit* m_txtBoxSisyutu = nullptr;
    QLineEdit* m_txtBoxZandaka = nullptr;
    QLineEdit* m_txtBoxBrought = nullptr;
    QLineEdit* m_txtBoxTotalIncome = nullptr;
    QLineEdit* m_txtBoxTotalExpenditure = nullptr;
    QLineEdit* m_txtBoxBalance = nullptr;

    QHash<QString, QAction*> m_menuActions;
    std::array<QAction*, AccountMenuCount> m_mnuAccounts{};
};
