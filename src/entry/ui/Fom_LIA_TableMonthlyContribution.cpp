/*
 * Lists the rows that Cls_MonthlyContributionTable loads for the target item as a grid: a name,
 * twelve fiscal-month cells and an amount. Every changed row is booked at once. The rows live in a
 * work record set, and one bookmark per row lets the scroll bar's value name the first row the
 * grid draws. A click on a month cell flips its mark and may propose an amount, while a click on
 * the amount opens a line editor over the cell that writes into the row as it is typed. ShowTotal
 * sums the booked amounts after each change, and 確定 saves through m_table and closes.
 */
#include "entry/ui/Fom_LIA_TableMonthlyContribution.h"

#include "data/Mdl_Guid.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"
#include "dialogs/Cls_Grid.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/MoneyKeyFilter.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/UpDownButton.h"
#include "platform/forms/WheelToScrollBar.h"
#include "platform/forms/WholeTextBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// The width is fixed. The height may grow from this least value, and all of the growth goes to the
// canvas (see LayOut).
constexpr int32_t kInnerWidth = 12945;  // twips
constexpr int32_t kInnerHeight = 7815;  // twips: the least height
constexpr int32_t kCanvasHeight = 6390; // twips at the least height
constexpr int32_t kRowTwips = 300;

} // namespace

Fom_LIA_TableMonthlyContribution::Fom_LIA_TableMonthlyContribution(QWidget* i_obOwner)
    : EntryDialogForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_LIA_TableMonthlyContribution"));
    setWindowTitle(QStringLiteral("月定献金"));
    // Only the height can change, since the width is fixed below.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The border resizes the window; a grip would lie over 閉じる.
    setSizeGripEnabled(false);
    const QFont bold = Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true);

    // The shared amount and note controls have no place in the table.
    for (QWidget* unused :
         std::initializer_list<QWidget*>{m_lblMoney, m_txtMoney, m_lblYen, m_lblNote, m_txtNote, m_cmdRemark})
        unused->hide();

    m_lblItem = new QLabel(QStringLiteral("科目："), this);
    m_lblItem->setObjectName(QStringLiteral("Lbl_Item"));
    m_lblItem->setFont(bold);
    m_picGettei = new PictureBox(this);
    m_picGettei->setObjectName(QStringLiteral("PicBox_Gettei"));
    // Click focus lets the canvas take the arrow and page keys that PicBox_Gettei_KeyDown scrolls
    // with.
    m_picGettei->setFocusPolicy(Qt::ClickFocus);
    m_picGettei->SetFontName(JapaneseFonts::Gothic);
    // The editor is a child of the canvas, so the geometry set in PicBox_Gettei_MouseDown is in
    // canvas coordinates, offset by the canvas origin.
    m_txtInput = new QLineEdit(m_picGettei);
    m_txtInput->setObjectName(QStringLiteral("TxtBox_Input"));
    m_txtInput->setFont(Forms::MakeFont(JapaneseFonts::Gothic, 11.25, false));
    m_txtInput->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_txtInput->setFrame(false);
    MoneyKeyFilter::Install(m_txtInput);
    // This dialog watches the editor's keys and focus in eventFilter.
    m_txtInput->installEventFilter(this);
    m_vscView = new QScrollBar(Qt::Vertical, this);
    m_vscView->setObjectName(QStringLiteral("VScr_View"));
    m_lblSum = new QLabel(QStringLiteral("入力金額合計："), this);
    m_lblSum->setObjectName(QStringLiteral("Lbl_Sum"));
    m_lblSum->setFont(bold);
    m_txtTotal = new QLineEdit(this);
    m_txtTotal->setObjectName(QStringLiteral("TxtBox_Total"));
    m_txtTotal->setReadOnly(true);
    m_txtTotal->setFocusPolicy(Qt::NoFocus);
    m_txtTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_txtTotal->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 12, true));
    m_txtTotal->setStyleSheet(QStringLiteral("QLineEdit { background-color: #D0D0D0; }"));
    // A total of fifteen digits is drawn smaller rather than losing its leading digits.
    WholeTextBox::Install(m_txtTotal);

    Forms::PlaceTwips(m_lblDate, 120, 150, 960, 360);
    Forms::PlaceTwips(m_txtTransactYearMonth, 1200, 120, 1800, 420);
    Forms::PlaceTwips(m_updTransactYearMonth, 3000, 120, 255, 420);
    Forms::PlaceTwips(m_txtTransactDay, 3420, 120, 900, 420);
    Forms::PlaceTwips(m_updTransactDay, 4320, 120, 255, 420);
    Forms::PlaceTwips(m_lblItem, 4920, 150, 7800, 360);

    // The layout is done once here at the least height. resizeEvent redoes it at every new height.
    setFixedWidth(Forms::TwipsToPixelsX(kInnerWidth));
    setMinimumHeight(Forms::TwipsToPixelsY(kInnerHeight));
    resize(Forms::TwipsToPixelsX(kInnerWidth), Forms::TwipsToPixelsY(kInnerHeight));
    LayOut();

    AddImeBox(m_txtInput, ImeMode::Disable);
    connect(m_picGettei, &PictureBox::MouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, double x, double y) {
                PicBox_Gettei_MouseDown(x, y);
            });
    connect(m_picGettei, &PictureBox::KeyDown, this,
            [this](int i_inKey, Qt::KeyboardModifiers) { PicBox_Gettei_KeyDown(i_inKey); });
    connect(m_txtInput, &QLineEdit::textChanged, this,
            &Fom_LIA_TableMonthlyContribution::TxtBox_Input_Change);
    connect(m_vscView, &QScrollBar::valueChanged, this, &Fom_LIA_TableMonthlyContribution::VScr_View_Change);
    WheelToScrollBar::Install(m_picGettei, m_vscView);
    ConnectOk([this] { CmdBtn_Ok_Click(); });
}

Fom_LIA_TableMonthlyContribution::~Fom_LIA_TableMonthlyContribution() = default;

// The target keys are only kept by m_table. Load reads both back and fails on a zero key, so both
// must be set before the dialog opens.
int Fom_LIA_TableMonthlyContribution::SetTargetAccountGuid(const QString& i_rstTargetGuid) {
    return m_table.SetTargetAccountGuid(i_rstTargetGuid);
}

int Fom_LIA_TableMonthlyContribution::SetTargetItemGuid(const QString& i_rstTargetGuid) {
    return m_table.SetTargetItemGuid(i_rstTargetGuid);
}

bool Fom_LIA_TableMonthlyContribution::Load() {
    SetTabOrder({m_txtTransactYearMonth, m_updTransactYearMonth, m_txtTransactDay, m_updTransactDay, m_cmdOk,
                 m_cmdCancel});
    BeginLoad();
    // Drops a previous opening's result, so the GUID handed on after 確定 comes from this opening
    // alone.
    m_table.ResetExecutedGuid();
    const QString item = m_table.TargetItemGuid();
    const QString account = m_table.TargetAccountGuid();
    if (!MdlTbl_Person::IsOpen() || Mdl_Guid::IsZeroGuid(Value(item)) || Mdl_Guid::IsZeroGuid(Value(account)))
        return false;
    QString name;
    if (MdlTbl_Item::Search(QStringLiteral("Guid = ") + item) != 0 || MdlTbl_Item::InqName(name) != 0)
        return false;
    m_lblItem->setText(QStringLiteral("科目：") + name);

    // A new work record set is made at each opening, and an empty table fails the opening.
    if (Cls_MonthlyContributionTable::CreateWorkRecordSet(m_workRecordSet) != 0) return false;
    if (Cls_MonthlyContributionTable::LoadTable(item, m_workRecordSet) != 0 ||
        m_workRecordSet->recordCount() < 1)
        return false;
    m_bookmarks.clear();
    m_bookmarks.reserve(size_t(m_workRecordSet->recordCount()));
    // One bookmark per row, in record order, so scroll value i names row i as the first row of the
    // page.
    for (m_workRecordSet->moveFirst(); !m_workRecordSet->eof(); m_workRecordSet->moveNext())
        m_bookmarks.push_back(m_workRecordSet->bookmark());
    m_workRecordSet->moveFirst();

    {
        // Signals are held back so that setting the range does not run VScr_View_Change before
        // this opening's grid exists.
        const QSignalBlocker block(m_vscView);
        m_vscView->setRange(0, int(m_bookmarks.size()) - 1);
        m_vscView->setValue(0);
        m_vscView->setSingleStep(1);
    }
    // LayOut runs first because BuildGrid draws its first page with the rows per page that LayOut
    // counts.
    LayOut();
    if (!BuildGrid()) return false;
    m_txtInput->hide();
    {
        // The editor's text changes only by typing; setting it here is no amount.
        const QSignalBlocker block(m_txtInput);
        m_txtInput->setText(QStringLiteral("Text"));
    }
    // No row is clicked and no amount is being typed at the start of an opening.
    m_clickedRow = -1;
    m_editing.reset();
    if (!SetupDatePair(Mdl_TableInfoCache::EntryMonthIndex(), Mdl_TableInfoCache::EntryDay())) return false;
    ShowTotal();
    return true;
}

bool Fom_LIA_TableMonthlyContribution::BuildGrid() {
    // A new grid is made at each opening, since BeforeQueryUnload drops the old one. Any refusal
    // while setting it up fails the opening.
    m_grid = std::make_unique<Cls_Grid>();
    if (m_grid->SetReferenceRecordSet(m_workRecordSet) != 0 || m_grid->SetCanvas(m_picGettei) != 0 ||
        m_grid->Init() != 0 || m_grid->SetTitleFontSize(13) != 0 || m_grid->SetFontSize(11) != 0)
        return false;
    // Adds one column. A negative id, or a refused width or alignment, makes it false, which fails
    // the build.
    const auto column = [this](const QString& i_rstField, const QString& i_rstTitle,
                               const QString& i_rstFormat, int32_t i_loWidth, bool i_blLeft, bool i_blRight) {
        const int32_t id = m_grid->AppendField(i_rstField, i_rstTitle, i_rstFormat, QString());
        return id >= 0 && m_grid->SetFieldWidth(id, i_loWidth) == 0 &&
               m_grid->SetFieldAlign(id, i_blLeft, i_blRight) == 0;
    };
    if (!column(QStringLiteral("PersonName"), QStringLiteral("氏名"), QString(), 144, true, false))
        return false;
    for (int32_t i = 0; i < 12; ++i) {
        // Each month title is the calendar month of that fiscal month's start. For example, a
        // fiscal year that starts in April gives " 4 " for column 0.
        const QString title = QStringLiteral(" %1 ").arg(Mdl_TableInfoCache::MonthStartDate(i).month());
        if (!column(Cls_MonthlyContributionTable::PayField(i), title, QStringLiteral("m/d"), 50, false,
                    false))
            return false;
    }
    if (!column(QStringLiteral("Money"), QStringLiteral("金額(円)"), QStringLiteral("#,###"), 100, false,
                true))
        return false;
    // Draws the first page of m_rowsPerPage rows, with no start bookmark.
    return m_grid->MoveBookMark(m_workRecordSet, m_rowsPerPage) == 0;
}

void Fom_LIA_TableMonthlyContribution::DrawPage() {
    if (!m_grid || !m_workRecordSet || m_bookmarks.empty()) return;
    // The scroll value is clamped into the bookmark range before it indexes m_bookmarks. The grid
    // then draws m_rowsPerPage rows from that row.
    const size_t first = size_t(std::clamp(m_vscView->value(), 0, int(m_bookmarks.size()) - 1));
    m_grid->MoveBookMark(m_workRecordSet, m_rowsPerPage, m_bookmarks[first]);
}

void Fom_LIA_TableMonthlyContribution::ShowTotal() {
    if (!m_workRecordSet) return;
    ado::Recordset& rows = *m_workRecordSet;
    // The loop moves the record set to its end, so the current row is kept by bookmark and put
    // back after the sum. With no current row, nothing is put back.
    const Value current = rows.hasCurrentRow() ? rows.bookmark() : Value();
    const Cls_MonthlyContributionTable::BookingFields fields(rows);
    Currency total;
    bool overflow = false;
    for (rows.moveFirst(); !rows.eof() && !overflow; rows.moveNext()) {
        // Rows with no booked amount add nothing. A Currency sum that leaves its range throws
        // std::overflow_error, which ends the loop.
        const std::optional<Currency> amount = Cls_MonthlyContributionTable::BookedAmount(rows, fields);
        if (!amount) continue;
        try {
            total += *amount;
        } catch (const std::overflow_error&) {
            overflow = true;
        }
    }
    if (!current.isEmpty()) rows.setBookmark(current);
    // A total past the currency range is shown as no figure at all, never as a wrong one.
    m_txtTotal->setText(overflow ? QStringLiteral("###,###,###,###,###") : total.toGroupedText());
}

void Fom_LIA_TableMonthlyContribution::PicBox_Gettei_MouseDown(double i_dbX, double i_dbY) {
    if (!m_grid || !m_workRecordSet) return;
    // An amount being typed is kept in its row before the click is looked at, so it is settled
    // whatever the click hits.
    EndAmountEdit(true);
    const int32_t x = int32_t(i_dbX);
    const int32_t y = int32_t(i_dbY);
    Value bookmark;
    m_clickedRow = m_grid->InqRecordBookMark(y, bookmark);
    // A negative row means no record lies under the point; m_clickedRow keeps that value.
    if (m_clickedRow < 0) return;
    m_clickedBookmark = bookmark;
    QString field;
    if (m_grid->InqFieldName(x, field) < 0) return;

    const Value current = m_workRecordSet->bookmark();
    if (field.startsWith(QStringLiteral("Pay"))) {
        m_workRecordSet->setBookmark(m_clickedBookmark);
        const QString flagField = QStringLiteral("Flg") + field;
        // A set bit of value 2 locks the cell. Otherwise the bit of value 1 flips, so 0 becomes 1
        // and 1 becomes 0. While the new flag equals Marked, the cell shows "<B>" and the entry
        // date; otherwise it shows nothing.
        const int32_t state = m_workRecordSet->value(flagField).asLong();
        if ((state & 2) == 0) {
            const int32_t marked = state ^ 1;
            m_workRecordSet->setValue(flagField, Value(marked));
            m_workRecordSet->setValue(
                field, marked == Cls_MonthlyContributionTable::Marked
                           ? Value(QStringLiteral("<B>") + EntryDate().Date_().dateOnly().toText())
                           : Value::null());
            m_workRecordSet->setValue(QStringLiteral("ModifyFlag"), Value(true));
            // Only an amount never typed in this row is replaced. PrePay is added once per month
            // that CountNewMonths counts, so 3,000 with 2 months gives 6,000. A zero sum or an
            // overflow leaves the amount empty.
            if (!m_workRecordSet->value(QStringLiteral("MoneyMdfFlag")).asBool()) {
                const Currency prePay = m_workRecordSet->value(QStringLiteral("PrePay")).asCurrency();
                const int32_t months = Cls_MonthlyContributionTable::CountNewMonths(m_workRecordSet);
                Value proposal = Value::null();
                try {
                    Currency p;
                    for (int32_t i = 0; i < months; ++i)
                        p += prePay;
                    if (p != Currency()) proposal = Value(p);
                } catch (const std::overflow_error&) {
                }
                m_workRecordSet->setValue(QStringLiteral("Money"), proposal);
            }
            m_workRecordSet->update();
            m_grid->LineUpdate(m_workRecordSet, m_clickedRow);
            ShowTotal();
        }
        m_workRecordSet->setBookmark(current);
    } else if (field == QStringLiteral("Money")) {
        m_workRecordSet->setBookmark(m_clickedBookmark);
        int32_t left = 0, top = 0, width = 0, height = 0;
        // The grid gives the clicked cell's rectangle, so the editor covers exactly that cell.
        m_grid->InqRegion(x, y, left, top, width, height);
        // Inside the cell's lines, on the canvas within the box's border.
        const QPoint origin = m_picGettei->CanvasOrigin();
        m_txtInput->setGeometry(origin.x() + left + 1, origin.y() + top + 1, std::max(1, width - 1),
                                std::max(1, height - 1));
        const Value money = m_workRecordSet->value(QStringLiteral("Money"));
        // The editor shows whole yen, or nothing for an empty amount.
        const QString text = money.isNull() ? QString() : QString::number(money.asCurrency().roundedYen());
        // The row's amount and both flags are held so that Esc can put them back through
        // EndAmountEdit(false).
        m_editing = HeldAmount{money, m_workRecordSet->value(QStringLiteral("ModifyFlag")),
                               m_workRecordSet->value(QStringLiteral("MoneyMdfFlag"))};
        m_workRecordSet->setBookmark(current);
        // A text that differs from the one the editor held counts as typed for this row (so
        // the first opening, from "Text", always does); the row's amount is stored anew.
        m_txtInput->setText(text);
        m_txtInput->show();
        m_txtInput->setFocus(Qt::MouseFocusReason);
        m_txtInput->selectAll(); // typing replaces the amount shown
    }
}

void Fom_LIA_TableMonthlyContribution::TxtBox_Input_Change() {
    // Runs only while an editor is open on a clicked row. The signal-blocked setText in Load never
    // reaches here.
    if (!m_editing || !m_workRecordSet || m_clickedBookmark.isEmpty()) return;
    const QString text = m_txtInput->text();
    // A lone minus sign is no amount yet: it counts as 0, as an empty editor does.
    const std::optional<Currency> amount = Value(text).toCurrency();
    const Value current = m_workRecordSet->bookmark();
    m_workRecordSet->setBookmark(m_clickedBookmark);
    // An empty or unreadable text stores 0, not null.
    m_workRecordSet->setValue(QStringLiteral("Money"),
                              Value(amount && !text.isEmpty() ? *amount : Currency()));
    m_workRecordSet->setValue(QStringLiteral("ModifyFlag"), Value(true));
    // MoneyMdfFlag marks the amount as typed, so later month clicks in this row leave it as it is.
    m_workRecordSet->setValue(QStringLiteral("MoneyMdfFlag"), Value(true));
    m_workRecordSet->update();
    m_workRecordSet->setBookmark(current);
    // The total follows every digit: what is on screen is what 確定 would book now.
    ShowTotal();
}

void Fom_LIA_TableMonthlyContribution::EndAmountEdit(bool i_blKeep) {
    if (!m_editing) return;
    // The held values are copied and m_editing is cleared before anything moves the focus. The
    // FocusOut that the editor then raises calls this again and returns at once.
    const HeldAmount held = *m_editing;
    m_editing.reset();
    // Only Esc passes false. The row then gets back the amount and flags held when the editor
    // opened.
    if (!i_blKeep && m_workRecordSet && !m_clickedBookmark.isEmpty()) {
        const Value current = m_workRecordSet->bookmark();
        m_workRecordSet->setBookmark(m_clickedBookmark);
        m_workRecordSet->setValue(QStringLiteral("Money"), held.money);
        m_workRecordSet->setValue(QStringLiteral("ModifyFlag"), held.modified);
        m_workRecordSet->setValue(QStringLiteral("MoneyMdfFlag"), held.typed);
        m_workRecordSet->update();
        m_workRecordSet->setBookmark(current);
    }
    // The keys go on to the grid (arrows, Page Up and Down), not to the next control.
    if (m_txtInput->hasFocus()) m_picGettei->setFocus(Qt::OtherFocusReason);
    m_txtInput->hide();
    // PicBox_Gettei_MouseDown calls this before taking a new row, so m_clickedRow still names the
    // edited row that is redrawn here.
    if (m_grid && m_workRecordSet) m_grid->LineUpdate(m_workRecordSet, m_clickedRow);
    ShowTotal();
}

void Fom_LIA_TableMonthlyContribution::VScr_View_Change(int) {
    // The amount being typed stays in its row, as after a press elsewhere.
    EndAmountEdit(true);
    DrawPage();
}

void Fom_LIA_TableMonthlyContribution::PicBox_Gettei_KeyDown(int i_inKey) {
    // Arrows move one row. Page keys move one row less than a page so the edge row stays in view,
    // for example 20 rows on a 21-row page.
    int value = m_vscView->value();
    switch (i_inKey) {
    case Qt::Key_Down:
        value += 1;
        break;
    case Qt::Key_Up:
        value -= 1;
        break;
    case Qt::Key_PageDown:
        value += m_rowsPerPage - 1;
        break;
    case Qt::Key_PageUp:
        value -= m_rowsPerPage - 1;
        break;
    default:
        return;
    }
    value = std::clamp(value, m_vscView->minimum(), m_vscView->maximum());
    // Only a real change is set. The scroll bar's valueChanged then redraws through
    // VScr_View_Change.
    if (value != m_vscView->value()) m_vscView->setValue(value);
}

void Fom_LIA_TableMonthlyContribution::LayOut() {
    // extra is how much taller the window is than its least height, in twips. It lengthens the
    // canvas and scroll bar and moves the bottom row of controls down.
    const int32_t extra = std::max(0, Forms::PixelsToTwipsY(height()) - kInnerHeight);
    Forms::PlaceTwips(m_picGettei, 15, 660, 12675, kCanvasHeight + extra);
    Forms::PlaceTwips(m_vscView, 12690, 660, 240, kCanvasHeight + extra);
    Forms::PlaceTwips(m_lblSum, 5520, 7260 + extra, 2040, 360);
    Forms::PlaceTwips(m_txtTotal, 7560, 7215 + extra, 1800, 420);
    Forms::PlaceTwips(m_cmdOk, 9600, 7200 + extra, 1500, 480);
    Forms::PlaceTwips(m_cmdCancel, 11220, 7200 + extra, 1500, 480);
    // Counts the whole rows that fit the canvas, kept between 1 and the grid's limit. At the least
    // height this is 21 (6390 / 300); at 600 twips taller it is 23 (6990 / 300).
    m_rowsPerPage = std::clamp((kCanvasHeight + extra) / kRowTwips, 1, Cls_Grid::MaxPageRows);
    // Paging with the scroll bar moves as far as the Page keys do.
    m_vscView->setPageStep(std::max(1, m_rowsPerPage - 1));
}

void Fom_LIA_TableMonthlyContribution::resizeEvent(QResizeEvent* i_obEvent) {
    EntryDialogForm::resizeEvent(i_obEvent);
    // A shorter page may no longer show the row being typed in: its amount ends here.
    EndAmountEdit(true);
    // The new page size is counted before the page is drawn again.
    LayOut();
    DrawPage();
}

void Fom_LIA_TableMonthlyContribution::CmdBtn_Ok_Click() {
    // An amount still being typed is booked as the total shows it.
    EndAmountEdit(true);
    // A refused booking keeps nothing of it: the window stays open with every mark.
    if (m_table.SaveModifiedRows(m_workRecordSet) != 0) return TellRefusal();
    // The GUID that m_table reports after saving is handed on before the dialog closes.
    SetExecutedGuid(m_table.ExecutedGuid());
    Unload();
}

void Fom_LIA_TableMonthlyContribution::BeforeQueryUnload() {
    // Closing without 確定 keeps nothing typed.
    m_editing.reset();
    m_txtInput->hide();
    // The grid and record set are dropped, and the record set closed, so the next Load builds them
    // afresh.
    m_grid.reset();
    if (m_workRecordSet && m_workRecordSet->state() == ado::adStateOpen) m_workRecordSet->close();
    m_workRecordSet.reset();
    m_bookmarks.clear();
    m_clickedBookmark = Value();
}

bool Fom_LIA_TableMonthlyContribution::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    if (i_obWatched == m_txtInput) {
        // The amount ends with Return, Tab or a move of the focus elsewhere, and Esc takes it
        // back; the focus that a context menu or another window takes leaves it open.
        if (i_obEvent->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(i_obEvent)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                EndAmountEdit(key != Qt::Key_Escape);
                return true;
            }
        } else if (i_obEvent->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(i_obEvent)->reason();
            // Other focus reasons, including Tab and clicks elsewhere, keep the typed amount.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) EndAmountEdit(true);
        }
    }
    // Esc leaves the table open.
    if (i_obEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(i_obEvent)->key() == Qt::Key_Escape)
        return true;
    return EntryDialogForm::eventFilter(i_obWatched, i_obEvent);
}
