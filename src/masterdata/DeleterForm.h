#pragma once
// The one design of the three deletion dialogs (members and groups, items, cash books):
// the record's name behind the variant's prefix, the number of line items that refer to
// it, and 削除, enabled only while that number is 0. A variant says how it finds its
// record, which line items count and how it deletes; the target is the record's Guid and
// ExecutedGuid gives it back after a deletion. 2355 twips high unless the variant says.
// All member functions are to be called from the main thread only.

#include "masterdata/MasterDialogForm.h"

#include <cstdint>

class QLabel;
class QPushButton;

class DeleterForm : public MasterDialogForm {
    Q_OBJECT
public:
    explicit DeleterForm(QWidget* i_obOwner = nullptr, int32_t i_loHeight = 2355);
    ~DeleterForm() override;

    /// The number of line items that refer to the record, read at the last opening.
    int32_t RelatedCount() const { return m_relatedCount; }

protected:
    /// Puts the module on the record and reads its name; false when it cannot.
    virtual bool FindRecord(QString& o_rstName) = 0;
    /// The text before the name, ending in a blank.
    virtual QString NamePrefix() const = 0;
    /// The number of line items (and rows of the tree) that stand in the way of deleting
    /// the target; -1 when it cannot be counted. Throws what the data layer throws.
    virtual int32_t CountRelated(const QString& i_rstGuid) const = 0;
    /// 削除 on the record FindRecord found, in one unit of work; closes the dialog itself
    /// where the variant does. Throws what the data layer throws (the dialog then stays open).
    virtual void DeleteRecord() = 0;

    bool Load() override;
    void Form_Activate() override;
    /// The target; the zero GUID while none was given.
    QString Target() const;

    QLabel* m_lblName;
    QLabel* m_lblLineItemNum;
    QLabel* m_lblComment1;
    QLabel* m_lblComment2;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdCancel;

private:
    bool ReadRelatedCount();

    int32_t m_relatedCount = 0;
};
