#include "dialogs/Mdl_BuildView.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"

#include <QComboBox>
#include <QHash>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <memory>
#include <vector>

namespace Mdl_BuildView {

namespace {

const QString kTagRoot = QStringLiteral("R");
const QString kTagGroup = QStringLiteral("G");
const QString kTagPerson = QStringLiteral("P");
const QString kTagItem = QStringLiteral("N");

QString GuidCriterion(const QString& i_rstGuid) {
    return QStringLiteral("Guid = ") + i_rstGuid;
}

// The operations a builder needs of one resident module.
struct Module {
    int32_t (*RecordNum)();
    int (*MoveFirst)();
    int (*MoveNext)();
    int (*Search)(const QString&);
    int (*InqGuid)(QString&);
};

const Module kPerson{MdlTbl_Person::RecordNum, MdlTbl_Person::MoveFirst, MdlTbl_Person::MoveNext,
                     MdlTbl_Person::Search, MdlTbl_Person::InqGuid};
const Module kItem{MdlTbl_Item::RecordNum, MdlTbl_Item::MoveFirst, MdlTbl_Item::MoveNext, MdlTbl_Item::Search,
                   MdlTbl_Item::InqGuid};
const Module kAccount{MdlTbl_Account::RecordNum, MdlTbl_Account::MoveFirst, MdlTbl_Account::MoveNext,
                      MdlTbl_Account::Search, MdlTbl_Account::InqGuid};

// Text and tag of the current row as a node or entry; 2 when a field cannot be read.
int InqPersonEntry(QString& o_rstText, QString& o_rstTag) {
    QString name;
    bool natural = false;
    if (MdlTbl_Person::InqName(name) != 0 || MdlTbl_Person::InqNaturalFlag(natural) != 0) return 2;
    o_rstText = PersonText(name, natural);
    o_rstTag = natural ? kTagPerson : kTagGroup;
    return 0;
}

int InqItemEntry(QString& o_rstText, QString& o_rstTag) {
    QString name;
    Value code{QString()}; // a text receives the code as text, and "" for Null
    bool recordable = false;
    if (MdlTbl_Item::InqName(name) != 0 || MdlTbl_Item::InqCode(code) != 0 ||
        MdlTbl_Item::InqRecordableFlag(recordable) != 0)
        return 2;
    o_rstText = ItemText(name, code.toString(), recordable);
    o_rstTag = kTagItem;
    return 0;
}

int InqAccountEntry(QString& o_rstText, QString& o_rstTag) {
    o_rstTag.clear();
    return MdlTbl_Account::InqName(o_rstText);
}

// Keeps a filled control from repainting and from signalling once per entry.
class FillGuard {
public:
    explicit FillGuard(QWidget* i_robWidget) : m_widget(i_robWidget), m_blocker(i_robWidget) {
        m_updates = i_robWidget->updatesEnabled();
        i_robWidget->setUpdatesEnabled(false);
    }
    ~FillGuard() { Release(); }
    FillGuard(const FillGuard&) = delete;
    FillGuard& operator=(const FillGuard&) = delete;
    /// Lets signals and painting through again, so that the final selection is announced.
    void Release() {
        if (m_released) return;
        m_released = true;
        m_blocker.unblock();
        m_widget->setUpdatesEnabled(m_updates);
    }

private:
    QWidget* m_widget;
    QSignalBlocker m_blocker;
    bool m_updates = true;
    bool m_released = false;
};

// Puts the module's cursor back on the row a caller left it on.
int ReturnTo(const Module& i_rModule, const QString& i_rstGuid) {
    return i_rModule.Search(GuidCriterion(i_rstGuid));
}

// True for a row the tree pass found outside the tree (Level -1: its chain of parents
// reaches no root); such a row is in no list.
bool OutsideTree(int (*i_InqLevel)(int32_t&)) {
    int32_t level = 0;
    return i_InqLevel != nullptr && i_InqLevel(level) == 0 && level < 0;
}

int BuildCombo(const Module& i_rModule, int (*i_InqEntry)(QString&, QString&), int (*i_InqLevel)(int32_t&),
               QComboBox* i_robCmbBox, QStringList& o_rastGuid, QString& io_rstSelectGuid) {
    if (i_robCmbBox == nullptr) return 2;
    if (io_rstSelectGuid.isEmpty()) io_rstSelectGuid = Mdl_Guid::ZeroGuid();

    QString current;
    if (i_rModule.InqGuid(current) != 0) return 2;

    const int32_t count = i_rModule.RecordNum();
    QStringList texts;
    QStringList keys;
    texts.reserve(count);
    keys.reserve(count);
    int selected = -1;
    i_rModule.MoveFirst();
    for (int32_t row = 0; row < count; ++row) {
        QString guid;
        QString text;
        QString tag;
        i_rModule.InqGuid(guid);
        i_InqEntry(text, tag);
        const bool shown = !OutsideTree(i_InqLevel);
        i_rModule.MoveNext();
        if (!shown) continue;
        if (guid == io_rstSelectGuid) selected = int(keys.size());
        texts.append(text);
        keys.append(guid);
    }
    o_rastGuid = keys;

    FillGuard guard(i_robCmbBox);
    i_robCmbBox->clear();
    i_robCmbBox->addItems(texts);
    i_robCmbBox->setCurrentIndex(-1);
    guard.Release();
    i_robCmbBox->setCurrentIndex(selected);

    return ReturnTo(i_rModule, current);
}

// Selects the node and, for the trees, brings it to the middle of the view (expanding
// the groups above it), so that the rows around it show as well.
void SelectAndCentre(QTreeWidget* i_robTreViw, QTreeWidgetItem* i_robNode, bool i_blScroll) {
    i_robTreViw->setCurrentItem(i_robNode);
    if (i_blScroll) i_robTreViw->scrollToItem(i_robNode, QAbstractItemView::PositionAtCenter);
}

QTreeWidgetItem* NewNode(const QString& i_rstKey, const QString& i_rstText, const QString& i_rstTag) {
    auto* node = new QTreeWidgetItem(QStringList{i_rstText});
    node->setData(0, KeyRole, i_rstKey);
    if (!i_rstTag.isEmpty()) node->setData(0, TagRole, i_rstTag);
    return node;
}

// Empties the tree view for a new fill. A tree view shows its nodes without a column header.
void ClearTree(QTreeWidget* i_robTreViw) {
    i_robTreViw->setHeaderHidden(true);
    i_robTreViw->clear();
}

// The member and the item tree: the root is the first row whose ParentGuid is the zero
// GUID; every other row hangs under the node of its ParentGuid, children in the module's
// order (tree order). A row whose chain of parents does not reach the root, or whose
// parent the caller's filter hides, has no place and stays out with its subtree; the rows
// before it and after it are shown all the same. O(rows): one walk of the module, one of
// the nodes.
int BuildTree(const Module& i_rModule, int (*i_InqParentGuid)(QString&), int (*i_InqName)(QString&),
              int (*i_InqEntry)(QString&, QString&), QString (*i_RootText)(const QString&),
              bool i_blExpandGroups, QTreeWidget* i_robTreViw, QString& io_rstSelectGuid) {
    if (i_robTreViw == nullptr) return 2;
    if (io_rstSelectGuid.isEmpty()) io_rstSelectGuid = Mdl_Guid::ZeroGuid();

    FillGuard guard(i_robTreViw);
    ClearTree(i_robTreViw);

    struct Row {
        QString guid;
        QString parentGuid;
        QString text;
        QString tag;
    };
    QString current;
    const bool hasCurrent = i_rModule.InqGuid(current) == 0;
    const int32_t count = i_rModule.RecordNum();
    std::vector<Row> rows;
    rows.reserve(size_t(std::max<int32_t>(count, 0)));
    int root = -1;
    if (count > 0 && i_rModule.MoveFirst() == 0) {
        for (int32_t i = 0; i < count; ++i) {
            Row row;
            if ((i > 0 && i_rModule.MoveNext() != 0) || i_rModule.InqGuid(row.guid) != 0 ||
                i_InqParentGuid(row.parentGuid) != 0 || i_InqEntry(row.text, row.tag) != 0)
                break;
            if (root < 0 && row.parentGuid == Mdl_Guid::ZeroGuid()) {
                QString name;
                if (i_InqName(name) != 0) break;
                row.text = i_RootText(name);
                row.tag = kTagRoot;
                root = int(rows.size());
            }
            rows.push_back(std::move(row));
        }
    }
    if (hasCurrent) ReturnTo(i_rModule, current);
    if (root < 0) return 2;

    QHash<QString, std::vector<int>> children;
    children.reserve(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i)
        if (i != root) children[rows[i].parentGuid].push_back(i);

    std::unique_ptr<QTreeWidgetItem> rootNode(NewNode(rows[root].guid, rows[root].text, kTagRoot));
    QTreeWidgetItem* selected = rootNode.get();
    QSet<QString> placed{rows[root].guid};
    std::vector<QTreeWidgetItem*> groups;
    // Nodes whose children are still to be added, with the row each stands for.
    std::vector<std::pair<QTreeWidgetItem*, int>> pending{{rootNode.get(), root}};
    while (!pending.empty()) {
        const auto [parent, parentRow] = pending.back();
        pending.pop_back();
        const auto found = children.constFind(rows[parentRow].guid);
        if (found == children.cend()) continue;
        for (int i : *found) {
            const Row& row = rows[i];
            // A key met twice (a chain running in a circle back to the tree) is placed once.
            if (placed.contains(row.guid)) continue;
            placed.insert(row.guid);
            QTreeWidgetItem* node = NewNode(row.guid, row.text, row.tag);
            parent->addChild(node);
            if (i_blExpandGroups && row.tag == kTagGroup) groups.push_back(node);
            if (row.guid == io_rstSelectGuid) selected = node;
            pending.emplace_back(node, i);
        }
    }

    i_robTreViw->addTopLevelItem(rootNode.release());
    for (QTreeWidgetItem* group : groups)
        group->setExpanded(true);
    guard.Release();
    SelectAndCentre(i_robTreViw, selected, rows.size() > 1);
    return 0;
}

QString PersonRootText(const QString& i_rstName) {
    return PersonText(i_rstName, false);
}
QString ItemRootText(const QString& i_rstName) {
    return i_rstName + QStringLiteral(" (コード)");
}

} // namespace

QString PersonText(const QString& i_rstName, bool i_blNaturalFlag) {
    return i_blNaturalFlag ? i_rstName : QStringLiteral("【") + i_rstName + QStringLiteral("】");
}

QString ItemText(const QString& i_rstName, const QString& i_rstCode, bool i_blRecordableFlag) {
    QString text = i_blRecordableFlag ? i_rstName : QStringLiteral("【") + i_rstName + QStringLiteral("】");
    if (!i_rstCode.isEmpty()) text += QStringLiteral(" (") + i_rstCode + QStringLiteral(")");
    return text;
}

int BuildPersonCombo(QComboBox* i_robCmbBox, QStringList& o_rastGuid, QString& io_rstSelectGuid) {
    return BuildCombo(kPerson, InqPersonEntry, MdlTbl_Person::InqLevel, i_robCmbBox, o_rastGuid,
                      io_rstSelectGuid);
}

int BuildItemCombo(QComboBox* i_robCmbBox, QStringList& o_rastGuid, QString& io_rstSelectGuid) {
    return BuildCombo(kItem, InqItemEntry, MdlTbl_Item::InqLevel, i_robCmbBox, o_rastGuid, io_rstSelectGuid);
}

int BuildAccountCombo(QComboBox* i_robCmbBox, QStringList& o_rastGuid, QString& io_rstSelectGuid) {
    return BuildCombo(kAccount, InqAccountEntry, nullptr, i_robCmbBox, o_rastGuid, io_rstSelectGuid);
}

int BuildOtherAccountTree(QTreeWidget* i_robTreViw, QString& io_rstSelectGuid) {
    if (i_robTreViw == nullptr) return 2;
    if (io_rstSelectGuid.isEmpty()) io_rstSelectGuid = Mdl_Guid::ZeroGuid();

    FillGuard guard(i_robTreViw);
    ClearTree(i_robTreViw);
    const int32_t count = MdlTbl_Account::RecordNum();
    if (count <= 0) return 0;

    QString excluded;
    if (MdlTbl_Account::InqGuid(excluded) != 0 || MdlTbl_Account::MoveFirst() != 0) return 2;

    QList<QTreeWidgetItem*> nodes;
    QTreeWidgetItem* selected = nullptr;
    for (int32_t row = 0; row < count; ++row) {
        if (row > 0 && MdlTbl_Account::MoveNext() != 0) break;
        QString guid;
        QString name;
        if (MdlTbl_Account::InqGuid(guid) != 0 || MdlTbl_Account::InqName(name) != 0) break;
        if (guid == excluded) continue;
        QTreeWidgetItem* node = NewNode(guid, name, QString());
        nodes.append(node);
        if (selected == nullptr || guid == io_rstSelectGuid) selected = node;
    }
    i_robTreViw->addTopLevelItems(nodes);
    guard.Release();
    if (selected != nullptr) SelectAndCentre(i_robTreViw, selected, true);

    return ReturnTo(kAccount, excluded);
}

int BuildPersonTree(QTreeWidget* i_robTreViw, QString& io_rstSelectGuid) {
    return BuildTree(kPerson, MdlTbl_Person::InqParentGuid, MdlTbl_Person::InqName, InqPersonEntry,
                     PersonRootText, true, i_robTreViw, io_rstSelectGuid);
}

int BuildItemTree(QTreeWidget* i_robTreViw, QString& io_rstSelectGuid) {
    return BuildTree(kItem, MdlTbl_Item::InqParentGuid, MdlTbl_Item::InqName, InqItemEntry, ItemRootText,
                     false, i_robTreViw, io_rstSelectGuid);
}

int BuildFlatItemTree(QTreeWidget* i_robTreViw, QString& io_rstSelectGuid) {
    if (i_robTreViw == nullptr) return 2;
    if (!Mdl_Guid::IsGuid(io_rstSelectGuid)) io_rstSelectGuid = Mdl_Guid::ZeroGuid();

    FillGuard guard(i_robTreViw);
    ClearTree(i_robTreViw);
    QString current;
    const bool hasCurrent = MdlTbl_Item::InqGuid(current) == 0;
    const int32_t count = MdlTbl_Item::RecordNum();
    if (count <= 0 || MdlTbl_Item::MoveFirst() != 0) return 2;

    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(count);
    QTreeWidgetItem* selected = nullptr;
    for (int32_t row = 0; row < count; ++row) {
        if (row > 0 && MdlTbl_Item::MoveNext() != 0) break;
        QString guid;
        QString text;
        QString tag;
        if (MdlTbl_Item::InqGuid(guid) != 0 || InqItemEntry(text, tag) != 0) break;
        if (OutsideTree(MdlTbl_Item::InqLevel)) continue;
        QTreeWidgetItem* node = NewNode(guid, text, tag);
        nodes.append(node);
        if (selected == nullptr || guid == io_rstSelectGuid) selected = node;
    }
    i_robTreViw->addTopLevelItems(nodes);
    guard.Release();
    if (selected != nullptr) SelectAndCentre(i_robTreViw, selected, false);

    if (hasCurrent) ReturnTo(kItem, current);
    return 0;
}

QTreeWidgetItem* AddNode(QTreeWidget* i_robTreViw, QTreeWidgetItem* i_robParent, const QString& i_rstKey,
                         const QString& i_rstText, const QString& i_rstTag) {
    if (i_robTreViw == nullptr && i_robParent == nullptr) return nullptr;
    QTreeWidgetItem* node = NewNode(i_rstKey, i_rstText, i_rstTag);
    if (i_robParent != nullptr)
        i_robParent->addChild(node);
    else
        i_robTreViw->addTopLevelItem(node);
    return node;
}

QString NodeKey(const QTreeWidgetItem* i_robNode) {
    return i_robNode != nullptr ? i_robNode->data(0, KeyRole).toString() : QString();
}

QString NodeTag(const QTreeWidgetItem* i_robNode) {
    return i_robNode != nullptr ? i_robNode->data(0, TagRole).toString() : QString();
}

QTreeWidgetItem* FindNode(QTreeWidget* i_robTreViw, const QString& i_rstKey) {
    if (i_robTreViw == nullptr) return nullptr;
    for (QTreeWidgetItemIterator it(i_robTreViw); *it != nullptr; ++it)
        if (NodeKey(*it) == i_rstKey) return *it;
    return nullptr;
}

} // namespace Mdl_BuildView
