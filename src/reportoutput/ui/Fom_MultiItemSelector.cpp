/*
 * Shows the caller's entries as a checkable list and writes the ticks back into the entries only
 * when 確定 is clicked. The caller fills the entries through AddNewList, calls LoadForm to build one
 * tree node per entry in the same order, and after exec reads the result through the cursor
 * methods. ClickOk relies on node i matching entry i. The tick count lives in m_checkedCount: the
 * tree's change handler and the two bulk buttons keep it up to date, and it drives both the count
 * label and whether 確定 is enabled.
 */
#include "reportoutput/ui/Fom_MultiItemSelector.h"

#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

Fom_MultiItemSelector::Fom_MultiItemSelector(QWidget* i_obOwner)
    : QDialog(i_obOwner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint) {
    InstallJapaneseFontSubstitutes();
    setObjectName(u"Fom_MultiItemSelector"_s);
    setWindowTitle(u"複数選択"_s);
    setFixedSize(Forms::TwipsToPixelsX(6000), Forms::TwipsToPixelsY(4800));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"TreViw_Item"_s);
    m_tree->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setColumnCount(1);
    Forms::PlaceTwips(m_tree, 120, 120, 4080, 4560);

    const QFont bold = Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true);
    m_lblCount = new QLabel(this);
    m_lblCount->setObjectName(u"Lbl_SelectedNum"_s);
    m_lblCount->setFont(bold);
    Forms::PlaceTwips(m_lblCount, 4320, 120, 1560, 330);
    auto makeButton = [&](const QString& name, const QString& caption, int32_t top) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setFont(bold);
        button->setAutoDefault(false);
        Forms::PlaceTwips(button, 4320, top, 1560, 420);
        return button;
    };
    m_cmdCheckAll = makeButton(u"CmdBtn_CheckAll"_s, u"全選択"_s, 570);
    m_cmdUncheckAll = makeButton(u"CmdBtn_UncheckAll"_s, u"全解除"_s, 1110);
    m_cmdOk = makeButton(u"CmdBtn_Ok"_s, u"確定"_s, 3720);
    auto* cancel = makeButton(u"CmdBtn_Cancel"_s, u"キャンセル"_s, 4260);

    // A click on a check box lands here. The count is taken again from every node rather than
    // stepped up or down, so it stays right whatever changed. 確定 is enabled only while at least
    // one node is ticked.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this] {
        m_cmdOk->setEnabled(false);
        CountChecked();
        m_cmdOk->setEnabled(m_checkedCount > 0);
        WriteCount();
    });
    // SetAllChecks blocks the tree's signals, so the change handler does not run; the count is set
    // here directly to the node count.
    connect(m_cmdCheckAll, &QPushButton::clicked, this, [this] {
        SetAllChecks(Qt::Checked);
        m_checkedCount = int32_t(m_tree->topLevelItemCount());
        m_cmdOk->setEnabled(true);
        WriteCount();
    });
    connect(m_cmdUncheckAll, &QPushButton::clicked, this, [this] {
        // Again no change signal reaches the handler, so the count drops straight to 0 and 確定 is
        // disabled by hand.
        SetAllChecks(Qt::Unchecked);
        m_cmdOk->setEnabled(false);
        m_checkedCount = 0;
        WriteCount();
    });
    connect(m_cmdOk, &QPushButton::clicked, this, &Fom_MultiItemSelector::ClickOk);
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
}

Fom_MultiItemSelector::~Fom_MultiItemSelector() = default;

// Only the entries are removed. The tree keeps its nodes and m_loaded stays set, so a refilled
// list needs an explicit LoadForm before exec shows it.
int Fom_MultiItemSelector::ClearList() {
    m_entries.clear();
    m_cursor = 0;
    return 0;
}

int Fom_MultiItemSelector::AddNewList(const QString& i_rstName, const QString& i_rstTag, bool i_blSelected) {
    if (i_rstName.isEmpty()) return 2;
    // The tag keys the entry's node: a second entry with the same tag could not be told apart.
    for (const MultiItemEntry& entry : m_entries)
        if (entry.Tag == i_rstTag) return 2;
    // Each add scans every earlier entry for its tag, so filling n entries takes on the order of n
    // squared comparisons.
    m_entries.push_back({i_rstName, i_rstTag, i_blSelected});
    m_cursor = m_entries.size() - 1;
    return 0;
}

int Fom_MultiItemSelector::MoveListFirst() {
    m_cursor = 0;
    return m_entries.empty() ? 2 : 0;
}

int Fom_MultiItemSelector::MoveListNext() {
    // Written as cursor + 1 >= size so that an empty list (size 0, cursor 0) also returns 2
    // without the unsigned size - 1 wrapping around.
    if (m_cursor + 1 >= m_entries.size()) return 2;
    ++m_cursor;
    return 0;
}

QString Fom_MultiItemSelector::ActiveListTag() const {
    // The bound check covers an empty list, where cursor 0 is already past the end.
    return m_cursor < m_entries.size() ? m_entries[m_cursor].Tag : QString();
}

bool Fom_MultiItemSelector::IsActiveListSelected() const {
    return m_cursor < m_entries.size() && m_entries[m_cursor].Selected;
}

void Fom_MultiItemSelector::LoadForm() {
    m_loaded = true;
    m_confirmed = false;
    m_checkedCount = 0;
    // The blocker keeps the change handler quiet while nodes are made and their boxes set; the
    // loop counts the ticks by hand instead.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    m_cmdOk->setEnabled(false);
    m_cmdCheckAll->setEnabled(false);
    m_cmdUncheckAll->setEnabled(false);
    WriteCount();
    // With no entries the window opens with all three action buttons disabled and the count at 0.
    if (m_entries.empty()) return;

    // Repainting is held back until every node exists.
    m_tree->setUpdatesEnabled(false);
    for (const MultiItemEntry& entry : m_entries) {
        auto* node = new QTreeWidgetItem(m_tree, QStringList{entry.Name});
        node->setData(0, Qt::UserRole, entry.Tag);
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, entry.Selected ? Qt::Checked : Qt::Unchecked);
        if (entry.Selected) ++m_checkedCount;
    }
    m_tree->setUpdatesEnabled(true);
    // For example, three entries of which one is preselected give a count of 1 and an enabled 確定.
    m_cmdOk->setEnabled(m_checkedCount > 0);
    m_cmdCheckAll->setEnabled(true);
    m_cmdUncheckAll->setEnabled(true);
    WriteCount();
}

int Fom_MultiItemSelector::exec() {
    // Only the first showing loads on its own, because m_loaded is only ever set here and in
    // LoadForm. Later showings keep the tree and ticks the user left, and the confirmation is not
    // reset.
    if (!m_loaded) LoadForm();
    return QDialog::exec();
}

void Fom_MultiItemSelector::CountChecked() {
    int32_t count = 0;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->checkState(0) == Qt::Checked) ++count;
    m_checkedCount = count;
}

void Fom_MultiItemSelector::WriteCount() {
    m_lblCount->setText(u"選択数： "_s + QString::number(m_checkedCount));
}

void Fom_MultiItemSelector::SetAllChecks(Qt::CheckState i_enState) {
    const QSignalBlocker block(m_tree);
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setCheckState(0, i_enState);
}

void Fom_MultiItemSelector::ClickOk() {
    // The nodes were made from the entries in order, one each.
    for (size_t i = 0; i < m_entries.size() && int(i) < m_tree->topLevelItemCount(); ++i)
        m_entries[i].Selected = m_tree->topLevelItem(int(i))->checkState(0) == Qt::Checked;
    // Only this path sets the confirmation. キャンセル and the close box leave the false that LoadForm
    // wrote, and the entries keep their earlier ticks.
    m_confirmed = true;
    close();
}

void Fom_MultiItemSelector::keyPressEvent(QKeyEvent* i_obEvent) {
    // No key closes the list: only its buttons and the close box do.
    if (i_obEvent->key() == Qt::Key_Escape) {
        i_obEvent->accept();
        return;
    }
    QDialog::keyPressEvent(i_obEvent);
}
