#pragma once
// The multiple-choice list "複数選択": a flat list of entries, each a name shown with a check
// box and a tag the caller wants back. The caller fills a fresh list, places it, shows it
// modally and, after it has closed, walks the entries with a cursor to read which were
// ticked by 確定. Reads no database and shows no message; Esc does nothing.

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

class Fom_MultiItemSelector : public QDialog {
    Q_OBJECT
public:
    explicit Fom_MultiItemSelector(QWidget* i_obOwner = nullptr);
    ~Fom_MultiItemSelector() override;

    /// Removes every entry; the cursor goes to 0. Always 0.
    int ClearList();
    /// Appends an entry and puts the cursor on it: 0, or 2 and nothing added for an empty
    /// name or a tag the list holds already.
    int AddNewList(const QString& i_rstName, const QString& i_rstTag, bool i_blSelected = false);
    /// Cursor to the first entry: 0, or 2 when the list is empty.
    int MoveListFirst();
    /// Cursor to the next entry: 0, or 2 (cursor kept) on the last entry or an empty list.
    int MoveListNext();
    /// The tag of the entry under the cursor; "" for an empty list.
    QString ActiveListTag() const;
    /// The tick of the entry under the cursor as 確定 left it; False for an empty list.
    bool IsActiveListSelected() const;
    /// The number of ticked entries as the window last counted them.
    int32_t CheckedListCount() const { return m_checkedCount; }
    /// True when the window was closed with 確定.
    bool Selected() const { return m_confirmed; }

    /// Builds the tree from the entries (done once; showing loads the window when the
    /// caller has not yet).
    void LoadForm();
    /// Loads when needed and shows the window modally.
    int exec() override;

protected:
    void keyPressEvent(QKeyEvent* i_obEvent) override;

private:
    struct MultiItemEntry {
        QString Name;
        QString Tag;
        bool Selected = false;
    };

    void CountChecked();
    void WriteCount();
    void SetAllChecks(Qt::CheckState i_enState);
    void ClickOk();

    std::vector<MultiItemEntry> m_entries;
    size_t m_cursor = 0;
    int32_t m_checkedCount = 0;
    bool m_confirmed = false;
    bool m_loaded = false;

    QTreeWidget* m_tree = nullptr;
    QLabel* m_lblCount = nullptr;
    QPushButton* m_cmdCheckAll = nullptr;
    QPushButton* m_cmdUncheckAll = nullptr;
    QPushButton* m_cmdOk = nullptr;
};
