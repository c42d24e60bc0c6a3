#pragma once
// The main window's model of the cash books: the list of cash books in the order of
// the resident cash book table, the active one, and per cash book its line-item list
// (a client-side recordset of the line items joined with item and opponent names)
// with a six-text filter applied in memory. The cash book report options read every
// cash book's key, name and filter from the same instance. Shows no message and
// writes nothing to the database.
// All member functions are to be called from the main thread only.

#include "platform/ado/Recordset.h"
#include "platform/Value.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <vector>

class Cls_AccountBook {
public:
    Cls_AccountBook();
    /// Runs Term when still initialised.
    ~Cls_AccountBook();
    Cls_AccountBook(const Cls_AccountBook&) = delete;
    Cls_AccountBook& operator=(const Cls_AccountBook&) = delete;

    /// The cash books whose lists could not be read for a value of another form in them
    /// (written by another program), and the first such failure; empty when every list was read.
    struct Unread {
        QStringList names;
        std::exception_ptr failure;
    };

    /// Reads the cash books and opens their lists unfiltered; cash book 0 becomes active.
    /// 2 when initialised already, when the cash book table is not open, or when reading fails.
    /// A list of another cash book that holds a value of another form stays unread (see
    /// TakeUnread) and is read when its book is chosen; such a value in the active book's list
    /// throws as any other failure to read.
    int Init();
    /// Closes every list; the cash book list, the active id and the filter texts stay.
    int Term();
    /// Re-reads the cash books after the cash book table changed: kept cash books keep their
    /// list (re-read) and filter, new ones get an unfiltered list. The active id is not moved.
    /// A list that holds a value of another form stays unread, or keeps the rows read before.
    int Sync();
    /// The lists the last Init or Sync left unread; taken, so that they are told once.
    Unread TakeUnread();
    /// Reads the active book's list when it is unread (its stored filter applied); 0 when it is
    /// open, 2 when there is no cash book. Throws when the file refuses the read.
    int OpenActiveRecordSet();
    int32_t Num() const;
    /// -1 when there is no cash book.
    int32_t ActiveId() const;
    int SetActiveId(int32_t i_loActiveId);
    /// The zero GUID text when there is no cash book.
    QString ActiveGuid() const;
    /// Exact, case-sensitive match on the cash book's key; the first match wins.
    int SetActiveGuid(QString i_loGuid);
    QString ActiveName() const;
    /// The active list itself (shared, not a copy: its cursor is the model's).
    int InqActiveRecordSetAlias(ado::RecordsetPtr& o_rRcs) const;
    /// Visible records of the active list; -1 when there is no cash book.
    int32_t ActiveRecordSetNum() const;
    /// Re-reads the active list (its filter stays) and returns the bookmarks of its visible
    /// rows in order; one element 0 when none is visible.
    int ActiveRecordSetRequery(std::vector<Value>& o_ravrBookMark);
    /// The bookmarks of the active list's visible rows as read before, without reading the
    /// file (after a refused requery); one element 0 when none is visible.
    int ActiveRecordSetBookMarks(std::vector<Value>& o_ravrBookMark);
    /// 0 before Init and after Term, 2 while initialised.
    int32_t State() const { return m_state; }
    QString ActiveRecordFilter() const;
    /// Sets a raw filter text on the active list (the six texts are not touched); the visible count.
    int32_t SetActiveRecordFilter(const QString& i_rstFilter);
    /// The active cash book's six filter texts as they were given; 2 when there is no cash book.
    int InqActiveRecordSetFilter(QString& o_rstTransactDateStart, QString& o_rstTransactDateEnd,
                                 QString& o_rstItemGuid, QString& o_rstOpponentGuid,
                                 QString& o_rstTargetDateStart, QString& o_rstTargetDateEnd) const;
    /// Tests the six texts (dates that convert, keys of 38 characters; "" sets no condition)
    /// and, when every one passes, stores them and filters the active list by them. Both date
    /// ranges include their end day. 2, with nothing changed, when a text is refused. An
    /// unread list takes them when it is read.
    int SetActiveRecordSetFilter(const QString& i_rstTransactDateStart, const QString& i_rstTransactDateEnd,
                                 const QString& i_rstItemGuid, const QString& i_rstOpponentGuid,
                                 const QString& i_rstTargetDateStart, const QString& i_rstTargetDateEnd);

    /// The filter text the six texts give ("" for none); 2 when a text is refused.
    static int MakeFilter(const QString& i_rstTransactDateStart, const QString& i_rstTransactDateEnd,
                          const QString& i_rstItemGuid, const QString& i_rstOpponentGuid,
                          const QString& i_rstTargetDateStart, const QString& i_rstTargetDateEnd,
                          QString& o_rstFilter);
    /// The line-item query of one cash book, the key bound; 2 when the key is not 38 characters.
    static int MakeSql(const QString& i_rstAccountGuid, ado::Query& o_rSql);

private:
    struct Filter {
        QString transactDateStart, transactDateEnd, itemGuid, opponentGuid, targetDateStart, targetDateEnd;
    };
    struct Account {
        QString guid;
        QString name;
    };
    /// What the database held when a list was read: the changes made through the shared
    /// connection and the data version that commits of other connections move on.
    struct DataStamp {
        int64_t changes = 0;
        int64_t version = 0;
        friend bool operator==(const DataStamp&, const DataStamp&) = default;
    };
    struct LineItems {
        ado::RecordsetPtr list;
        std::vector<Value> bookMarks;
        Filter filter;
        std::optional<DataStamp> readAt;
    };

    bool HasActive() const;
    int SyncRecordSets();
    int InqAccountList(std::vector<Account>& o_rAccounts);
    int OpenRecordSet(ado::RecordsetPtr& io_rRcs, const ado::Query& i_rSql);
    static int InqBookMarks(ado::RecordsetPtr& i_rRcs, std::vector<Value>& o_ravrBookMark);
    int ApplyFilter(const Filter& i_rFilter);
    static std::optional<DataStamp> CurrentStamp();
    /// Reads a list again unless the database is unchanged since it was read (the rows
    /// would be the same): then only its first row becomes current, as after a re-read.
    static void Reread(LineItems& io_rItems);

    /// Notes a list left unread by the value of another form being thrown now.
    void NoteUnread(const QString& i_rstName);

    int32_t m_state = 0;
    int32_t m_activeId = 0;
    Unread m_unread;
    std::vector<Account> m_accounts;
    std::vector<LineItems> m_lineItems; // parallel to m_accounts
};
