// The captions that messages give the columns of a line item are the texts of the general
// entry dialog's labels: a label renamed without its caption, or the other way round, fails here.

#include "data/Mdl_ColumnCaptions.h"
#include "entry/ui/Fom_LineItemAdder.h"
#include "EntryDialogFixture.h"

namespace EntryDialogs {
namespace {

using LineItemColumnCaptionsTest = Fixture;

TEST_F(LineItemColumnCaptionsTest, EveryShownColumnIsCaptionedAsTheEntryDialogShowsIt) {
    const struct {
        const char* column;
        const char* label;
    } cases[] = {
        {"TransactDate", "Lbl_Date"},     {"AccountGuid", "Lbl_Account"},   {"ItemGuid", "Lbl_Item"},
        {"OpponentGuid", "Lbl_Opponent"}, {"TargetDate", "Lbl_TargetDate"}, {"Note", "Lbl_Note"},
    };
    Fom_LineItemAdder dialog;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const QLabel* label = Child<QLabel>(dialog, c.label);
        ASSERT_NE(label, nullptr);
        QString shown = label->text();
        if (shown.endsWith(u'：')) shown.chop(1);
        EXPECT_EQ(Mdl_ColumnCaptions::ColumnCaption(u"LineItemTable"_s, QString::fromLatin1(c.column), false),
                  shown.trimmed());
    }
}

} // namespace
} // namespace EntryDialogs
