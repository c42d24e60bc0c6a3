#pragma once
// The member-list column choice "名簿出力データの選択": eleven check boxes, one per
// member field that can become a column. The flags confirmed with OK are kept for the run
// and ticked again at the next opening; closing otherwise leaves them as they were.

#include "reportoutput/ui/ReportOptionsForm.h"

#include <array>

class QCheckBox;
class QPushButton;

class Fom_ReportMemberDataSelector : public ReportOptionsForm {
    Q_OBJECT
public:
    explicit Fom_ReportMemberDataSelector(QWidget* i_obOwner = nullptr);
    ~Fom_ReportMemberDataSelector() override;

    /// True when the last opening ended with OK.
    bool Selected() const;
    bool NameFlag() const;
    bool PronunciationFlag() const;
    bool PostcodeFlag() const;
    bool AddressFlag() const;
    bool TelFlag() const;
    bool MailFlag() const;
    bool BirthdayFlag() const;
    bool ExtinctionDayFlag() const;
    bool BaptismaDayFlag() const;
    bool BaptismaPlaceFlag() const;
    bool NoteFlag() const;

protected:
    bool Load() override;

private:
    bool Flag(int i_inIndex) const;
    void ClickOk();
    void ClickCancel();

    std::array<QCheckBox*, 11> m_chkBoxes{};
};
