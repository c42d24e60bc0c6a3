#pragma once
// Fills the pick controls of the entry and master-data windows from the resident table
// modules: combo boxes of members and groups, items or cash books, and tree views of the
// member tree, the item tree, a flat item list or the other cash books. Each builder
// clears its control and fills it anew from exactly the rows the module shows (the
// caller narrows them with the module's filter), in the module's order.
//
// Display conventions: a member group, and every item that takes no amounts, reads
// "【" name "】"; an item with a code is followed by " (" code ")"; the item root reads
// name " (コード)". A node's key (KeyRole) is the row's Guid, its tag (TagRole) is "R"
// for a tree's root, "G" a group, "P" a natural person, "N" an item; cash book nodes
// carry no tag. A combo entry's key stands at the same index in the key array.
//
// Results are 0 (filled) or 2 (refused or failed; the control may be partly filled).
// Every builder leaves the module's filter as it found it and puts the module's cursor
// back on the row it stood on. All functions are to be called from the main thread only.

#include <QString>
#include <QStringList>
#include <Qt>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace Mdl_BuildView {

/// Item data role (column 0) holding a node's key, the row's 38-character Guid text.
inline constexpr int KeyRole = Qt::UserRole;
/// Item data role (column 0) holding a node's tag text ("R", "G", "P", "N" or none).
inline constexpr int TagRole = Qt::UserRole + 1;

/// Members and groups of MdlTbl_Person. o_rastGuid gets one key per entry; the entry of
/// io_rstSelectGuid is selected, none (-1) when absent; "" there becomes the zero GUID.
/// A row the tree pass found outside the tree (Level -1) has no entry, here and in the
/// item lists. 2 without a combo box or without a current row in the module.
int BuildPersonCombo(QComboBox* i_robCmbBox, QStringList& o_rastGuid, QString& io_rstSelectGuid);
/// Items of MdlTbl_Item, as BuildPersonCombo.
int BuildItemCombo(QComboBox* i_robCmbBox, QStringList& o_rastGuid, QString& io_rstSelectGuid);
/// Cash books of MdlTbl_Account, as BuildPersonCombo.
int BuildAccountCombo(QComboBox* i_robCmbBox, QStringList& o_rastGuid, QString& io_rstSelectGuid);

/// One top-level node per cash book except the module's current row (the active cash
/// book). Selects the node of io_rstSelectGuid, else the first node; an empty tree and 0
/// when there is no other cash book. 2 without a current row.
int BuildOtherAccountTree(QTreeWidget* i_robTreViw, QString& io_rstSelectGuid);
/// The member tree. The root is the first row shown whose ParentGuid is the zero GUID; 2
/// when no row shown is one. Groups are expanded. A row whose parent has no node (its
/// chain of parents does not reach the root, or the filter hides a parent) is left out
/// with its subtree, wherever it stands. The node of io_rstSelectGuid is selected and
/// scrolled to the middle of the view; without one the root stays selected.
int BuildPersonTree(QTreeWidget* i_robTreViw, QString& io_rstSelectGuid);
/// The item tree, as BuildPersonTree; no node is expanded.
int BuildItemTree(QTreeWidget* i_robTreViw, QString& io_rstSelectGuid);
/// One top-level node per item. Selects the node of io_rstSelectGuid, else the first
/// node; a text that is not 38 characters long becomes the zero GUID. 2 when no row is shown.
int BuildFlatItemTree(QTreeWidget* i_robTreViw, QString& io_rstSelectGuid);

/// The text of a member or group: "【" name "】" for a group.
QString PersonText(const QString& i_rstName, bool i_blNaturalFlag);
/// The text of an item: "【" name "】" when it takes no amounts, then " (" code ")" when
/// the code is not empty.
QString ItemText(const QString& i_rstName, const QString& i_rstCode, bool i_blRecordableFlag);

/// Adds a node with the given key, text and tag as the last child of i_robParent, or at
/// the top level when i_robParent is null; returns it (null when both are null).
QTreeWidgetItem* AddNode(QTreeWidget* i_robTreViw, QTreeWidgetItem* i_robParent, const QString& i_rstKey,
                         const QString& i_rstText, const QString& i_rstTag = QString());
/// The key of a node; "" for a null node.
QString NodeKey(const QTreeWidgetItem* i_robNode);
/// The tag of a node; "" for a null node or a node without a tag.
QString NodeTag(const QTreeWidgetItem* i_robNode);
/// The node with the given key, or null. Walks the tree once.
QTreeWidgetItem* FindNode(QTreeWidget* i_robTreViw, const QString& i_rstKey);

} // namespace Mdl_BuildView
