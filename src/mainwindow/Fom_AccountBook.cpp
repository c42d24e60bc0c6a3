/*
 * The cash book main window. It draws line items on PicBox_Data through Cls_Grid, next to a scroll
 * bar, with four filter buttons that drop lists and four totals boxes below. Cls_AccountBook holds
 * the active filtered record set. RefreshView reads it into m_bookMarks, one bookmark per row,
 * picks the focused row and the first shown row, and the grid draws a page from that row's
 * bookmark. m_focusIndex is an index into the list, and the scroll value is the first shown row;
 * mouse, keys and DrawPage keep the two in step. Layout is in twips, and Load must run before the
 * window is used.
 */
#include "mainwindow/Fom_AccountBook.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_Main.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_LineItem_Queries.h"
#include "dialogs/Cls_Grid.h"
#include "dialogs/Mdl_BuildLineItemList_Lists.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "platform/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/HourglassCursor.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/Mdl_Ado_Placement.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/WheelToScrollBar.h"
#include "platform/forms/WholeTextBox.h"
#include "platform/gdi/ColorRef.h"

#include <cmath>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace {

// Colours as &H00BBGGRR.
constexpr int32_t WindowBackColor = 0xD8E9EC;
constexpr int32_t NameBoxBackColor = 0xEBF4F6;
constexpr int32_t CaptionBackColor = 0xCCDCE4;
constexpr int32_t ValueBackColor = 0xEBF4F6;
constexpr int32_t FilterOffColor = 0xCCDCE4;
constexpr int32_t FilterOnColor = 0xA8C8E0;
constexpr int32_t GridTitleBackColor = 0xCCDCE4;
constexpr int32_t GridEvenBackColor = 0xFFFFFF;
constexpr int32_t GridOddBackColor = 0xCCECFC;
constexpr int32_t LineColor = 0x000000;
constexpr int32_t SystemWindowColor = int32_t(0x80000005u);

// Shown where an amount is not given: brought forward and balance under an item, opponent or month
// filter, and brought forward when the account balance cannot be read.
const QString NoAmount = QStringLiteral("----------- ");
// Shown in place of a total that could not be computed, because a sum query failed or a currency
// addition overflowed.
const QString FailedAmount = QStringLiteral("###,###,###,###,###");
// Thousands grouping with no decimals, so 1234567 is shown as 1,234,567.
const QString TotalFormat = QStringLiteral("#,##0");
// Appended to the account's name for the title label.
const QString AccountBookSuffix = QStringLiteral("出納帳");

// The first page row that the view keeps the focused row on when it has to scroll to it.
constexpr int32_t FocusRowOnPage = 18;

QColor color(int32_t vbColor) {
    return gdi::ColorRef::ToQColor(vbColor);
}

// Autofill is switched on as well, because a child QWidget or QFrame does not paint its Window
// role without it.
void fillWith(QWidget* w, QPalette::ColorRole role, int32_t vbColor) {
    QPalette p = w->palette();
    p.setColor(role, color(vbColor));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QString amountText(Currency c) {
    return Format(Value(c), TotalFormat);
}

// A horizontal line control from x1 to x2 (twips) at y, one pixel high, both ends drawn.
void placeLine(QFrame* line, int32_t x1, int32_t x2, int32_t y) {
    const int left = Forms::TwipsToPixelsX(x1);
    // The width is one pixel more than the distance between the ends, so both end pixels are
    // drawn. At 15 twips per pixel, 120..5400 gives left 8 and width 360 - 8 + 1 = 353.
    line->setGeometry(left, Forms::TwipsToPixelsY(y), Forms::TwipsToPixelsX(x2) - left + 1, 1);
}

// The grid's columns: field, title, format, width in pixels.
struct GridColumn {
    const char16_t* field;
    const char16_t* title;
    const char16_t* format;
    int32_t width;
};
// BuildGrid appends these columns in this order. The item, opponent and note widths are the base
// widths that ClientResized widens.
constexpr GridColumn GridColumns[] = {
    {u"TransactDate", u"日付", u"yyyy/mm/dd", 92},
    {u"ItemName", u"科目", u"", 114},
    {u"OpponentName", u"相手", u"", 108},
    {u"TargetDate", u"月", u"mm月", 52},
    {u"Note", u"備考", u"", 195},
    {u"Income", u"収入", u"#,###0", 86},
    {u"Expenditure", u"支出", u"#,###0", 86},
};
// These must equal the widths of the ItemName, OpponentName and Note rows above, because
// ClientResized adds the window's extra width to these bases.
constexpr int32_t ItemColumnWidth = 114, OpponentColumnWidth = 108, NoteColumnWidth = 195;

// The filter buttons over the first four column titles: object name, caption, left and
// width in canvas pixels.
struct FilterButton {
    const char* name;
    const char16_t* caption;
    int left;
    int width;
};
// Each entry's index i is passed on as FilterList(i), so the order must follow that enumeration.
// Each left leaves a one-pixel gap after the button before it: 0 + 92 + 1 = 93, 93 + 113 + 1 =
// 207, and 207 + 107 + 1 = 315.
constexpr FilterButton FilterButtons[] = {
    {"CmdBtn_TransactDate", u"日　 　付", 0, 92},
    {"CmdBtn_Item", u"科　    　目", 93, 113},
    {"CmdBtn_Opponent", u"相　    　手", 207, 107},
    {"CmdBtn_TargetMonth", u"月", 315, 51},
};
constexpr int FilterButtonHeight = 21;
// These names are indexed the same way as FilterButtons, one list for each button.
constexpr const char* FilterListNames[] = {"LstBox_Date", "LstBox_Item", "LstBox_Target",
                                           "LstBox_TargetDate"};
// Where each list opens (twips of the client area); fixed, also after a resize.
constexpr int32_t FilterListRects[][4] = {
    {150, 1050, 1650, 5700}, {1530, 1050, 1980, 5700}, {3240, 1050, 1890, 5700}, {4860, 1050, 1260, 5700}};

// Rounds half to even, as the window's twips arithmetic does.
int32_t roundEven(double v) {
    // Under the default rounding mode, std::nearbyint rounds ties to the even neighbour, so 2.5
    // gives 2 and 3.5 gives 4.
    return int32_t(std::nearbyint(v));
}

} // namespace

Fom_AccountBook::Fom_AccountBook(QWidget* parent) : QMainWindow(parent) {
    InstallJapaneseFontSubstitutes();
    setWindowTitle(QStringLiteral("カネミル（ノルン版）"));
    BuildControls();
    BuildMenus();
    // While running, the timer calls RetryReopen every two seconds.
    m_reopenTimer = new QTimer(this);
    m_reopenTimer->setObjectName(QStringLiteral("ReopenTimer"));
    m_reopenTimer->setInterval(2000);
    connect(m_reopenTimer, &QTimer::timeout, this, &Fom_AccountBook::RetryReopen);
    m_state = 2;
}

Fom_AccountBook::~Fom_AccountBook() {
    // The grid draws on PicBox_Data: it goes first.
    m_grid.reset();
}

// Creates every child at its twips position for the smallest client size, then fits the layout to
// the present size through ClientResized. The four filter lists start hidden, and their rectangles
// are kept in m_listRect.
void Fom_AccountBook::BuildControls() {
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("Fom_AccountBook_Client"));
    fillWith(m_client, QPalette::Window, WindowBackColor);
    m_client->setMinimumSize(Forms::TwipsToPixelsX(MinClientWidth), Forms::TwipsToPixelsY(MinClientHeight));
    setCentralWidget(m_client);
    // Resizes of the client and mouse releases on it reach eventFilter, which lays out again or
    // closes the filter lists.
    m_client->installEventFilter(this);

    const auto label = [this](const char* name, const QFont& font, Qt::Alignment align) {
        auto* l = new QLabel(m_client);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(font);
        l->setAlignment(align);
        return l;
    };
    const auto line = [this](const char* name, int32_t vbColor) {
        auto* f = new QFrame(m_client);
        f->setObjectName(QString::fromLatin1(name));
        fillWith(f, QPalette::Window, vbColor);
        return f;
    };

    m_lblAccountBookNameBox = label("Lbl_AccountBookNameBox", font(), Qt::AlignLeft);
    m_lblAccountBookNameBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_lblAccountBookNameBox->setLineWidth(1);
    fillWith(m_lblAccountBookNameBox, QPalette::Window, NameBoxBackColor);
    // The box is fixed at its minimum-size position; only the controls anchored right or bottom
    // move in ClientResized.
    Forms::PlaceTwips(m_lblAccountBookNameBox, 120, 120, 5415, 495);

    // The substituted CJK face keeps more room above its glyphs than the label is high:
    // placed from the top, the name would reach the box's bottom line and be cut there.
    // From the bottom, its glyphs stand inside the box.
    m_lblAccountBook = label("Lbl_AccountBook", Forms::MakeFont(JapaneseFonts::PGothic, 18, false),
                             Qt::AlignLeft | Qt::AlignBottom);
    m_lblAccountBook->setText(QStringLiteral("現金出納帳"));
    Forms::PlaceTwips(m_lblAccountBook, 240, 180, 5115, 435);
    // A release on the book's title closes any open filter list, through eventFilter.
    m_lblAccountBook->installEventFilter(this);

    m_line1 = line("Line1", LineColor);
    m_line2 = line("Line2", SystemWindowColor);
    m_line3 = line("Line3", LineColor);
    m_line4 = line("Line4", LineColor);
    // Line3 never moves. Line1, Line2 and Line4 follow the window's width, so ClientResized places
    // them.
    placeLine(m_line3, 120, 5400, 600);

    const QFont dateFont = Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true);
    m_lblDate = label("Lbl_Date", dateFont, Qt::AlignHCenter | Qt::AlignTop);
    m_lblDate->setText(QStringLiteral("現在日付："));
    m_lblPresentDate = label("Lbl_PresentDate", dateFont, Qt::AlignHCenter | Qt::AlignTop);

    m_picBoxData = new PictureBox(m_client);
    m_picBoxData->setObjectName(QStringLiteral("PicBox_Data"));
    m_picBoxData->SetBorderStyle(1);
    m_picBoxData->SetFontName(JapaneseFonts::Gothic);
    m_picBoxData->SetFontSize(11.25);
    m_picBoxData->setFocusPolicy(Qt::StrongFocus);
    Forms::PlaceTwips(m_picBoxData, 120, 720, 11070, 6060);
    // The window watches the grid for double clicks. The PictureBox signals below carry single
    // presses, releases and keys.
    m_picBoxData->installEventFilter(this);
    connect(m_picBoxData, &PictureBox::MouseDown, this, [this] { PicBox_Data_MouseDown(); });
    connect(m_picBoxData, &PictureBox::MouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, double, double y) { PicBox_Data_MouseUp(y); });
    connect(m_picBoxData, &PictureBox::KeyDown, this,
            [this](int key, Qt::KeyboardModifiers) { PicBox_Data_KeyDown(key); });

    m_vscrData = new QScrollBar(Qt::Vertical, m_client);
    m_vscrData->setObjectName(QStringLiteral("VScr_Data"));
    m_vscrData->setFocusPolicy(Qt::NoFocus);
    Forms::PlaceTwips(m_vscrData, 11175, 720, 255, 6060);
    // The range stays empty until RefreshView knows how many rows there are.
    m_vscrData->setRange(0, 0);
    connect(m_vscrData, &QScrollBar::valueChanged, this, [this](int v) { VScr_Data_Change(v); });
    WheelToScrollBar::Install(m_picBoxData, m_vscrData);

    const QFont buttonFont = Forms::MakeFont(QStringLiteral("MS UI Gothic"), 9.75, false);
    for (int i = 0; i < FilterListCount; ++i) {
        const FilterButton& b = FilterButtons[i];
        // The buttons are children of the grid, placed from its CanvasOrigin, so they sit over the
        // first four column titles and move with the grid.
        auto* button = new QPushButton(QString::fromUtf16(b.caption), m_picBoxData);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFont(buttonFont);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(
            QRect(m_picBoxData->CanvasOrigin() + QPoint(b.left, 0), QSize(b.width, FilterButtonHeight)));
        fillWith(button, QPalette::Button, FilterOffColor);
        // Each button carries its own index i, so one handler serves all four.
        connect(button, &QPushButton::clicked, this, [this, i] { CmdBtn_Filter_Click(FilterList(i)); });
        m_cmdBtnFilter[i] = button;
    }

    const auto box = [this](const char* name, const QString& text, double size, Qt::Alignment align,
                            int32_t back) {
        auto* t = new QLineEdit(text, m_client);
        t->setObjectName(QString::fromLatin1(name));
        t->setFont(Forms::MakeFont(JapaneseFonts::PGothic, size, true));
        t->setAlignment(align);
        t->setReadOnly(true);
        // These boxes only show texts: the grid keeps the keyboard.
        t->setFocusPolicy(Qt::NoFocus);
        t->setContextMenuPolicy(Qt::NoContextMenu);
        fillWith(t, QPalette::Base, back);
        return t;
    };
    m_txtBoxKurikosi =
        box("TxtBox_Kurikosi", QStringLiteral("前年度繰越"), 11.25, Qt::AlignCenter, CaptionBackColor);
    m_txtBoxSyunyu =
        box("TxtBox_Syunyu", QStringLiteral("収 入 合 計"), 11.25, Qt::AlignCenter, CaptionBackColor);
    m_txtBoxSisyutu =
        box("TxtBox_Sisyutu", QStringLiteral("支 出 合 計"), 11.25, Qt::AlignCenter, CaptionBackColor);
    m_txtBoxZandaka =
        box("TxtBox_Zandaka", QStringLiteral("残    高"), 11.25, Qt::AlignCenter, CaptionBackColor);
    // This sample text stays in the amount boxes until the first totals are shown.
    const QString design = QStringLiteral("888,888,888");
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m_txtBoxBrought = box("TxtBox_Brought", design, 12, right, ValueBackColor);
    m_txtBoxTotalIncome = box("TxtBox_TotalIncome", design, 12, right, ValueBackColor);
    m_txtBoxTotalExpenditure = box("TxtBox_TotalExpenditure", design, 12, right, ValueBackColor);
    m_txtBoxBalance = box("TxtBox_Balance", design, 12, right, ValueBackColor);
    for (QLineEdit* amount :
         {m_txtBoxBrought, m_txtBoxTotalIncome, m_txtBoxTotalExpenditure, m_txtBoxBalance})
        WholeTextBox::Install(amount);

    const QFont listFont = Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false);
    for (int i = 0; i < FilterListCount; ++i) {
        auto* list = new QListWidget(m_client);
        list->setObjectName(QString::fromLatin1(FilterListNames[i]));
        list->setFont(listFont);
        list->hide();
        const auto* r = FilterListRects[i];
        // The rectangle is stored in twips and is only placed when CmdBtn_Filter_Click opens the
        // list.
        m_listRect[i] = QRect(r[0], r[1], r[2], r[3]);
        // A choice comes as a change of the current entry (mouse, keys or code); a click
        // on the entry that is current already chooses it again.
        connect(list, &QListWidget::currentRowChanged, this,
                [this, i] { LstBox_Filter_Click(FilterList(i)); });
        connect(list, &QListWidget::itemClicked, this, [this, i, list] {
            // A click counts only while the list is shown.
            if (list->isVisible()) LstBox_Filter_Click(FilterList(i));
        });
        m_lstBoxFilter[i] = list;
    }

    // m_grid is still null here, so this call moves the controls only; BuildGrid calls it again to
    // widen the columns.
    ClientResized();
}

// --- Load and close ---

int Fom_AccountBook::Load() {
    // The grid takes focus so that arrow keys go to PicBox_Data_KeyDown.
    m_picBoxData->setFocus();
    for (QListWidget* list : m_lstBoxFilter)
        list->hide();
    // Shows today's date with year, month and day markers, month and day zero-padded.
    m_lblPresentDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));

    // The chain stops at the first step that fails. In that case m_state becomes 3, the window is
    // neither sized nor placed, and Load returns 2.
    if (m_accountBook.Init() != 0 || BuildGrid() != 0 || MdlTbl_Account::MoveFirst() != 0 ||
        RefreshAccountHeader() != 0) {
        m_state = 3;
        return 2;
    }
    // Its status is not checked: a refusal has already shown its own message and left an empty
    // view.
    RefreshView(Mdl_Guid::ZeroGuid());

    // Entry 0 of each guid list stands for the list's first row, which LstBox_Filter_Click treats
    // as clearing the filter, since only k > 0 picks a guid.
    m_itemGuids = QStringList{QString()};
    m_opponentGuids = QStringList{QString()};
    // Each list is filled on its first opening.
    SetRebuildFlags();

    // The whole window, frame included, 11625 x 8445 twips, centred on the screen; the
    // client area starts at its smallest size.
    Extent extent{0, 0, 11625, 8445};
    // CenterOnScreen sets the Left and Top of the extent. Only those are used below; the size
    // comes from the client minimum.
    Mdl_Ado::CenterOnScreen(extent);
    // In a QMainWindow the menu bar lies outside the central widget, so its height is added to
    // reach the client's minimum height.
    resize(Forms::TwipsToPixelsX(MinClientWidth),
           Forms::TwipsToPixelsY(MinClientHeight) + menuBar()->sizeHint().height());
    move(Forms::TwipsToPixelsX(extent.Left), Forms::TwipsToPixelsY(extent.Top));
    return 0;
}

void Fom_AccountBook::closeEvent(QCloseEvent* event) {
    // Every way of closing ends the program's data access; the close is never refused.
    HideFilterLists();
    // The book is ended before Mdl_Main::Term.
    m_accountBook.Term();
    Mdl_Main::Term();
    m_state = 0;
    event->accept();
}

// --- layout ---

void Fom_AccountBook::ClientResized() {
    const int32_t w = Forms::PixelsToTwipsX(m_client->width());
    const int32_t h = Forms::PixelsToTwipsY(m_client->height());
    // A client smaller than the minimum (possible only while maximised or minimised; the
    // normal window cannot be made smaller) is laid out as at the minimum.
    const int32_t c = std::max(0, w - MinClientWidth);
    const int32_t d = std::max(0, h - MinClientHeight);

    // c and d are how far the client exceeds its minimum size in twips. Controls anchored to the
    // right add c to their x, and controls anchored to the bottom add d to their y or height.
    placeLine(m_line1, 0, c + 11520, 0);
    placeLine(m_line2, 0, c + 11520, 15);
    placeLine(m_line4, c + 8280, c + 11220, 600);
    Forms::PlaceTwips(m_lblDate, c + 8280, 330, 1095, 255);
    Forms::PlaceTwips(m_lblPresentDate, c + 9360, 330, 1935, 255);

    Forms::PlaceTwips(m_picBoxData, 120, 720, c + 11070, d + 6060);
    Forms::PlaceTwips(m_vscrData, c + 11175, 720, 255, d + 6060);

    // At 300 twips per row, the minimum height gives 6060 / 300 = 20 rows; each extra 300 twips of
    // height adds one row.
    m_viewRowNum = (d + 6060) / 300;
    // A page step two rows shorter than the page keeps two rows of overlap: 20 rows give a step of
    // 18.
    m_vscrData->setPageStep(m_viewRowNum - 2);

    // The extra width goes one fifth each to the item and opponent columns, and the rest to the
    // note. For example, c = 1500 gives i = o = 300 and n = 900 twips.
    const int32_t i = roundEven(c / 5.0), o = roundEven(c / 5.0), n = c - i - o;
    // The shares are converted to pixels, so 300 twips at 15 twips per pixel become 20 pixels.
    const int32_t mi = roundEven(i / Forms::TwipsPerPixelX());
    const int32_t mo = roundEven(o / Forms::TwipsPerPixelX());
    const int32_t mn = roundEven(n / Forms::TwipsPerPixelX());

    const QPoint origin = m_picBoxData->CanvasOrigin();
    // The date button keeps its place and width. The item button widens by mi, the opponent button
    // moves by mi and widens by mo, and the month button moves by mi + mo.
    m_cmdBtnFilter[ItemList]->setGeometry(origin.x() + 93, origin.y(), 113 + mi, FilterButtonHeight);
    m_cmdBtnFilter[TargetList]->setGeometry(origin.x() + 207 + mi, origin.y(), 107 + mo, FilterButtonHeight);
    m_cmdBtnFilter[TargetDateList]->setGeometry(origin.x() + 315 + mi + mo, origin.y(), 51,
                                                FilterButtonHeight);

    Forms::PlaceTwips(m_txtBoxKurikosi, 240, d + 6900, 1815, 330);
    Forms::PlaceTwips(m_txtBoxSyunyu, c + 5760, d + 6900, 1815, 330);
    Forms::PlaceTwips(m_txtBoxSisyutu, c + 7560, d + 6900, 1815, 330);
    Forms::PlaceTwips(m_txtBoxZandaka, c + 9360, d + 6900, 1815, 330);
    Forms::PlaceTwips(m_txtBoxBrought, 240, d + 7200, 1815, 360);
    Forms::PlaceTwips(m_txtBoxTotalIncome, c + 5760, d + 7200, 1815, 360);
    Forms::PlaceTwips(m_txtBoxTotalExpenditure, c + 7560, d + 7200, 1815, 360);
    Forms::PlaceTwips(m_txtBoxBalance, c + 9360, d + 7200, 1815, 360);

    // Until BuildGrid has run there are no columns to widen.
    if (!m_grid) return;
    m_grid->SetFieldWidth(m_itemColumn, ItemColumnWidth + mi);
    m_grid->SetFieldWidth(m_opponentColumn, OpponentColumnWidth + mo);
    m_grid->SetFieldWidth(m_noteColumn, NoteColumnWidth + mn);
    // Redraws from the present first row, because the column widths and rows per page may have
    // changed.
    if (m_lineItems) DrawPage(ScrollValue());
}

// Each event is still passed to QMainWindow::eventFilter after it is handled here, so this filter
// never consumes an event.
bool Fom_AccountBook::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client) {
        if (event->type() == QEvent::Resize)
            ClientResized();
        else if (event->type() == QEvent::MouseButtonRelease)
            ClientMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (watched == m_lblAccountBook && event->type() == QEvent::MouseButtonRelease) {
        HideFilterLists();
    } else if (watched == m_picBoxData && event->type() == QEvent::MouseButtonDblClick) {
        // The double click's position is made relative to the grid's canvas origin before its y
        // goes to the grid.
        const QPointF p =
            static_cast<QMouseEvent*>(event)->position() - QPointF(m_picBoxData->CanvasOrigin());
        PicBox_Data_DblClick(p.y());
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- header, view and totals ---

int Fom_AccountBook::RefreshAccountHeader() {
    // The account menu is rebuilt before the queries, even when they fail.
    BuildAccountMenu();
    QString guid, name;
    Value balance = Currency();
    // If any inquiry fails, the header is left as it was and the method still returns 0.
    if (MdlTbl_Account::InqGuid(guid) != 0 || MdlTbl_Account::InqName(name) != 0 ||
        MdlTbl_Account::InqBalance(balance) != 0)
        return 0;
    m_lblAccountBook->setText(name + AccountBookSuffix);
    // Under any filter the brought-forward box shows NoAmount instead of the balance.
    const bool filtered = Mdl_Ado::IsRecordSetOpen(m_lineItems) && !m_lineItems->filter().isEmpty();
    m_txtBoxBrought->setText(filtered ? NoAmount : Format(balance, TotalFormat));
    return 0;
}

int Fom_AccountBook::RefreshView(const QString& i_rstGuid) {
    QString ts, te, item, opponent, gs, ge;
    // If the filter cannot be read, the view is left as it was and the method returns 0.
    if (m_accountBook.InqActiveRecordSetFilter(ts, te, item, opponent, gs, ge) != 0) return 0;

    const auto paint = [](QPushButton* b, bool on) {
        fillWith(b, QPalette::Button, on ? FilterOnColor : FilterOffColor);
    };
    // Each filter button is coloured by whether its part of the filter is set: the date button for
    // either end of its range, the month button for either end of its own.
    paint(m_cmdBtnFilter[DateList], !ts.isEmpty() || !te.isEmpty());
    paint(m_cmdBtnFilter[ItemList], !item.isEmpty());
    paint(m_cmdBtnFilter[TargetList], !opponent.isEmpty());
    paint(m_cmdBtnFilter[TargetDateList], !gs.isEmpty() || !ge.isEmpty());

    try {
        // A book left unread (a value of another form in it) is read now it is shown.
        m_accountBook.OpenActiveRecordSet();
    } catch (const std::exception& e) {
        // The book's empty view first, so that the message stands over the book it is about.
        ShowUnreadBook(ts, te, !item.isEmpty() || !opponent.isEmpty() || !gs.isEmpty() || !ge.isEmpty());
        // Returns 2 with the empty view in place; nothing below runs.
        Mdl_FailureMessage::ShowRefusal(this, Mdl_FailureMessage::kNotRead, e);
        return 2;
    }
    ado::RecordsetPtr rs;
    if (m_accountBook.InqActiveRecordSetAlias(rs) != 0) return 0;
    m_lineItems = rs;
    std::vector<Value> marks;
    int status = 0;
    try {
        // ActiveRecordSetRequery fills marks with one bookmark per row. A nonzero status leaves
        // the old bookmarks and returns 0.
        if (m_accountBook.ActiveRecordSetRequery(marks) != 0) return 0;
    } catch (const std::exception& e) {
        // The file refused the read (said once): the view shows the rows read before, as the
        // book's filter selects them now.
        Mdl_FailureMessage::ShowRefusal(this, Mdl_FailureMessage::kNotRead, e);
        status = 2;
        // If even the rows read before cannot be had, the view becomes empty: no bookmark but a
        // dummy 0, focus 0, and m_scrollMax = -1, so scrolling is ignored.
        if (m_accountBook.ActiveRecordSetBookMarks(marks) != 0) {
            m_lineItems.reset();
            m_bookMarks = {Value::integer(0)};
            m_focusIndex = 0;
            m_scrollMax = -1;
            return status;
        }
    }
    m_bookMarks = std::move(marks);

    const int32_t n = rs->recordCount();
    const int32_t last = n - 1;
    // With an item, opponent or month filter, the totals are the sums of the rows in the list. A
    // date range alone is still summed by the database, with a brought-forward amount.
    const bool filtered = !item.isEmpty() || !opponent.isEmpty() || !gs.isEmpty();
    const bool dateRange = !filtered && (!ts.isEmpty() || !te.isEmpty());
    ShowTotals(ts, te, filtered, dateRange, n);

    // The scroll bar's value is the index of the first shown line item.
    const int32_t previous = ScrollValue();
    // previous was read before this assignment, while ScrollValue still described the old view; it
    // is -1 when that view had no rows.
    m_scrollMax = last;
    {
        // Signals are blocked, so changing the range and value does not draw a page before the
        // focus and first row are chosen.
        const QSignalBlocker block(m_vscrData);
        m_vscrData->setRange(0, std::max(0, last));
        m_vscrData->setValue(0);
        m_vscrData->setSingleStep(1);
        // Until the next resize sets it to the page again.
        m_vscrData->setPageStep(10);
    }

    // The default focus is the last row when filtered and the first otherwise, so 30 filtered rows
    // focus index 29. With no rows, max(0, -1) keeps it at 0.
    m_focusIndex = filtered ? std::max(0, last) : 0;
    if (n > 0) {
        const QString wanted = Mdl_Guid::IsGuid(i_rstGuid) ? i_rstGuid : Mdl_Guid::ZeroGuid();
        const int guidField = rs->fieldIndex(QStringLiteral("Guid"));
        int32_t index = 0;
        // The walk counts rows from the first, so index matches the position in m_bookMarks. rs is
        // left at the found row or at its end.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext(), ++index) {
            const Value& v = rs->value(guidField);
            if (v.isString() && v.asString() == wanted) {
                m_focusIndex = index;
                break;
            }
        }
    }

    // The first shown row is the old first row if the focus is at or after it, and the focus
    // otherwise. It is then moved down so the focus is at most FocusRowOnPage rows below it. For
    // example, previous 0 and focus 40 give min 0, and since 40 - 0 > 18, first becomes 22.
    int32_t first = std::min(m_focusIndex, std::max(0, previous));
    if (m_focusIndex - first > FocusRowOnPage) first = m_focusIndex - FocusRowOnPage;
    SetScrollValue(first);
    // The page is drawn from the first row's bookmark. Only when there are rows is the focus
    // marked, at its row on the page.
    if (m_grid && m_grid->MoveBookMark(rs, m_viewRowNum, m_bookMarks[size_t(first)]) == 0 && n > 0)
        m_grid->SetRecordForcus(m_focusIndex - first);
    return status;
}

void Fom_AccountBook::ShowUnreadBook(const QString& i_rstTransactDateStart,
                                     const QString& i_rstTransactDateEnd, bool i_blFiltered) {
    // An empty list of one column stands for the rows: the grid draws its title row alone.
    auto empty = std::make_shared<ado::Recordset>();
    empty->appendField(QStringLiteral("Guid"), ado::adGUID);
    empty->open();
    m_lineItems = std::move(empty);
    // One dummy bookmark and m_scrollMax = -1 mark the view as empty: ScrollValue then gives -1,
    // and scroll changes are ignored.
    m_bookMarks = {Value::integer(0)};
    m_focusIndex = 0;
    m_scrollMax = -1;
    {
        const QSignalBlocker block(m_vscrData);
        m_vscrData->setRange(0, 0);
        m_vscrData->setValue(0);
    }
    // Under an item, opponent or month filter no totals are asked of the database, because the
    // rows they would sum were not read.
    if (i_blFiltered) {
        m_txtBoxBrought->setText(NoAmount);
        m_txtBoxTotalIncome->setText(FailedAmount);
        m_txtBoxTotalExpenditure->setText(FailedAmount);
        m_txtBoxBalance->setText(NoAmount);
    } else {
        const bool dateRange = !i_rstTransactDateStart.isEmpty() || !i_rstTransactDateEnd.isEmpty();
        ShowTotals(i_rstTransactDateStart, i_rstTransactDateEnd, false, dateRange, 0);
    }
    // With no bookmark given, the grid draws the empty list, which shows the title row alone.
    if (m_grid) m_grid->MoveBookMark(m_lineItems, m_viewRowNum);
}

void Fom_AccountBook::TellUnreadAccountBooks() {
    const Cls_AccountBook::Unread unread = m_accountBook.TakeUnread();
    const QString shown = m_accountBook.ActiveName();
    QStringList untold;
    // Only books other than the one on screen, and not named in the previous call, are told.
    for (const QString& name : unread.names)
        if (name != shown && !m_toldUnread.contains(name)) untold << name;
    // A book read again since is told again when it is next left unread.
    m_toldUnread = unread.names;
    // Nothing is shown unless a failure was kept and at least one new book is left to name.
    if (!unread.failure || untold.isEmpty()) return;
    const QString books = QStringLiteral("\n読み込めなかった出納帳：") + untold.join(QStringLiteral("、"));
    // The failure kept is the first book's: its reason is told only with that book.
    if (untold.first() != unread.names.first()) {
        // The first untold book is not the one whose failure was kept, so the message names the
        // books without a reason.
        MsgBox::Warning(this, Mdl_FailureMessage::kNotRead + books);
        return;
    }
    try {
        // Rethrowing recovers the kept exception's text for RefusalText.
        std::rethrow_exception(unread.failure);
    } catch (const std::exception& e) {
        MsgBox::Warning(this, Mdl_FailureMessage::RefusalText(Mdl_FailureMessage::kNotRead, e) + books);
    }
}

void Fom_AccountBook::ShowTotals(const QString& i_rstTransactDateStart, const QString& i_rstTransactDateEnd,
                                 bool i_blFiltered, bool i_blDateRange, int32_t i_loCount) {
    if (i_blFiltered) {
        // The rows shown are the filtered list in memory: their own sums.
        Currency income, expenditure;
        bool overflow = false;
        const int in = m_lineItems->fieldIndex(QStringLiteral("Income"));
        const int ex = m_lineItems->fieldIndex(QStringLiteral("Expenditure"));
        int32_t k = 0;
        try {
            // Sums at most i_loCount rows, counting null amounts as zero. An std::overflow_error
            // from an addition makes both totals FailedAmount.
            for (m_lineItems->moveFirst(); k < i_loCount && !m_lineItems->eof();
                 m_lineItems->moveNext(), ++k) {
                const Value& a = m_lineItems->value(in);
                const Value& b = m_lineItems->value(ex);
                if (!a.isNull()) income += a.asCurrency();
                if (!b.isNull()) expenditure += b.asCurrency();
            }
        } catch (const std::overflow_error&) {
            overflow = true;
        }
        // The loop leaves the record set at its end; when there are rows, it is put back on the
        // first.
        if (i_loCount > 0) m_lineItems->moveFirst();
        m_txtBoxBrought->setText(NoAmount);
        m_txtBoxTotalIncome->setText(overflow ? FailedAmount : amountText(income));
        m_txtBoxTotalExpenditure->setText(overflow ? FailedAmount : amountText(expenditure));
        m_txtBoxBalance->setText(NoAmount);
        return;
    }

    // Without a filter, brought forward starts as the account's balance. If that cannot be read,
    // NoAmount is shown.
    Value balanceValue = Currency();
    const bool haveBalance = MdlTbl_Account::InqBalance(balanceValue) == 0;
    const Currency balance = haveBalance ? balanceValue.asCurrency() : Currency();

    Currency brought = balance;
    bool broughtKnown = haveBalance;
    bool broughtFailed = false;
    Currency income, expenditure;
    bool sumsFailed = false;
    try {
        if (i_blDateRange) {
            m_txtBoxKurikosi->setText(QStringLiteral("前 日 繰 越"));
            m_txtBoxZandaka->setText(QStringLiteral("当 日 残 高"));
            // The brought-forward amount: everything up to the day before the range.
            const auto start = Value(i_rstTransactDateStart).toDate();
            // Brought forward is the balance plus the income, minus the expenditure, of every line
            // item up to the day before the start. For example, balance 1,000 with earlier income
            // 500 and expenditure 200 gives 1,300.
            if (!i_rstTransactDateStart.isEmpty() && start) {
                Currency before, beforeOut;
                const QString dayBefore =
                    start->dateOnly().addDays(-1).toString(QStringLiteral("yyyy/MM/dd"));
                // An empty From leaves the lower end open, so every earlier line item counts.
                if (InqTotal(before, beforeOut, QString(), dayBefore) != 0)
                    broughtFailed = true;
                else
                    brought = balance + before - beforeOut;
            }
            if (InqTotal(income, expenditure, i_rstTransactDateStart, i_rstTransactDateEnd) != 0)
                sumsFailed = true;
        } else {
            m_txtBoxKurikosi->setText(QStringLiteral("前年度繰越"));
            m_txtBoxZandaka->setText(QStringLiteral("残　　高"));
            // With no range, the sums cover every line item of the account.
            if (InqTotal(income, expenditure, QString(), QString()) != 0) sumsFailed = true;
        }
    } catch (const std::overflow_error&) {
        broughtFailed = sumsFailed = true;
    }

    if (broughtFailed)
        m_txtBoxBrought->setText(FailedAmount);
    else
        m_txtBoxBrought->setText(broughtKnown ? amountText(brought) : NoAmount);
    if (sumsFailed) {
        m_txtBoxTotalIncome->setText(FailedAmount);
        m_txtBoxTotalExpenditure->setText(FailedAmount);
    } else {
        m_txtBoxTotalIncome->setText(amountText(income));
        m_txtBoxTotalExpenditure->setText(amountText(expenditure));
    }
    // A failed part makes the balance unknown as well.
    if (sumsFailed || broughtFailed) {
        m_txtBoxBalance->setText(FailedAmount);
        return;
    }
    try {
        // The balance is brought forward plus income minus expenditure: 1,300 + 800 - 500 = 1,600.
        // An overflow in that sum shows FailedAmount.
        m_txtBoxBalance->setText(amountText(brought + income - expenditure));
    } catch (const std::overflow_error&) {
        m_txtBoxBalance->setText(FailedAmount);
    }
}

int Fom_AccountBook::InqTotal(Currency& o_rcuIncome, Currency& o_rcuExpenditure, QString i_rstFrom,
                              QString i_rstTo) {
    auto from = Value(i_rstFrom).toDate();
    auto to = Value(i_rstTo).toDate();
    // An empty text always leaves that end of the range open.
    if (i_rstFrom.isEmpty()) from.reset();
    if (i_rstTo.isEmpty()) to.reset();
    // Bounds given in reverse are swapped, so a range given end first is summed from the earlier
    // day.
    if (from && to && *to < *from) std::swap(from, to);

    QString account;
    // Without the current account's guid there is nothing to sum, and the method returns 2.
    if (MdlTbl_Account::InqGuid(account) != 0) return 2;

    // A sum the database cannot give (the file held by another program, a sum past the
    // currency range) is a failed total: the boxes say so and the window goes on.
    try {
        const MdlTbl_LineItem::Sums sums = MdlTbl_LineItem::InqAccountSums(account, from, to);
        // No line item in the range leaves the caller's values.
        if (sums.income) o_rcuIncome = *sums.income;
        if (sums.expenditure) o_rcuExpenditure = *sums.expenditure;
    } catch (const std::exception&) {
        return 2;
    }
    return 0;
}

int Fom_AccountBook::BuildGrid() {
    // The grid is built on a local and moved into m_grid only once every column has succeeded, so
    // a failure returns 2 and leaves m_grid as it was.
    auto grid = std::make_unique<Cls_Grid>();
    ado::RecordsetPtr rs;
    if (m_accountBook.InqActiveRecordSetAlias(rs) != 0) return 2;
    if (grid->SetReferenceRecordSet(rs) != 0 || grid->SetCanvas(m_picBoxData) != 0 || grid->Init() != 0)
        return 2;
    for (const GridColumn& c : GridColumns) {
        const QString field = QString::fromUtf16(c.field);
        const int32_t id =
            grid->AppendField(field, QString::fromUtf16(c.title), QString::fromUtf16(c.format), QString());
        if (id < 0 || grid->SetFieldWidth(id, c.width) != 0) return 2;
        // The ids of the three widening columns are kept for ClientResized.
        if (field == u"ItemName")
            m_itemColumn = id;
        else if (field == u"OpponentName")
            m_opponentColumn = id;
        else if (field == u"Note")
            m_noteColumn = id;
    }
    grid->SetTitleBackColor(GridTitleBackColor);
    grid->SetEvenBackColor(GridEvenBackColor);
    grid->SetOddBackColor(GridOddBackColor);
    m_grid = std::move(grid);
    // The columns that widen with the window take their share of the present width.
    ClientResized();
    return m_grid->MoveBookMark(rs, m_viewRowNum);
}

// --- scrolling ---

int32_t Fom_AccountBook::ScrollValue() const {
    // Returns -1 for an empty view, and otherwise the index of the first shown row.
    return m_scrollMax < 0 ? -1 : m_vscrData->value();
}

void Fom_AccountBook::SetScrollValue(int32_t i_loValue) {
    // Signals are blocked, so setting the value does not draw through VScr_Data_Change; the caller
    // draws when it needs to. Negative values become 0.
    const QSignalBlocker block(m_vscrData);
    m_vscrData->setValue(std::max(0, i_loValue));
}

void Fom_AccountBook::DrawPage(int32_t i_loFirst) {
    if (!m_grid || !Mdl_Ado::IsRecordSetOpen(m_lineItems)) return;
    // An index outside the bookmarks, such as the -1 of an empty view, draws only when the list
    // has no rows, and then only the title row.
    if (i_loFirst < 0 || size_t(i_loFirst) >= m_bookMarks.size()) {
        // An empty view: the title row alone.
        if (m_lineItems->recordCount() <= 0)
            m_grid->MoveBookMark(m_lineItems, m_viewRowNum, m_bookMarks.front());
        return;
    }
    m_grid->MoveBookMark(m_lineItems, m_viewRowNum, m_bookMarks[size_t(i_loFirst)]);
}

void Fom_AccountBook::VScr_Data_Change(int i_inValue) {
    // Scroll changes of an empty view are ignored.
    if (m_scrollMax < 0) return;
    DrawPage(i_inValue);
}

// --- mouse and keys on the grid ---

void Fom_AccountBook::ClientMouseUp(const QPoint& i_obPixel) {
    // A release on the client inside the grid's rectangle, edges included, is ignored. Anywhere
    // else it closes the filter lists.
    const QRect grid = m_picBoxData->geometry();
    // Bounds included, as the grid's rectangle counts its edges.
    if (i_obPixel.x() >= grid.left() && i_obPixel.x() <= grid.left() + grid.width() &&
        i_obPixel.y() >= grid.top() && i_obPixel.y() <= grid.top() + grid.height())
        return;
    HideFilterLists();
}

void Fom_AccountBook::PicBox_Data_MouseDown() {
    // Before the first RefreshView has given a list, a press on the grid does nothing.
    if (!m_lineItems) return;
    HideFilterLists();
}

void Fom_AccountBook::PicBox_Data_MouseUp(double i_dbY) {
    if (!m_grid || !Mdl_Ado::IsRecordSetOpen(m_lineItems) || m_lineItems->recordCount() <= 0) return;
    // The record set is put back on the focused row first. SetRecordForcusY then moves the focus
    // to the clicked row and gives its page row, or a negative value for none.
    if (size_t(m_focusIndex) < m_bookMarks.size())
        m_lineItems->setBookmark(m_bookMarks[size_t(m_focusIndex)]);
    const int32_t row = m_grid->SetRecordForcusY(roundEven(i_dbY));
    const int32_t v = ScrollValue();
    if (row < 0 || v < 0) return;
    // The page row plus the first shown row gives the index in the list: page row 3 with scroll
    // value 22 is index 25.
    m_focusIndex = row + v;
    // A double click only sets the flag. The release after it, with the focus already on the
    // clicked row, opens that line item for change.
    if (m_dblClickPending) {
        m_dblClickPending = false;
        Mnu_ModifyLineItem_Click();
    }
}

void Fom_AccountBook::PicBox_Data_DblClick(double i_dbY) {
    if (!m_grid || !Mdl_Ado::IsRecordSetOpen(m_lineItems) || m_lineItems->recordCount() <= 0) return;
    const int32_t row = m_grid->SetRecordForcusY(roundEven(i_dbY));
    const int32_t v = ScrollValue();
    if (row < 0 || v < 0) return;
    m_focusIndex = row + v;
    // The release that follows opens the change.
    m_dblClickPending = true;
}

void Fom_AccountBook::PicBox_Data_KeyDown(int i_inKey) {
    // A key that arrives while another is being handled, for example during DoEvents or a dialog,
    // is dropped. The rollback clears the flag on every return.
    if (m_keyBusy) return;
    const QScopedValueRollback<bool> busy(m_keyBusy, true);

    if (i_inKey == Qt::Key_Delete) {
        Mnu_DeleteLineItem_Click();
        return;
    }
    if (i_inKey == Qt::Key_Return || i_inKey == Qt::Key_Enter) {
        Mnu_ModifyLineItem_Click();
        return;
    }
    if (i_inKey != Qt::Key_Up && i_inKey != Qt::Key_Down && i_inKey != Qt::Key_PageUp &&
        i_inKey != Qt::Key_PageDown)
        return;
    // An empty view has no row to move to.
    if (!m_grid || !Mdl_Ado::IsRecordSetOpen(m_lineItems) || m_lineItems->recordCount() <= 0) return;

    // v is the first shown row and p the focus's row on the page. rows - 2 is the lowest page row
    // that Down may take before it scrolls.
    const int32_t v = ScrollValue();
    const int32_t p = m_focusIndex - v;
    const int32_t rows = m_grid->RowNum() + 1;
    const int32_t n = m_viewRowNum;
    const int32_t min = 0, max = m_scrollMax;
    const int32_t last = int32_t(m_bookMarks.size()) - 1;
    int32_t nv = v, np = p;
    switch (i_inKey) {
    case Qt::Key_Up:
        // Up at page row 0 scrolls one row while v is above 0. Down past rows - 2 scrolls one row
        // while v is below m_scrollMax. The page row is then kept within its bounds.
        if (p - 1 < 0 && v > min) nv = v - 1;
        np = std::max(p - 1, 0);
        break;
    case Qt::Key_Down:
        if (p + 1 > rows - 2 && v < max) nv = v + 1;
        np = std::min(p + 1, rows - 2);
        break;
    case Qt::Key_PageUp:
        // PageUp and PageDown move the first row by n - 2 within 0..m_scrollMax. With n = 20 and v
        // = 30, PageUp gives 12 and PageDown gives min(48, m_scrollMax).
        nv = std::max(v - n + 2, min);
        np = std::max(p, 0);
        break;
    case Qt::Key_PageDown:
        nv = std::min(v + n - 2, max);
        np = p;
        // Near the end, the page row is pulled back so that it names an existing row: last 40, nv
        // 35 and p 8 give np 5.
        if (nv + np > last) np = last - nv;
        break;
    }
    if (nv != v) {
        SetScrollValue(nv);
        DrawPage(nv);
    }
    if (np >= 0 && np < m_grid->RowNum() + 1) {
        m_grid->SetRecordForcus(np);
        m_focusIndex = nv + np;
        // Pending events are processed between moving the grid's focus and moving the record set.
        // m_keyBusy keeps a key handled there from coming back in.
        Forms::DoEvents();
        if (size_t(m_focusIndex) < m_bookMarks.size() && Mdl_Ado::IsRecordSetOpen(m_lineItems))
            m_lineItems->setBookmark(m_bookMarks[size_t(m_focusIndex)]);
    }
}

// --- filter lists ---

void Fom_AccountBook::HideFilterLists() {
    bool hid = false;
    for (QListWidget* list : m_lstBoxFilter) {
        if (list->isVisible()) {
            list->hide();
            hid = true;
        }
    }
    // Focus goes back to the grid only when a list was actually closed, and only if the grid can
    // take it.
    if (hid && m_picBoxData->isVisible() && m_picBoxData->isEnabled()) m_picBoxData->setFocus();
}

int Fom_AccountBook::ClearFilter() {
    // All six parts of the filter are empty.
    return m_accountBook.SetActiveRecordSetFilter(QString(), QString(), QString(), QString(), QString(),
                                                  QString());
}

void Fom_AccountBook::SetRebuildFlags() {
    // Every list is marked to be filled again on its next opening.
    m_rebuild.fill(true);
}

void Fom_AccountBook::CmdBtn_Filter_Click(FilterList i_enList) {
    // Any open list closes first, so at most one is shown at a time.
    HideFilterLists();
    QListWidget* list = m_lstBoxFilter[i_enList];
    // Only a list marked for rebuilding is filled; otherwise it opens with what it held.
    if (m_rebuild[i_enList]) {
        QString account;
        if (MdlTbl_Account::InqGuid(account) != 0) return;
        try {
            FillFilterList(i_enList, account);
        } catch (const std::exception& e) {
            // The list keeps what it held and stays marked, so the next click asks again.
            Mdl_FailureMessage::ShowRefusal(this, Mdl_FailureMessage::kNotRead, e);
            return;
        }
    }
    m_rebuild[i_enList] = false;
    const QRect& r = m_listRect[i_enList];
    // The list is placed at its fixed twips rectangle each time, whatever the window's size.
    Forms::PlaceTwips(list, r.x(), r.y(), r.width(), r.height());
    list->show();
    list->raise();
    // With focus on it, the list takes the keys.
    list->setFocus();
}

void Fom_AccountBook::FillFilterList(FilterList i_enList, const QString& i_rstAccountGuid) {
    QListWidget* list = m_lstBoxFilter[i_enList];
    const HourglassCursor hourglass;
    QString ts, te, item, opponent, gs, ge;
    // The present filter is read without checking the status and handed to each builder.
    m_accountBook.InqActiveRecordSetFilter(ts, te, item, opponent, gs, ge);
    // m_filling makes LstBox_Filter_Click ignore the row changes that filling causes. The rollback
    // clears the flag when the builder returns or throws.
    const QScopedValueRollback<bool> filling(m_filling[i_enList], true);
    // The builder's status is not looked at: the list shows whatever it holds.
    switch (i_enList) {
    case DateList:
        Mdl_BuildLineItemList::BuildTransactDateList(list, i_rstAccountGuid, ts);
        break;
    case ItemList:
        // The item and opponent builders also fill the guid lists, whose indices
        // LstBox_Filter_Click reads with the list's rows.
        Mdl_BuildLineItemList::BuildItemList(list, m_itemGuids, i_rstAccountGuid, item);
        break;
    case TargetList:
        Mdl_BuildLineItemList::BuildOpponentList(list, m_opponentGuids, i_rstAccountGuid, opponent);
        break;
    case TargetDateList:
        Mdl_BuildLineItemList::BuildTargetDateList(list, i_rstAccountGuid, gs);
        break;
    case FilterListCount:
        break;
    }
}

void Fom_AccountBook::LstBox_Filter_Click(FilterList i_enList) {
    // A row change raised while the list is being filled is not a choice.
    if (m_filling[i_enList]) return;
    QString ts, te, item, opponent, gs, ge;
    if (m_accountBook.InqActiveRecordSetFilter(ts, te, item, opponent, gs, ge) != 0) return;
    QListWidget* list = m_lstBoxFilter[i_enList];
    const int k = list->currentRow();
    // Row 0, or no current row (-1), clears this list's part of the filter.
    const QString text = k > 0 && list->item(k) ? list->item(k)->text() : QString();
    switch (i_enList) {
    case DateList:
        // A date choice filters to that one day, so start and end are both the chosen text.
        ts = te = text;
        break;
    case ItemList:
        item = k > 0 && k < m_itemGuids.size() ? m_itemGuids[k] : QString();
        break;
    case TargetList:
        opponent = k > 0 && k < m_opponentGuids.size() ? m_opponentGuids[k] : QString();
        break;
    case TargetDateList:
        // The whole month: from its first to its last day.
        if (k > 0) {
            // The chosen month plus "/01" is its first day, and the last day is one month later
            // minus one day. If the text does not parse, the range is that first day alone.
            const auto first = Value(text + QStringLiteral("/01")).toDate();
            gs = text + QStringLiteral("/01");
            ge = first ? first->date().addMonths(1).addDays(-1).toString(QStringLiteral("yyyy/MM/dd")) : gs;
        } else {
            gs = ge = QString();
        }
        break;
    case FilterListCount:
        break;
    }
    // If the filter is refused, the list stays open and the view is unchanged.
    if (m_accountBook.SetActiveRecordSetFilter(ts, te, item, opponent, gs, ge) != 0) return;
    {
        const HourglassCursor hourglass;
        RefreshView(Mdl_Guid::ZeroGuid());
    }
    // The list closes only after the view has been rebuilt with the new filter.
    list->hide();
    if (m_picBoxData->isVisible() && m_picBoxData->isEnabled()) m_picBoxData->setFocus();
}

// Moves the record set to the focused row as a side effect. It gives ZeroGuid for an empty view, a
// focus index out of range, or a Guid that is not a string.
QString Fom_AccountBook::FocusedGuid() {
    if (!Mdl_Ado::IsRecordSetOpen(m_lineItems) || m_lineItems->recordCount() <= 0)
        return Mdl_Guid::ZeroGuid();
    if (m_focusIndex < 0 || size_t(m_focusIndex) >= m_bookMarks.size()) return Mdl_Guid::ZeroGuid();
    m_lineItems->setBookmark(m_bookMarks[size_t(m_focusIndex)]);
    const Value& v = m_lineItems->value(QStringLiteral("Guid"));
    return v.isString() ? v.asString() : Mdl_Guid::ZeroGuid();
}
