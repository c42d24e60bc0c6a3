#pragma once
// The screen of the general entry dialog (取引データ入力, Fom_LineItemAdder) and of the
// change of a line item (取引データ変更, Fom_LineItemModifier): the whole item tree, and
// beside it what the chosen item asks for: a member or group as opponent (member tree),
// another cash book as opponent for a transfer item (cash book tree, in the member tree's
// place), a target month (year and month spin pairs); the amount, its caption telling
// income or expenditure, and the note. The dialogs write the row themselves through
// Cls_LineItemRecord, with the amount in Expenditure for an item that pays and in Income
// otherwise, and the item's InsideFlag.
// All member functions are to be called from the main thread only.

#include "entry/Cls_LineItemRecord.h"
#include "entry/ui/EntryDialogForm.h"

class QTreeWidget;
class QTreeWidgetItem;

class GeneralEntryForm : public EntryDialogForm {
    Q_OBJECT
public:
    /// 確定 is enabled when the amount box holds an amount, the item takes amounts, and
    /// the opponent the item asks for is chosen (a cash book for a transfer item, any node
    /// of the member tree otherwise). When the item module's current item cannot be read,
    /// 確定 keeps its state. Always 0.
    int UpdateOkButton() override;

protected:
    /// i_dbMoneyPoints: the font size of the amount box.
    GeneralEntryForm(double i_dbMoneyPoints, QWidget* i_obOwner);

    struct ItemFlags {
        bool Inside = false;
        bool Recordable = false;
        bool Opponent = false;
        bool Monthly = false;
        bool Pay = false;
    };
    /// The flags of the item module's current item; false when one cannot be read.
    static bool InqItemFlags(ItemFlags& o_rFlags);

    /// The item tree (every item), selecting i_rstItemGuid or the root; false when it
    /// cannot be built, and when the item or member module shows no row afterwards.
    bool BuildItemTree(const QString& i_rstItemGuid);
    /// The member tree, selecting i_rstMemberGuid or the root group.
    bool BuildMemberTree(const QString& i_rstMemberGuid);
    /// The other cash books, selecting i_rstAccountGuid or the first; a single placeholder
    /// node when there is no other cash book.
    bool BuildAccountTree(const QString& i_rstAccountGuid);
    /// The target pair on a year (1900..9999) and month (1..12).
    void SetupTargetPair(int i_inYear, int i_inMonth);
    /// Moves the item module to the node's item and shows what it asks for: opponent tree,
    /// target month, amount and note enabled, the amount's caption.
    void ShowItem(QTreeWidgetItem* i_obNode);
    /// The checks of 確定 and the values of the row but its key and cash book; false when
    /// a check fails (nothing is to be written).
    bool CollectRow(Cls_LineItemRecord::Row& o_rRow) const;
    /// The first day of the month of the target pair.
    DateTime TargetDate() const;

    QLabel* m_lblTargetDate;
    QLineEdit* m_txtTargetYear;
    UpDownButton* m_updTargetYear;
    QLineEdit* m_txtTargetMonth;
    UpDownButton* m_updTargetMonth;
    QLabel* m_lblItem;
    QTreeWidget* m_treItem;
    QLabel* m_lblOpponent;
    QTreeWidget* m_treMember;
    QLabel* m_lblAccount;
    QTreeWidget* m_treAccount;
};
