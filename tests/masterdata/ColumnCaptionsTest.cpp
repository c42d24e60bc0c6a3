// The captions that messages give the columns of members, groups, items, cash books and
// budgets are the texts of the boxes and frames that show those columns: a label renamed in
// a window without its caption, or the other way round, fails here.

#include "MasterDataFixture.h"

#include "data/Mdl_ColumnCaptions.h"
#include "masterdata/Fom_AccountAdder.h"
#include "masterdata/Fom_Budget.h"
#include "masterdata/Fom_ItemAdder.h"
#include "masterdata/Fom_MemberAdder.h"
#include "masterdata/Fom_MemberGroupAdder.h"

#include <functional>
#include <memory>

namespace MasterData {
namespace {

using namespace Qt::StringLiterals;

// What the window shows for a column: a label's text or a frame's title, without the colon
// and the blanks before it.
QString Shown(QWidget& window, const char* name) {
    // A label is looked for before a frame. A name that matches neither yields "(no name)", which
    // no caption equals, so the failure names the missing widget.
    QString text;
    if (const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name)))
        text = label->text();
    else if (const auto* frame = window.findChild<QGroupBox*>(QString::fromLatin1(name)))
        text = frame->title();
    else
        return u"(no %1)"_s.arg(QString::fromLatin1(name));
    // Only a single full-width colon is removed, and trimming then drops the blanks that came
    // before it, so a text ending in a blank and '：' loses both.
    if (text.endsWith(u'：')) text.chop(1);
    return text.trimmed();
}

using ColumnCaptionsTest = Fixture;

// Every case builds a fresh window that is never loaded or shown. The texts compared are therefore
// the ones the window carries right after construction.
TEST_F(ColumnCaptionsTest, EveryShownColumnIsCaptionedAsItsWindowShowsIt) {
    using Window = std::function<std::unique_ptr<QWidget>()>;
    // Factories rather than windows let the case table hold references to them, and let each case
    // make and destroy its own window.
    const Window member = [] { return std::make_unique<Fom_MemberAdder>(); };
    const Window group = [] { return std::make_unique<Fom_MemberGroupAdder>(); };
    const Window item = [] { return std::make_unique<Fom_ItemAdder>(); };
    const Window account = [] { return std::make_unique<Fom_AccountAdder>(); };
    const Window budget = [] { return std::make_unique<Fom_Budget>(); };
    // Here group picks the caption used for a group's PersonTable row, so the same column is
    // checked against the member adder in one case and the group adder in another. Income and
    // Expenditure both point at the one Lbl_Money, and ExtinctionDay is shown by Lbl_AscensionDay.
    const struct {
        const char* table;
        const char* column;
        bool group;
        const Window& window;
        const char* shownBy;
    } cases[] = {
        {"PersonTable", "ParentGuid", false, member, "Lbl_Parent"},
        {"PersonTable", "ParentGuid", true, group, "Lbl_Parent"},
        {"PersonTable", "Name", false, member, "Lbl_Name"},
        {"PersonTable", "Name", true, group, "Lbl_Name"},
        {"PersonTable", "Pronunciation", false, member, "Lbl_Pronunciation"},
        {"PersonTable", "Pronunciation", true, group, "Lbl_Pronunciation"},
        {"PersonTable", "Postcode", false, member, "Lbl_Postcode"},
        {"PersonTable", "Address", true, group, "Lbl_Address"},
        {"PersonTable", "Tel", false, member, "Lbl_Tel"},
        {"PersonTable", "Birthday", false, member, "Lbl_Birthday"},
        {"PersonTable", "Birthday", true, group, "Lbl_Birthday"},
        {"PersonTable", "ExtinctionDay", false, member, "Lbl_AscensionDay"},
        {"PersonTable", "ExtinctionDay", true, group, "Lbl_AscensionDay"},
        {"PersonTable", "Note", false, member, "Lbl_Note"},
        {"NaturalPersonTable", "Mail", false, member, "Lbl_Mail"},
        {"NaturalPersonTable", "BaptismalDay", false, member, "Lbl_BaptismalDay"},
        {"NaturalPersonTable", "BaptismalPlace", false, member, "Lbl_BaptismalPlace"},
        {"ItemTable", "ParentGuid", false, item, "Lbl_Parent"},
        {"ItemTable", "Name", false, item, "Lbl_Name"},
        {"ItemTable", "Code", false, item, "Lbl_Code"},
        {"ItemTable", "Note", false, item, "Lbl_Note"},
        {"ItemTable", "InsideFlag", false, item, "Frm_InsideFlag"},
        {"ItemTable", "OrdinaryFlag", false, item, "Frm_OrdinaryFlag"},
        {"ItemTable", "PayFlag", false, item, "Frm_PayFlag"},
        {"ItemTable", "RecordableFlag", false, item, "Frm_RecordableFlag"},
        {"ItemTable", "OpponentFlag", false, item, "Frm_OpponentFlag"},
        {"ItemTable", "MonthlyFlag", false, item, "Frm_MonthlyFlag"},
        {"AccountTable", "Name", false, account, "Lbl_Name"},
        {"AccountTable", "BankFlag", false, account, "Frm_BankFlag"},
        {"AccountTable", "StartDate", false, account, "Lbl_Date"},
        {"AccountTable", "Balance", false, account, "Lbl_Money"},
        {"AccountTable", "Note", false, account, "Lbl_Note"},
        {"BudgetTable", "Income", false, budget, "Lbl_Money"},
        {"BudgetTable", "Expenditure", false, budget, "Lbl_Money"},
        {"BudgetTable", "Note", false, budget, "Lbl_Note"},
    };
    for (const auto& c : cases) {
        // The trace names the table, the column and the group case, because a single failing
        // EXPECT_EQ in this loop would otherwise not say which case failed.
        SCOPED_TRACE(std::string(c.table) + "." + c.column + (c.group ? " of a group" : ""));
        // The unique_ptr destroys each window at the end of its own iteration.
        const std::unique_ptr<QWidget> window = c.window();
        EXPECT_EQ(Mdl_ColumnCaptions::ColumnCaption(QString::fromLatin1(c.table),
                                                    QString::fromLatin1(c.column), c.group),
                  Shown(*window, c.shownBy));
    }
}

} // namespace
} // namespace MasterData
