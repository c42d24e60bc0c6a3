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
#include <optional>
#include <QHash>
#include <QMainWindow>
#include <QRect>
#include <QStringList>
#include <vector>

class Cls_CellMatrix;
class Cls_Grid;
class DialogForm;
class PictureBox;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;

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
    /// Tells the user, once, of the cash books the model could not read (a value of another
    /// form in them); they are read again when chosen. Nothing when every book was read, and
    /// nothing of the book shown, whose view has said it, nor of a book told before that
    /// stayed unread since (the model reopened after a restore, a new year or a lock).
    void TellUnreadAccountBooks();

    /// Rebuilds the cash book menu, the title and the brought-forward box from the cash
    /// book table's current row; always 0.
    int RefreshAccountHeader();
    /// Re-reads the active cash book's line items and redraws the grid, the filter buttons
    /// and the totals, focusing the line item with that key (a text that is not 38
    /// characters counts as the zero GUID: the default row). 0; 2 when the file refused the
    /// re-read: the user is told once and the view shows the rows read before, as the
    /// book's filter selects them.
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
    /// Gives a menu entry its handler and enables it (the add and delete entries of the
    /// cash books at the next BuildAccountMenu). The menu table does so for the program's
    /// entries; tests connect stand-ins. Separators and menus take none.
    void SetMenuHandler(const QString& i_rstName, std::function<void()> i_obHandler);

    /// The commands that the grid runs too: change (double-click, Enter) and deletion
    /// (Delete) of the focused line item. The change runs the change dialog once that
    /// entry has its handler (see the menu table); until then it only hides the lists.
    void Mnu_ModifyLineItem_Click();
    void Mnu_DeleteLineItem_Click();
    /// Makes cash book i active with its filter cleared, as its cash book menu entry does.
    void Mnu_Accounts_Click(int i_inIndex);
    void Mnu_End_Click();
    /// Opens the help file with the desktop's opener, or says that it is missing.
    void Mnu_HelpContents_Click();
    void Mnu_VersionInformation_Click();

    // --- the dialog runner: the opener's side of the dialogs' protocol ---

    /// Runs a window without target: owner extent, load, modal show only when its State is
    /// 2, unload. 0, or 2 only when i_obForm is null; the form's own results tell the rest.
    int ShowDialog(DialogForm* i_obForm);
    /// Runs a record dialog on a target (a record or cash book key; "" for none) and returns
    /// its ExecutedGuid: the key it wrote, changed or deleted, or the zero GUID when it was
    /// not shown or did nothing. A target that is not "" and not 38 characters gives the
    /// zero GUID at once, the form untouched.
    QString ExecuteDialog(DialogForm* i_obForm, const QString& i_rstTargetGuid);

    // --- handlers whose windows belong to other parts of the program ---
    // Each takes its window classes as template arguments and is defined in
    // Fom_AccountBook_Menu.h; the menu table in Fom_AccountBook_Menu.cpp connects an entry
    // to its handler once those windows exist. The forms run through the runners derive
    // from DialogForm and offer the result operations named below.

    /// The cash book dialogs: the adder (no target), the change and the deletion of the
    /// active cash book; ExecutedGuid is the cash book added, changed or deleted.
    enum AccountDialog { AccountAdder, AccountModifier, AccountDeleter };
    template <class Dialog> void RunAccountDialog(AccountDialog i_enKind);
    /// What follows a cash book dialog that returned i_rstGuid: the fiscal-year cache
    /// refilled, that cash book (after a deletion its neighbour) active, the menu, header
    /// and view rebuilt; the adder and the deletion also clear the filter. 0, or 2 at the
    /// step that failed.
    int AfterAccountDialog(AccountDialog i_enKind, QString i_rstGuid);
    /// An entry dialog on the active cash book; a repeated one opens again after every
    /// saved entry until it is closed without one. The view focuses each new line item.
    template <class Dialog> void RunEntryDialog(bool i_blRepeat);
    /// The change dialog on the focused line item (Dialog::ExecutedGuid: that line item).
    template <class Dialog> void RunLineItemModifier();
    /// The monthly offerings table: Selector (SelectedItemGuid) picks among several monthly
    /// offering items, Table (SetTargetAccountGuid, SetTargetItemGuid, ExecutedGuid) books.
    template <class Selector, class Table> void Mnu_TableMonthlyContribution_Click();
    /// Sets the filter of the monthly offering items on the shared item recordset and
    /// reads the first of them; the number that pass (-1 when the items are closed).
    int32_t SetMonthlyItemFilter(QString& o_rstFirstItemGuid);
    /// Takes the item filter off and puts the item cursor back on the row it stood on
    /// before SetMonthlyItemFilter; the number of items, 0 or less when none is left.
    int32_t ClearMonthlyItemFilter();
    /// The member, budget and item windows: the cache refilled and the view refreshed on
    /// the same line item after every closing.
    template <class Window> void RunMasterDataWindow();
    /// New fiscal year (Creator::IsCancel: closed without creating).
    template <class Creator> void Mnu_CreateFile_Click();
    /// Restore: the file choice, then Importer (SetImportFile) with the model closed.
    template <class Importer> void Mnu_ImportFile_Click();
    /// Backup: the file choice, then Exporter (SetExportFile); the model stays open.
    template <class Exporter> void Mnu_ExportFile_Click();

    // --- reports (Fom_AccountBook_Reports.cpp) ---
    // Each report asks for its choice in its option dialog, builds its page model under the
    // hourglass and shows it in the preview. A dialog closed without a choice ends the entry
    // silently; a builder that fails says so in one "警告" with the reason.

    /// The cash book report: the cash book, period, items, opponents, target month and
    /// balance wish chosen in its options dialog, whose defaults are the main window's
    /// cash books as shown.
    void Mnu_LineItemReport_Click();
    /// The member list: the columns chosen in the member data dialog.
    void Mnu_MemberListReport_Click();
    /// The simple accounting report over the period chosen in the period dialog.
    void Mnu_EasyMonthlyReport_Click();
    /// The accounting report of the month of the fiscal year chosen in the month dialog.
    void Mnu_OfficialMonthlyReport_Click();
    /// The statement of income and expenditure over the cash books ticked in its choice.
    void Mnu_PlReport_Click();
    /// The report of received offerings of the month chosen in the month dialog.
    void Mnu_DonationAcceptReport_Click();
    /// Runs the builder under the hourglass and previews the page model it filled under the
    /// report's name (its print job and PDF file); 0, or 2 when the builder reported 2 or
    /// threw (one "警告" with the reason, no preview).
    int ShowReport(const QString& i_rstReportName,
                   const std::function<int(std::shared_ptr<Cls_CellMatrix>&)>& i_obBuilder);

    /// The restore's file choice and checks: the file dialog on the remembered folder, the
    /// data file's version with its messages, the folder remembered. 0 with the path, or 2
    /// when the user or a check stopped it.
    int ChooseImportFile(QString& o_rstPath);
    /// The backup's file choice: the file dialog ("(*.txt)", overwrite prompt) on the
    /// remembered folder, the chosen folder remembered. 0 with the path, or 2.
    int ChooseExportFile(QString& o_rstPath);
    /// After the database file may have been replaced: reopens the cash book model and
    /// makes cash book i active with its filter cleared. 2 when the model does not reopen:
    /// the view then stays empty and only 終了, help and About remain enabled; when that is
    /// because another program holds the file, the user is told and the window reads the
    /// books again by itself once the file is free.
    int ReopenAccountBook(int32_t i_loIndex);

    /// What the backup and restore ask of the file dialog.
    struct FileChoice {
        QString Title;
        QString Folder;        ///< where it opens
        QString Filter;        ///< "" lists every file
        QString DefaultSuffix; ///< added to a name without one
        bool Save = false;     ///< a file to write (overwrite prompt); else an existing file
    };
    /// Shows the file dialog over i_obOwner: the chosen path, or nullopt when cancelled.
    using FileChooser =
        std::function<std::optional<QString>(QWidget* i_obOwner, const FileChoice& i_rChoice)>;
    /// Replaces the file dialog (tests); an empty function restores the standard one.
    void SetFileChooser(FileChooser i_obChooser);
    /// Hands a file to the desktop's opener; false when no opener took it.
    using FileOpener = std::function<bool(const QString& i_rstPath)>;
    /// Replaces the desktop's opener (tests); an empty function restores the standard one.
    void SetFileOpener(FileOpener i_obOpener);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum FilterList { DateList = 0, ItemList, TargetList, TargetDateList, FilterListCount };

    void BuildControls();
    void BuildMenus();
    /// Connects every menu entry that has a handler (the menu table).
    void WireMenus();
    /// Shows a window that runs on its own inputs modally with this window as owner.
    template <class Window> void ShowModal(Window& io_rWindow);
    /// After the model failed to reopen: nothing may read its closed lists any more.
    void DisableClosedModel();
    /// The view of a chosen book whose list the file refused to read: the title row alone
    /// and the totals the file can give (none under a filter of items, opponents or months,
    /// whose sums come from the list).
    void ShowUnreadBook(const QString& i_rstTransactDateStart, const QString& i_rstTransactDateEnd,
                        bool i_blFiltered);
    /// The timer's try to reopen the model the file refused while another program held it;
    /// once it opens, the window is enabled again and shows the book it was to show.
    void RetryReopen();
    /// Shows cash book i with its filter cleared, its view refreshed once (a book that cannot
    /// be read says so once): the book chosen in the menu, or the one a reopened model shows.
    /// 0, or 2 when the book cannot be shown.
    int ShowAccountBook(int32_t i_loIndex);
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
    /// Fills a list anew for the cash book; an error of the database reaches the caller with
    /// the list as it was.
    void FillFilterList(FilterList i_enList, const QString& i_rstAccountGuid);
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
    QTimer* m_reopenTimer = nullptr;
    int32_t m_reopenIndex = 0;
    QStringList m_toldUnread; ///< the cash books last told as unread, by name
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
    QHash<QString, std::function<void()>> m_menuHandlers;
    FileChooser m_fileChooser;
    FileOpener m_fileOpener;
    QString m_itemGuidBeforeFilter;
    std::array<QAction*, AccountMenuCount> m_mnuAccounts{};
};
