#pragma once
// The monthly offering dialog "月定献金": one member's offering for one or more months of a
// fiscal year (年度) in one step. 確定 writes one line item per chosen month on the target
// cash book, each with its month in TargetDate, the amount shared over the months (the
// first chosen month takes what does not divide evenly), all rows in one unit of work.
// The months the chosen member (or group, or the register's root) has already paid on the
// chosen item in the 年度, in any cash book, show ticked and disabled. Item, member, 年度
// and date carry over from one opening to the next; the main window runs it again as long
// as it writes rows.

#include "entry/ui/EntryDialogForm.h"

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <QHash>
#include <QList>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QTreeWidget;
class QTreeWidgetItem;

class Fom_LIA_MonthlyContribution : public EntryDialogForm {
    Q_OBJECT
public:
    explicit Fom_LIA_MonthlyContribution(QWidget* i_obOwner = nullptr);

    /// 確定 is enabled exactly while the amount box holds an amount and a month is chosen.
    int UpdateOkButton() override;
    /// The key of the member, group or root chosen last; the zero GUID at first use.
    QString CurrentMemberGuid() const { return StoredGuid("CurrentMember"); }
    /// The 年度 shown at the next opening: the calendar year of the fiscal start at first use.
    int32_t TargetYear() const;

protected:
    bool Load() override;
    void Form_Activate() override;
    void BeforeQueryUnload() override;
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

private:
    bool BuildMemberTree();
    bool BuildItemCombo();
    void CmbBox_Item_Click();
    void TreViw_Member_NodeClick(QTreeWidgetItem* i_obNode);
    void UpDwnBtn_TargetYear_Change(int i_inValue);
    void ChkBox_TargetMonth_Click(int i_inIndex);
    void TxtBox_Money_Change();
    void CmdBtn_Ok_Click();

    /// Reads, once per opening, every line item that marks a month as paid; false (and the
    /// user told why) when the database refuses the read.
    bool ReadPaidMonths();
    /// Ticks and disables the months already paid by the chosen member on the chosen item
    /// in the 年度; every other month open and not chosen. Reads only what ReadPaidMonths kept.
    void RefreshPaidMonths();
    void FocusFirstOpenMonth();
    /// Writes the row of fiscal month i_loIndex; 0, or 2 when nothing was written.
    int AddMonthLineItem(int32_t i_loIndex, Currency i_cuAmount, QString& o_rstGuid);
    void SetInputsEnabled(bool i_blEnabled);
    int32_t ChosenCount() const;

    QLabel* m_lblItem;
    QComboBox* m_cmbItem;
    QStringList m_itemGuids;
    QTreeWidget* m_treMember;
    QGroupBox* m_frmTarget;
    QLabel* m_lblTargetYear;
    QLineEdit* m_txtTargetYear;
    UpDownButton* m_updTargetYear;
    std::array<QCheckBox*, 12> m_chkTargetMonth{};
    /// The target dates of the paid months, by giver's key followed by item key.
    QHash<QString, QList<DateTime>> m_paidMonths;
};
