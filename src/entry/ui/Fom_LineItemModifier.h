#pragma once
// The change of a line item "取引データ変更": the screen of the general entry dialog over
// the recorded row named by the target. It opens with every value of the row, lets the user
// change date, item, opponent, target month, amount and note under the same item rules,
// and writes the same row back in place (Guid kept, EntryDate the time of the change) on
// the active cash book. Runs once per request; remembers nothing but its place. A changed
// transfer row leaves its other side as it was; when the change moved the date, the amount,
// a cash book or the transfer itself and left a row without its other side, the dialog says
// which after its write (Mdl_TransferNotice::ChangeText).

#include "data/MdlTbl_LineItem_Queries.h"
#include "entry/ui/GeneralEntryForm.h"

class Fom_LineItemModifier : public GeneralEntryForm {
    Q_OBJECT
public:
    explicit Fom_LineItemModifier(QWidget* i_obOwner = nullptr);

protected:
    bool Load() override;
    void Form_Activate() override;
    void BeforeQueryUnload() override;
    bool RemembersEntryDate() const override { return false; }

private:
    bool ReadRow(QString& o_rstItemGuid, QString& o_rstMemberGuid, QString& o_rstAccountGuid,
                 DateTime& o_rdtTransact, DateTime& o_rdtTarget, QString& o_rstMoney, QString& o_rstNote);
    void TreViw_Member_NodeClick(QTreeWidgetItem* i_obNode);
    void CmdBtn_Ok_Click();
    /// The other side of the held row when it is a transfer, as the file holds it now; none
    /// when the file cannot be read.
    std::optional<MdlTbl_LineItem::TransferSide> HeldTransferSide() const;

    Cls_LineItemRecord m_record;
};
