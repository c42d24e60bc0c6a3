/*
 * Builds a Cls_Grid over a recordset with the cash book columns and draws its pages onto a picture
 * box that the constructor already shows. Build sets the grid up in a fixed order (recordset,
 * canvas, Init, then fields, widths and colours), and check turns each refusal into a
 * std::runtime_error naming the step. Draw moves the grid's page to a bookmark and repaints at
 * once. Build must run before Draw, because m_grid stays null until then.
 */
#include "GridPage.h"

#include "dialogs/Cls_Grid.h"
#include "platform/forms/PictureBox.h"

#include <QCoreApplication>
#include <stdexcept>

namespace {

struct ColumnSpec {
    const char16_t* field;
    const char16_t* title;
    const char16_t* format;
    int width;
};

// The cash book grid at the main window's smallest size.
constexpr ColumnSpec Columns[] = {
    {u"TransactDate", u"日付", u"yyyy/mm/dd", 92},
    {u"ItemName", u"科目", u"", 114},
    {u"OpponentName", u"相手", u"", 108},
    {u"TargetDate", u"月", u"mm月", 52},
    {u"Note", u"備考", u"", 195},
    {u"Income", u"収入", u"#,###0", 86},
    {u"Expenditure", u"支出", u"#,###0", 86},
};

// Any non-zero status counts as a refusal, for example "grid: Init refused".
void check(int status, const char* step) {
    if (status != 0) throw std::runtime_error(std::string("grid: ") + step + " refused");
}

} // namespace

GridPage::GridPage() : m_canvas(std::make_unique<PictureBox>()) {
    m_canvas->setObjectName(QStringLiteral("PicBox_Data"));
    m_canvas->resize(738, 404);
    m_canvas->show();
    // Lets the event loop handle the show before any grid draws on the canvas.
    QCoreApplication::processEvents();
}

GridPage::~GridPage() = default;

void GridPage::Build(const ado::RecordsetPtr& i_rRcs) {
    // A second Build replaces the earlier grid and destroys it.
    m_grid = std::make_unique<Cls_Grid>();
    check(m_grid->SetReferenceRecordSet(i_rRcs), "SetReferenceRecordSet");
    check(m_grid->SetCanvas(m_canvas.get()), "SetCanvas");
    check(m_grid->Init(), "Init");
    for (const ColumnSpec& c : Columns) {
        const int32_t id = m_grid->AppendField(QString::fromUtf16(c.field), QString::fromUtf16(c.title),
                                               QString::fromUtf16(c.format), QString());
        // AppendField reports refusal as a negative id, not a status, so check cannot be used
        // here.
        if (id < 0) throw std::runtime_error("grid: AppendField refused");
        check(m_grid->SetFieldWidth(id, c.width), "SetFieldWidth");
    }
    check(m_grid->SetTitleBackColor(0xCCDCE4), "SetTitleBackColor");
    check(m_grid->SetEvenBackColor(0xFFFFFF), "SetEvenBackColor");
    check(m_grid->SetOddBackColor(0xCCECFC), "SetOddBackColor");
    Draw(i_rRcs, Value());
}

void GridPage::Draw(const ado::RecordsetPtr& i_rRcs, const Value& i_rvrBookMark) {
    check(m_grid->MoveBookMark(i_rRcs, ViewRowNum, i_rvrBookMark), "MoveBookMark");
    // repaint paints synchronously, unlike update, so the page is on the screen when Draw returns.
    m_canvas->repaint();
}
