#include "dialogs/Mdl_BuildLineItemList_Lists.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_Main.h"
#include "data/ScopedRecordSet.h"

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

// The stored date text of a grouped row ("yyyy-MM-dd" or "yyyy-MM") written with "/".
QString entryFromStored(const Value& v) {
    if (!v.isString()) return QString();
    QString text = v.asString();
    return text.replace(u'-', u'/');
}

// One grouped query: "" entries (no date) are skipped for the date lists.
int open(ScopedRecordSet& rows, const ado::Query& q) {
    return Mdl_Ado::OpenRecordSet(rows, Mdl_Main::Connection(), q, false) == 0 ? 0 : 2;
}

// The date and month lists: one entry per grouped row text, the last match selected.
int buildDateList(QWidget* control, const QString& accountGuid, QString& select, const QString& pattern,
                  const ado::Query& query) {
    if (!Mdl_Guid::IsGuid(accountGuid)) return 2;
    select = rewriteDate(select, pattern);
    ListControl list(control);
    if (!list.valid()) return 2;
    list.clear();
    list.add(AllEntry);
    ScopedRecordSet rows;
    if (open(rows, query) != 0) return 2;
    int selection = 0, index = 1;
    const int n = rows->recordCount();
    rows->moveFirst();
    for (int i = 0; i < n && !rows->eof(); ++i, rows->moveNext()) {
        const QString text = entryFromStored(rows->value(0));
        if (text.isEmpty()) continue;
        list.add(text);
        if (text == select) selection = index;
        ++index;
    }
    list.select(selection);
    return 0;
}

// The item and opponent lists: one entry per row of each query, keys parallel.
int buildKeyList(QWidget* control, QStringList& keys, const QString& accountGuid, QString& select, bool multi,
                 const QList<ado::Query>& queries) {
    if (!Mdl_Guid::IsGuid(accountGuid)) return 2;
    if (select.isEmpty()) select = Mdl_Guid::ZeroGuid();
    ListControl list(control);
    if (!list.valid()) return 2;
    list.clear();
    list.add(AllEntry);
    keys = QStringList{Mdl_Guid::ZeroGuid()};
    if (multi) {
        list.add(MultiEntry);
        keys << Mdl_Guid::ZeroGuid();
    }
    // Every query is open before any row is read.
    std::vector<ScopedRecordSet> results(queries.size());
    int total = 0;
    for (int q = 0; q < queries.size(); ++q) {
        if (open(results[q], queries[q]) != 0) return 2;
        total += results[q]->recordCount();
    }
    keys.reserve(keys.size() + total);
    int selection = 0;
    for (ScopedRecordSet& rows : results) {
        const int n = rows->recordCount();
        rows->moveFirst();
        for (int i = 0; i < n && !rows->eof(); ++i, rows->moveNext()) {
            const Value& name = rows->value(0);
            const Value& key = rows->value(1);
            list.add(name.isString() ? name.asString() : QString());
            keys << (key.isString() ? key.asString() : QString());
            if (keys.last() == select) selection = int(keys.size()) - 1;
        }
    }
    list.select(selection);
    return 0;
}

ado::Query itemQuery(const QString& accountGuid) {
    return ado::Query(
        QStringLiteral("SELECT T2.\"Name\", T1.\"ItemGuid\", COUNT(T1.\"ItemGuid\") "
                       "FROM \"LineItemTable\" AS T1, \"ItemTable\" AS T2 "
                       "WHERE T1.\"AccountGuid\" = ? AND T1.\"ItemGuid\" = T2.\"Guid\" "
                       "GROUP BY T1.\"ItemGuid\", T2.\"Name\", T2.\"Index\" ORDER BY T2.\"Index\""),
        {Value(accountGuid)});
}

QList<ado::Query> opponentQueries(const QString& accountGuid) {
    return {ado::Query(QStringLiteral("SELECT T2.\"Name\", T1.\"OpponentGuid\", COUNT(T1.\"OpponentGuid\") "
                                      "FROM \"LineItemTable\" AS T1, \"PersonTable\" AS T2 "
                                      "WHERE T1.\"AccountGuid\" = ? AND T1.\"OpponentGuid\" = T2.\"Guid\" "
                                      "GROUP BY T1.\"OpponentGuid\", T2.\"Name\", T2.\"Index\" "
                                      "ORDER BY T2.\"Index\""),
                       {Value(accountGuid)}),
            // Cash books in the order of the cash book table (the cash book menu's order).
            ado::Query(QStringLiteral("SELECT T2.\"Name\", T1.\"OpponentGuid\", COUNT(T1.\"OpponentGuid\") "
                                      "FROM \"LineItemTable\" AS T1, \"AccountTable\" AS T2 "
                                      "WHERE T1.\"AccountGuid\" = ? AND T1.\"OpponentGuid\" = T2.\"Guid\" "
                                      "GROUP BY T1.\"OpponentGuid\", T2.\"Name\" ORDER BY MIN(T2.rowid)"),
                       {Value(accountGuid)})};
}

} // namespace

int BuildTransactDateList(QWidget* i_robControl, const QString& i_rstAccountGuid, QString& io_rstSelect) {
    // Stored dates are "yyyy-MM-dd HH:mm:ss": the first ten characters are the day.
    ado::Query q;
    if (Mdl_Guid::IsZeroGuid(Value(i_rstAccountGuid))) {
        q.sql = QStringLiteral("SELECT substr(\"TransactDate\", 1, 10) AS \"Day\", COUNT(\"TransactDate\") "
                               "FROM \"LineItemTable\" GROUP BY substr(\"TransactDate\", 1, 10) ORDER BY 1");
    } else {
        q.sql = QStringLiteral("SELECT substr(\"TransactDate\", 1, 10) AS \"Day\", COUNT(\"TransactDate\") "
                               "FROM \"LineItemTable\" WHERE \"AccountGuid\" = ? "
                               "GROUP BY substr(\"TransactDate\", 1, 10) ORDER BY 1");
        q.params = {Value(i_rstAccountGuid)};
    }
    return buildDateList(i_robControl, i_rstAccountGuid, io_rstSelect, QStringLiteral("yyyy/MM/dd"), q);
}

int BuildItemList(QWidget* i_robControl, QStringList& o_rastKeys, const QString& i_rstAccountGuid,
                  QString& io_rstSelect) {
    return buildKeyList(i_robControl, o_rastKeys, i_rstAccountGuid, io_rstSelect, false,
                        {itemQuery(i_rstAccountGuid)});
}

int BuildItemMultiList(QWidget* i_robControl, QStringList& o_rastKeys, const QString& i_rstAccountGuid,
                       QString& io_rstSelect) {
    return buildKeyList(i_robControl, o_rastKeys, i_rstAccountGuid, io_rstSelect, true,
                        {itemQuery(i_rstAccountGuid)});
}

int BuildOpponentList(QWidget* i_robControl, QStringList& o_rastKeys, const QString& i_rstAccountGuid,
                      QString& io_rstSelect) {
    return buildKeyList(i_robControl, o_rastKeys, i_rstAccountGuid, io_rstSelect, false,
                        opponentQueries(i_rstAccountGuid));
}

int BuildOpponentMultiList(QWidget* i_robControl, QStringList& o_rastKeys, const QString& i_rstAccountGuid,
                           QString& io_rstSelect) {
    return buildKeyList(i_robControl, o_rastKeys, i_rstAccountGuid, io_rstSelect, true,
                        opponentQueries(i_rstAccountGuid));
}

int BuildTargetDateList(QWidget* i_robControl, const QString& i_rstAccountGuid, QString& io_rstSelect) {
    // One entry per year and month ("yyyy-MM" of the stored text), so that every target
    // date of a month falls under the one entry that filters the whole month.
    const ado::Query q(
        QStringLiteral("SELECT substr(\"TargetDate\", 1, 7) AS \"Month\", COUNT(\"TargetDate\") "
                       "FROM \"LineItemTable\" WHERE \"AccountGuid\" = ? "
                       "AND \"TargetDate\" IS NOT NULL "
                       "GROUP BY substr(\"TargetDate\", 1, 7) ORDER BY 1"),
        {Value(i_rstAccountGuid)});
    return buildDateList(i_robControl, i_rstAccountGuid, io_rstSelect, QStringLiteral("yyyy/MM"), q);
}

} // namespace Mdl_BuildLineItemList
