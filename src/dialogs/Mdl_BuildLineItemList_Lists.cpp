#include "dialogs/Mdl_BuildLineItemList_Lists.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_LineItem_Queries.h"

#include <QComboBox>
#include <QListWidget>

namespace Mdl_BuildLineItemList {

namespace {

const QString AllEntry = QStringLiteral(" (全表示)");
const QString MultiEntry = QStringLiteral(" (複数選択)");

// The two kinds of control a list is built into, behind one face.
class ListControl {
public:
    explicit ListControl(QWidget* w)
        : m_list(qobject_cast<QListWidget*>(w)), m_combo(m_list ? nullptr : qobject_cast<QComboBox*>(w)) {}
    bool valid() const { return m_list || m_combo; }
    void clear() {
        if (m_list)
            m_list->clear();
        else
            m_combo->clear();
    }
    void add(const QString& text) {
        if (m_list)
            m_list->addItem(text);
        else
            m_combo->addItem(text);
    }
    /// Sets the selection as a user's choice would: the control's change signal follows.
    void select(int index) {
        if (m_list)
            m_list->setCurrentRow(index);
        else
            m_combo->setCurrentIndex(index);
    }

private:
    QListWidget* m_list;
    QComboBox* m_combo;
};

// A date value written with a Qt pattern, or "" for a value that is no date.
QString rewriteDate(const QString& value, const QString& pattern) {
    const auto d = Value(value).toDate();
    return d ? d->toString(pattern) : QString();
}

// The date and month lists: one entry per date, the last match selected. The rows are read
// before the control is touched, so a refused read leaves it as it was.
int buildDateList(QWidget* control, const QString& accountGuid, QString& select, const QString& pattern,
                  QList<QDate> (*read)(const QString&)) {
    if (!Mdl_Guid::IsGuid(accountGuid)) return 2;
    select = rewriteDate(select, pattern);
    ListControl list(control);
    if (!list.valid()) return 2;
    const QList<QDate> dates = read(accountGuid);
    list.clear();
    list.add(AllEntry);
    int selection = 0, index = 1;
    for (const QDate& date : dates) {
        const QString text = date.toString(pattern);
        list.add(text);
        if (text == select) selection = index;
        ++index;
    }
    list.select(selection);
    return 0;
}

// The item and opponent lists: one entry per row, keys parallel; read first as above.
int buildKeyList(QWidget* control, QStringList& keys, const QString& accountGuid, QString& select, bool multi,
                 std::vector<MdlTbl_LineItem::NamedKey> (*read)(const QString&)) {
    if (!Mdl_Guid::IsGuid(accountGuid)) return 2;
    if (select.isEmpty()) select = Mdl_Guid::ZeroGuid();
    ListControl list(control);
    if (!list.valid()) return 2;
    const std::vector<MdlTbl_LineItem::NamedKey> entries = read(accountGuid);
    list.clear();
    list.add(AllEntry);
    QStringList built{Mdl_Guid::ZeroGuid()};
    if (multi) {
        list.add(MultiEntry);
        built << Mdl_Guid::ZeroGuid();
    }
    built.reserve(built.size() + qsizetype(entries.size()));
    int selection = 0;
    for (const MdlTbl_LineItem::NamedKey& entry : entries) {
        list.add(entry.name);
        built << entry.key;
        if (entry.key == select) selection = int(built.size()) - 1;
    }
    keys = std::move(built);
    list.select(selection);
    return 0;
}

} // namespace

int BuildTransactDateList(QWidget* i_robControl, const QString& i_rstAccountGuid, QString& io_rstSelect) {
    return buildDateList(i_robControl, i_rstAccountGuid, io_rstSelect, QStringLiteral("yyyy/MM/dd"),
                         MdlTbl_LineItem::InqTransactDays);
}

int BuildItemList(QWidget* i_robControl, QStringList& o_rastKeys, const QString& i_rstAccountGuid,
                  QString& io_rstSelect) {
    return buildKeyList(i_robControl, o_rastKeys, i_rstAccountGuid, io_rstSelect, false,
                        MdlTbl_LineItem::InqUsedItems);
}

int BuildItemMultiList(QWidget* i_robControl, QStringList& o_rastKeys, const QString& i_rstAccountGuid,
                       QString& io_rstSelect) {
    return buildKeyList(i_robControl, o_rastKeys, i_rstAccountGuid, io_rstSelect, true,
                        MdlTbl_LineItem::InqUsedItems);
}

int BuildOpponentList(QWidget* i_robControl, QStringList& o_rastKeys, const QString& i_rstAccountGuid,
                      QString& io_rstSelect) {
    return buildKeyList(i_robControl, o_rastKeys, i_rstAccountGuid, io_rstSelect, false,
                        MdlTbl_LineItem::InqUsedOpponents);
}

int BuildOpponentMultiList(QWidget* i_robControl, QStringList& o_rastKeys, const QString& i_rstAccountGuid,
                           QString& io_rstSelect) {
    return buildKeyList(i_robControl, o_rastKeys, i_rstAccountGuid, io_rstSelect, true,
                        MdlTbl_LineItem::InqUsedOpponents);
}

int BuildTargetDateList(QWidget* i_robControl, const QString& i_rstAccountGuid, QString& io_rstSelect) {
    // One entry per year and month, so that every target date of a month falls under the
    // one entry that filters the whole month.
    return buildDateList(i_robControl, i_rstAccountGuid, io_rstSelect, QStringLiteral("yyyy/MM"),
                         MdlTbl_LineItem::InqTargetMonths);
}

} // namespace Mdl_BuildLineItemList
