#pragma once
// The choice of the monthly offering item "科目の選択", run before the monthly offerings
// table when more than one such item exists. It lists the items that pass the item
// module's current filter (the caller sets it and clears it afterwards) and returns the one
// chosen with OK, or the zero GUID. The item chosen last is selected again at the next
// opening. It has no target and writes nothing. An opening that cannot build the list
// of items does not show the window; TellOpeningFailed then says why.

#include "dialogs/DialogForm.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Fom_LIA_ItemSelector : public DialogForm {
    Q_OBJECT
public:
    explicit Fom_LIA_ItemSelector(QWidget* i_obOwner = nullptr);

    /// The Guid of the item chosen with OK at the last opening; the zero GUID when that
    /// opening ended otherwise (or before the first opening).
    QString SelectedItemGuid() const;
    /// After an opening that did not finish because the items could not be listed: says
    /// why once, over i_obOpener, in the one "警告" (Mdl_FailureMessage::kNotRead and the
    /// reason). Nothing after an opening that finished.
    void TellOpeningFailed(QWidget* i_obOpener);

protected:
    bool Load() override;
    void showEvent(QShowEvent* i_obEvent) override;

private:
    QString CurrentItem() const;
    void SetCurrentItem(const QString& i_rstGuid);
    void TreViw_Item_NodeClick(QTreeWidgetItem* i_obNode);
    void CmdBtn_Ok_Click();

    QLabel* m_lblComment;
    QTreeWidget* m_treItem;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdCancel;
};
