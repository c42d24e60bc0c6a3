/*
 * Keeps one open list of line items for each cash book in the account table, with that list's
 * stored filter texts, its bookmarks and the data stamp it was read at. One book is active, and
 * the public queries act on that book. Init and Sync both run SyncRecordSets, which reads the
 * account list again. It reuses the open lists of books that are still present, rereading them
 * only when the connection's change counters have moved, and opens lists for the others. Books
 * whose stored values cannot be read are gathered for TakeUnread. Status 0 means done and 2 means
 * refused; m_state 2 marks a model that was initialised.
 */
#include "data/Cls_AccountBook.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_Main.h"
#include "data/MdlTbl_Account.h"

#include <utility>

namespace {

// A filter date: the text converted to a date, without its time of day.
std::optional<DateTime> filterDate(const QString& text) {
    // toDate gives no value for text that is no date; dateOnly then drops any time of day, so each
    // bound is a whole day.
    const auto date = Value(text).toDate();
    if (!date) return std::nullopt;
    return date->dateOnly();
}

QString filterDateText(const DateTime& date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

// "Field >= start AND Field < day after end", or the one half that is set; "" for none.
int dateCondition(const QString& field, const QString& start, const QString& end, QString& o_condition) {
    // The condition is built locally and stored only at the end, so a half that is no date returns
    // 2 and leaves o_condition as the caller had it.
    QString condition;
    if (!start.isEmpty()) {
        const auto d = filterDate(start);
        if (!d) return 2;
        condition = field + QStringLiteral(" >= ") + filterDateText(*d);
    }
    if (!end.isEmpty()) {
        const auto d = filterDate(end);
        if (!d) return 2;
        if (!condition.isEmpty()) condition += QStringLiteral(" AND ");
        // The end bound is exclusive at the following day: an end of day D gives "< D+1", so rows
        // at any time of day on D still pass.
        condition += field + QStringLiteral(" < ") + filterDateText(d->addDays(1));
    }
    o_condition = condition;
    return 0;
}

// Empty stands for an unset half. These checks accept exactly what MakeFilter accepts, so texts
// that pass here cannot then fail to build a filter.
bool isDateOrEmpty(const QString& text) {
    return text.isEmpty() || filterDate(text).has_value();
}
bool isGuidOrEmpty(const QString& text) {
    return text.isEmpty() || Mdl_Guid::IsGuid(text);
}

} // namespace

Cls_AccountBook::Cls_AccountBook() = default;

Cls_AccountBook::~Cls_AccountBook() {
    // Only an initialised model closes its lists here.
    if (m_state == 2) Term();
}

bool Cls_AccountBook::HasActive() const {
    // The active index must lie within both vectors. On an empty model this is false, so each
    // active query refuses instead of indexing out of range.
    return m_activeId >= 0 && m_activeId < int32_t(m_accounts.size()) &&
           m_activeId < int32_t(m_lineItems.size());
}

int Cls_AccountBook::Init() {
    // A second Init while initialised is refused; Term must come first.
    if (m_state == 2) return 2;
    if (!MdlTbl_Account::IsOpen()) return 2;
    // Start afresh: lists left from before a Term are closed already, filters are dropped.
    for (LineItems& items : m_lineItems)
        Mdl_Ado::CloseRecordSet(items.list);
    m_accounts.clear();
    m_lineItems.clear();
    // Each Init starts on the first book, which is why the check below looks at the front list.
    m_activeId = 0;
    const auto closeAll = [this] {
        for (LineItems& items : m_lineItems)
            Mdl_Ado::CloseRecordSet(items.list);
    };
    // A failed pass closes every list it opened, so a refused Init leaves no recordset in use and
    // m_state is not set to 2.
    if (SyncRecordSets() != 0) {
        closeAll();
        return 2;
    }
    // The active book is shown at once: a list of it that could not be read is a failed read.
    // Its failure is the first noted, as the books are read in order.
    if (!m_lineItems.empty() && !Mdl_Ado::IsRecordSetOpen(m_lineItems.front().list) && m_unread.failure) {
        const std::exception_ptr failure = m_unread.failure;
        m_unread = Unread();
        closeAll();
        std::rethrow_exception(failure);
    }
    m_state = 2;
    return 0;
}

Cls_AccountBook::Unread Cls_AccountBook::TakeUnread() {
    // The collected names and first failure are handed over and an empty Unread is left in their
    // place, so each set is reported only once.
    return std::exchange(m_unread, Unread());
}

void Cls_AccountBook::NoteUnread(const QString& i_rstName) {
    m_unread.names << i_rstName;
    // Meant to run inside a catch block, where current_exception is the error being handled. Only
    // the first error is kept, while every name is listed in order.
    if (!m_unread.failure) m_unread.failure = std::current_exception();
}

int Cls_AccountBook::OpenActiveRecordSet() {
    // Opens the active book's list when it is still unread, as a book that failed during a pass
    // stays. A list that is already open is returned as it is, without a reread.
    if (!HasActive()) return 2;
    LineItems& items = m_lineItems[m_activeId];
    if (Mdl_Ado::IsRecordSetOpen(items.list)) return 0;
    ado::Query sql;
    if (MakeSql(m_accounts[m_activeId].guid, sql) != 0) return 2;
    ado::RecordsetPtr list;
    if (OpenRecordSet(list, sql) != 0) return 2;
    items.list = std::move(list);
    // The stamp is taken after the open, so a later Reread skips the requery while the
    // connection's counters stay the same.
    items.readAt = CurrentStamp();
    // The filter stored while the list was unread is applied now. If it cannot be applied, it is
    // dropped, so the stored texts keep matching the rows shown.
    if (ApplyFilter(items.filter) != 0) items.filter = Filter();
    return InqBookMarks(items.list, items.bookMarks);
}

int Cls_AccountBook::Term() {
    // Closes the lists but keeps the account list and the stored filters; the next Init clears
    // them.
    if (m_state != 2) return 2;
    for (LineItems& items : m_lineItems)
        Mdl_Ado::CloseRecordSet(items.list);
    m_state = 0;
    return 0;
}

int Cls_AccountBook::Sync() {
    if (m_state != 2) return 2;
    return SyncRecordSets();
}

int32_t Cls_AccountBook::Num() const {
    return int32_t(m_accounts.size());
}

int32_t Cls_AccountBook::ActiveId() const {
    return m_accounts.empty() ? -1 : m_activeId;
}

int Cls_AccountBook::SetActiveId(int32_t i_loActiveId) {
    // Only the index changes; the chosen book's list is not opened here.
    if (m_accounts.empty() || i_loActiveId < 0 || i_loActiveId >= Num()) return 2;
    m_activeId = i_loActiveId;
    return 0;
}

QString Cls_AccountBook::ActiveGuid() const {
    return HasActive() ? m_accounts[m_activeId].guid : Mdl_Guid::ZeroGuid();
}

int Cls_AccountBook::SetActiveGuid(QString i_loGuid) {
    // The zero GUID names no book and is refused. An unknown GUID returns 2 and leaves the active
    // book unchanged.
    if (m_accounts.empty() || !Mdl_Guid::IsGuid(i_loGuid) || Mdl_Guid::IsZeroGuid(Value(i_loGuid))) return 2;
    for (size_t i = 0; i < m_accounts.size(); ++i) {
        // This is an exact text comparison, so a GUID written in another letter case is not found.
        if (m_accounts[i].guid == i_loGuid) {
            m_activeId = int32_t(i);
            return 0;
        }
    }
    return 2;
}

QString Cls_AccountBook::ActiveName() const {
    return HasActive() ? m_accounts[m_activeId].name : QString();
}

int Cls_AccountBook::InqActiveRecordSetAlias(ado::RecordsetPtr& o_rRcs) const {
    // Refused when the active book has no list object; whether that list is open is not tested.
    if (!HasActive() || !m_lineItems[m_activeId].list) return 2;
    o_rRcs = m_lineItems[m_activeId].list;
    return 0;
}

int32_t Cls_AccountBook::ActiveRecordSetNum() const {
    // -1 tells an unread or closed list apart from an open one that shows no rows (0).
    if (!HasActive() || !Mdl_Ado::IsRecordSetOpen(m_lineItems[m_activeId].list)) return -1;
    return m_lineItems[m_activeId].list->recordCount();
}

int Cls_AccountBook::ActiveRecordSetRequery(std::vector<Value>& o_ravrBookMark) {
    if (!HasActive()) return 2;
    LineItems& items = m_lineItems[m_activeId];
    if (!Mdl_Ado::IsRecordSetOpen(items.list)) return 2;
    // Reread may skip the requery when nothing has changed since the list was read, and then only
    // moves to the first row. The bookmarks are rebuilt either way.
    Reread(items);
    if (InqBookMarks(items.list, items.bookMarks) != 0) return 2;
    o_ravrBookMark = items.bookMarks;
    return 0;
}

int Cls_AccountBook::ActiveRecordSetBookMarks(std::vector<Value>& o_ravrBookMark) {
    if (!HasActive()) return 2;
    LineItems& items = m_lineItems[m_activeId];
    // InqBookMarks refuses an unopened list, so an unread active book gives 2 and leaves
    // o_ravrBookMark untouched.
    if (InqBookMarks(items.list, items.bookMarks) != 0) return 2;
    o_ravrBookMark = items.bookMarks;
    return 0;
}

QString Cls_AccountBook::ActiveRecordFilter() const {
    // Returns the filter text the recordset holds, not the stored texts that
    // InqActiveRecordSetFilter reports.
    if (!HasActive() || !Mdl_Ado::IsRecordSetOpen(m_lineItems[m_activeId].list)) return QString();
    return m_lineItems[m_activeId].list->filter();
}

int32_t Cls_AccountBook::SetActiveRecordFilter(const QString& i_rstFilter) {
    // Returns 0 both when there is no open list and when the filter matches no rows. The stored
    // filter texts are not updated here.
    if (!HasActive() || !Mdl_Ado::IsRecordSetOpen(m_lineItems[m_activeId].list)) return 0;
    const ado::RecordsetPtr& list = m_lineItems[m_activeId].list;
    list->setFilter(i_rstFilter);
    return list->recordCount();
}

int Cls_AccountBook::InqActiveRecordSetFilter(QString& o_rstTransactDateStart, QString& o_rstTransactDateEnd,
                                              QString& o_rstItemGuid, QString& o_rstOpponentGuid,
                                              QString& o_rstTargetDateStart,
                                              QString& o_rstTargetDateEnd) const {
    if (!HasActive()) return 2;
    const Filter& f = m_lineItems[m_activeId].filter;
    o_rstTransactDateStart = f.transactDateStart;
    o_rstTransactDateEnd = f.transactDateEnd;
    o_rstItemGuid = f.itemGuid;
    o_rstOpponentGuid = f.opponentGuid;
    o_rstTargetDateStart = f.targetDateStart;
    o_rstTargetDateEnd = f.targetDateEnd;
    return 0;
}

int Cls_AccountBook::SetActiveRecordSetFilter(const QString& i_rstTransactDateStart,
                                              const QString& i_rstTransactDateEnd,
                                              const QString& i_rstItemGuid, const QString& i_rstOpponentGuid,
                                              const QString& i_rstTargetDateStart,
                                              const QString& i_rstTargetDateEnd) {
    if (!HasActive()) return 2;
    // Every text is tested before anything is stored, so that the stored texts (which the
    // buttons, the totals and the report defaults read) always describe the rows shown.
    if (!isDateOrEmpty(i_rstTransactDateStart) || !isDateOrEmpty(i_rstTransactDateEnd) ||
        !isGuidOrEmpty(i_rstItemGuid) || !isGuidOrEmpty(i_rstOpponentGuid) ||
        !isDateOrEmpty(i_rstTargetDateStart) || !isDateOrEmpty(i_rstTargetDateEnd))
        return 2;
    const Filter filter{i_rstTransactDateStart, i_rstTransactDateEnd, i_rstItemGuid,
                        i_rstOpponentGuid,      i_rstTargetDateStart, i_rstTargetDateEnd};
    // An unread list takes the filter when it is read.
    if (Mdl_Ado::IsRecordSetOpen(m_lineItems[m_activeId].list) && ApplyFilter(filter) != 0) return 2;
    // The filter is stored only after the checks and, for an open list, after it was applied
    // successfully.
    m_lineItems[m_activeId].filter = filter;
    return 0;
}

int Cls_AccountBook::MakeFilter(const QString& i_rstTransactDateStart, const QString& i_rstTransactDateEnd,
                                const QString& i_rstItemGuid, const QString& i_rstOpponentGuid,
                                const QString& i_rstTargetDateStart, const QString& i_rstTargetDateEnd,
                                QString& o_rstFilter) {
    // Conditions come in a fixed order (transaction dates, item, opponent, target dates) joined
    // with AND. All empty gives "", which clears the filter. For example, only an item GUID g
    // gives "ItemGuid = g".
    QStringList conditions;
    QString condition;
    if (dateCondition(QStringLiteral("TransactDate"), i_rstTransactDateStart, i_rstTransactDateEnd,
                      condition) != 0)
        return 2;
    if (!condition.isEmpty()) conditions << condition;
    if (!i_rstItemGuid.isEmpty()) {
        if (!Mdl_Guid::IsGuid(i_rstItemGuid)) return 2;
        conditions << QStringLiteral("ItemGuid = ") + i_rstItemGuid;
    }
    if (!i_rstOpponentGuid.isEmpty()) {
        if (!Mdl_Guid::IsGuid(i_rstOpponentGuid)) return 2;
        conditions << QStringLiteral("OpponentGuid = ") + i_rstOpponentGuid;
    }
    // condition still holds the transaction-date text. dateCondition replaces it wholly on success
    // and returns before writing on failure, so none of that text carries into the target-date
    // part.
    if (dateCondition(QStringLiteral("TargetDate"), i_rstTargetDateStart, i_rstTargetDateEnd, condition) != 0)
        return 2;
    if (!condition.isEmpty()) conditions << condition;
    o_rstFilter = conditions.join(QStringLiteral(" AND "));
    return 0;
}

int Cls_AccountBook::ApplyFilter(const Filter& i_rFilter) {
    // Works only on the active book's list. OpenActiveRecordSet calls it for the active book,
    // whose list it has just opened.
    if (!HasActive() || !Mdl_Ado::IsRecordSetOpen(m_lineItems[m_activeId].list)) return 2;
    QString text;
    if (MakeFilter(i_rFilter.transactDateStart, i_rFilter.transactDateEnd, i_rFilter.itemGuid,
                   i_rFilter.opponentGuid, i_rFilter.targetDateStart, i_rFilter.targetDateEnd, text) != 0)
        return 2;
    m_lineItems[m_activeId].list->setFilter(text);
    return 0;
}

int Cls_AccountBook::MakeSql(const QString& i_rstAccountGuid, ado::Query& o_rSql) {
    // A text that is no GUID is refused. The account GUID is bound as a parameter, and only items
    // with RecordableFlag 1 are listed.
    if (!Mdl_Guid::IsGuid(i_rstAccountGuid)) return 2;
    // The opponent is a member or group (name and reading) or a cash book (its name in
    // both places). The columns of that union carry no declared type, hence the hints.
    ado::Query q(
        QStringLiteral(
            "SELECT T1.\"Guid\", T1.\"EntryDate\", T1.\"TransactDate\", T2.\"Name\" AS \"ItemName\", "
            "T3.\"Name\" AS \"OpponentName\", T1.\"TargetDate\", T1.\"Note\", T1.\"Income\", "
            "T1.\"Expenditure\", T1.\"AccountGuid\", T2.\"OpponentFlag\", T1.\"ItemGuid\", "
            "T1.\"OpponentGuid\", T3.\"Pronunciation\" "
            "FROM \"LineItemTable\" T1 "
            "INNER JOIN \"ItemTable\" T2 ON T1.\"ItemGuid\" = T2.\"Guid\" "
            "LEFT OUTER JOIN (SELECT \"Guid\", \"Name\", \"Pronunciation\" FROM \"PersonTable\" "
            "UNION SELECT \"Guid\", \"Name\", \"Name\" FROM \"AccountTable\") T3 "
            "ON T1.\"OpponentGuid\" = T3.\"Guid\" "
            "WHERE T1.\"AccountGuid\" = ? AND T2.\"RecordableFlag\" = 1 "
            "ORDER BY T1.\"TransactDate\", T1.\"EntryDate\", T1.\"TargetDate\", "
            "T3.\"Pronunciation\" COLLATE JAPANESE"),
        {Value(i_rstAccountGuid)});
    q.type(QStringLiteral("OpponentName"), ado::adVarWChar)
        .type(QStringLiteral("Pronunciation"), ado::adVarWChar);
    o_rSql = std::move(q);
    return 0;
}

int Cls_AccountBook::OpenRecordSet(ado::RecordsetPtr& io_rRcs, const ado::Query& i_rSql) {
    // An empty statement is refused before the connection is used.
    if (i_rSql.sql.isEmpty()) return 2;
    if (Mdl_Ado::OpenClientRecordSet(io_rRcs, Mdl_Main::Connection(), i_rSql, false) != 0) return 2;
    // Each of the three fields is looked up by name and gets the Optimize property, so the query
    // must keep those column names.
    for (const QString& name :
         {QStringLiteral("TransactDate"), QStringLiteral("EntryDate"), QStringLiteral("AccountGuid")})
        io_rRcs->setFieldProperty(io_rRcs->fieldIndex(name), QStringLiteral("Optimize"), Value(true));
    return 0;
}

int Cls_AccountBook::InqBookMarks(ado::RecordsetPtr& i_rRcs, std::vector<Value>& o_ravrBookMark) {
    if (!Mdl_Ado::IsRecordSetOpen(i_rRcs)) return 2;
    const int n = i_rRcs->recordCount();
    // An empty list yields one bookmark of integer 0 rather than none.
    if (n == 0) {
        o_ravrBookMark.assign(1, Value::integer(0));
        return 0;
    }
    // The walk moves the cursor, so the row current before it is put back afterwards; with no
    // current row, the list returns to its first row. For example, three rows with the second
    // current give three marks and leave the second current.
    const bool hadRow = i_rRcs->hasCurrentRow();
    const Value here = hadRow ? i_rRcs->bookmark() : Value();
    std::vector<Value> marks;
    marks.reserve(n);
    i_rRcs->moveFirst();
    for (int i = 0; i < n && !i_rRcs->eof(); ++i) {
        marks.push_back(i_rRcs->bookmark());
        i_rRcs->moveNext();
    }
    if (hadRow)
        i_rRcs->setBookmark(here);
    else
        i_rRcs->moveFirst();
    o_ravrBookMark = std::move(marks);
    return 0;
}

int Cls_AccountBook::InqAccountList(std::vector<Account>& o_rAccounts) {
    if (!MdlTbl_Account::IsOpen()) return 2;
    // A table without accounts is refused. The current record's GUID is read first, so it can be
    // found again after the walk.
    const int32_t count = MdlTbl_Account::RecordNum();
    if (count < 1) return 2;
    QString current;
    if (MdlTbl_Account::InqGuid(current) != 0) return 2;
    if (MdlTbl_Account::MoveFirst() != 0) return 2;
    std::vector<Account> accounts;
    for (int32_t i = 0; i < count; ++i) {
        Account a;
        if (MdlTbl_Account::InqGuid(a.guid) != 0 || MdlTbl_Account::InqName(a.name) != 0) {
            // Even after a failed read, the account table is put back on its former record.
            MdlTbl_Account::Search(QStringLiteral("Guid = ") + current);
            return 2;
        }
        accounts.push_back(std::move(a));
        // A failed move ends the walk early, keeping the accounts read so far.
        if (MdlTbl_Account::MoveNext() != 0) break;
    }
    if (MdlTbl_Account::Search(QStringLiteral("Guid = ") + current) != 0) return 2;
    o_rAccounts = std::move(accounts);
    return 0;
}

int Cls_AccountBook::SyncRecordSets() {
    if (!MdlTbl_Account::IsOpen()) return 2;
    struct Remembered {
        QString guid;
        LineItems items;
        bool close = true;
    };
    // Each pass starts with an empty set, so TakeUnread reports only the books of the latest pass.
    m_unread = Unread();
    std::vector<Remembered> remembered;
    remembered.reserve(m_accounts.size());
    // The lists are moved out of the model. Each remembered entry is closed at the end unless a
    // book in the new account list takes it over.
    for (size_t i = 0; i < m_accounts.size() && i < m_lineItems.size(); ++i)
        remembered.push_back(Remembered{m_accounts[i].guid, std::move(m_lineItems[i]), true});

    // Whatever ends the pass (done, refused or an error of the database), the lists not
    // taken over are closed and the model keeps what it has read and opened so far.
    std::vector<Account> accounts;
    std::vector<LineItems> lineItems;
    // finish installs the new account list and pads the line items to its length, so books the
    // pass did not reach get entries without a list.
    const auto finish = [&] {
        for (Remembered& r : remembered)
            if (r.close) Mdl_Ado::CloseRecordSet(r.items.list);
        m_accounts = std::move(accounts);
        lineItems.resize(m_accounts.size());
        m_lineItems = std::move(lineItems);
    };

    // Nothing read yet: the model keeps its lists as they were.
    bool read = false;
    // restore moves the lists back into their places; it is used while no account list has been
    // read.
    const auto restore = [&] {
        for (size_t i = 0; i < remembered.size(); ++i)
            m_lineItems[i] = std::move(remembered[i].items);
    };

    try {
        // A refused or empty account list leaves the model as it was.
        if (InqAccountList(accounts) != 0 || accounts.empty()) {
            restore();
            return 2;
        }
        read = true;
        lineItems.resize(accounts.size());
        for (size_t i = 0; i < accounts.size(); ++i) {
            LineItems& items = lineItems[i];
            Remembered* found = nullptr;
            for (Remembered& r : remembered) {
                // Matches by GUID among entries not yet taken, so each open list passes to one
                // book only.
                if (r.close && r.guid == accounts[i].guid) {
                    found = &r;
                    break;
                }
            }
            if (found && Mdl_Ado::IsRecordSetOpen(found->items.list)) {
                found->close = false;
                items.list = found->items.list;
                items.filter = found->items.filter;
                items.readAt = found->items.readAt;
                try {
                    Reread(items);
                } catch (const ado::StoredValueError&) {
                    // Another program wrote a value of another form: the rows read before stay.
                    NoteUnread(accounts[i].name);
                }
            } else {
                ado::Query sql;
                if (MakeSql(accounts[i].guid, sql) != 0) {
                    finish();
                    return 2;
                }
                try {
                    if (OpenRecordSet(items.list, sql) != 0) {
                        finish();
                        return 2;
                    }
                } catch (const ado::StoredValueError&) {
                    // Another program wrote a value of another form: this book stays unread
                    // until it is chosen, and the others are shown.
                    Mdl_Ado::CloseRecordSet(items.list);
                    // An unread book gets the same single 0 bookmark as an empty list.
                    items.bookMarks.assign(1, Value::integer(0));
                    NoteUnread(accounts[i].name);
                    continue;
                }
                items.readAt = CurrentStamp();
            }
            // A reused list whose reread failed still gets its bookmarks from the rows it holds.
            if (InqBookMarks(items.list, items.bookMarks) != 0) {
                finish();
                return 2;
            }
        }
    } catch (...) {
        // Any other exception gets the same cleanup before it is rethrown: finish once the
        // accounts were read, restore before that.
        if (read)
            finish();
        else
            restore();
        throw;
    }
    finish();
    return 0;
}

std::optional<Cls_AccountBook::DataStamp> Cls_AccountBook::CurrentStamp() {
    const ado::ConnectionPtr& connection = Mdl_Main::Connection();
    if (!connection || connection->state() != ado::adStateOpen) return std::nullopt;
    // A stamp that cannot be read only costs a reread.
    std::optional<DataStamp> stamp;
    try {
        // The two change counters together mark the data a list was read at. An ado::Error leaves
        // the stamp empty.
        stamp = DataStamp{connection->totalChanges(), connection->dataVersion()};
    } catch (const ado::Error&) {
    }
    return stamp;
}

void Cls_AccountBook::Reread(LineItems& io_rItems) {
    const std::optional<DataStamp> now = CurrentStamp();
    // Only two stamps that are both present and equal skip the requery.
    if (now && io_rItems.readAt && *now == *io_rItems.readAt) {
        io_rItems.list->moveFirst();
        return;
    }
    io_rItems.list->requery();
    // A missing stamp is stored as missing, so the next Reread requeries again.
    io_rItems.readAt = now;
}
