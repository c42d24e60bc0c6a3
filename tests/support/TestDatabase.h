#pragma once
// A database of the program's six tables in a temporary folder, made with
// Mdl_AdoManager::CreateDatabase, with one open connection and helpers that insert rows
// with bound SQL. Rows are plain structs with the table's columns in order, so that a test
// names only what it cares about:
//   db.addItem({.guid = TestDatabase::key(1), .name = u"収入", .code = 1});
// The folder and everything in it are removed when the object ends.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/Value.h"

#include <QTemporaryDir>
#include <vector>

struct PersonRow {
    QString guid;
    QString parentGuid = ado::ZeroGuid;
    Value name = Value::null();
    Value pronunciation = Value::null();
    Value postcode = Value::null();
    Value address = Value::null();
    Value tel = Value::null();
    Value birthday = Value::null();
    Value extinctionDay = Value::null();
    bool naturalFlag = true;
    Value note = Value::null();
    Value index = Value::null();
    Value level = Value::null();
};

struct NaturalPersonRow {
    QString guid;
    Value mail = Value::null();
    Value baptismalDay = Value::null();
    Value baptismalPlace = Value::null();
};

struct ItemRow {
    QString guid;
    QString parentGuid = ado::ZeroGuid;
    Value name = Value::null();
    Value code = Value::null();
    bool insideFlag = false;
    bool ordinaryFlag = true;
    bool payFlag = false;
    bool recordableFlag = true;
    bool opponentFlag = false;
    bool monthlyFlag = false;
    Value note = Value::null();
    Value index = Value::null();
    Value level = Value::null();
};

struct AccountRow {
    QString guid;
    Value name = Value::null();
    bool bankFlag = false;
    DateTime startDate = DateTime::fromDate(QDate(2024, 4, 1));
    Currency balance;
    Value note = Value::null();
};

struct BudgetRow {
    QString guid;
    Value itemGuid = Value::null();
    Value income = Value::null();
    Value expenditure = Value::null();
    Value note = Value::null();
};

struct LineItemRow {
    QString guid;
    Value transactDate = Value::null();
    Value entryDate = Value::null();
    Value accountGuid = Value::null();
    Value itemGuid = Value::null();
    Value opponentGuid = Value::null();
    bool insideFlag = false;
    Value income = Value::null();
    Value expenditure = Value::null();
    Value targetDate = Value::null();
    Value note = Value::null();
};

class TestDatabase {
public:
    /// Makes the folder and the database file `fileName` in it and opens the connection.
    /// Throws std::runtime_error when any step fails.
    explicit TestDatabase(const QString& fileName = QStringLiteral("KM.mdb"));
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    /// The temporary folder (no trailing "/") and the database file in it.
    QString folder() const;
    QString path() const { return m_path; }
    /// The database file's bytes as they stand (empty when it cannot be read), for checking
    /// that a refused action left the file as it was.
    QByteArray fileBytes() const;
    /// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" followed by the path.
    QString connectionString() const;
    /// The open connection; nullptr after close().
    ado::ConnectionPtr& connection() { return m_connection; }
    void close();
    /// Opens a new connection on the file (after close(), or to see it afresh).
    void reopen();

    /// A valid key text, distinct for every n >= 1 and ordered as n is: key(1) is
    /// "{00000000-0000-0000-0000-000000000001}"; key(0) is the zero GUID.
    static QString key(int n);

    void addPerson(const PersonRow& row);
    /// A member (natural) or group with a name and a reading.
    void addPerson(const QString& guid, const QString& parentGuid, const QString& name,
                   const Value& pronunciation = Value::null(), bool naturalFlag = true);
    void addNaturalPerson(const NaturalPersonRow& row);
    void addItem(const ItemRow& row);
    /// An item with a name, a code and the two flags most tests care about.
    void addItem(const QString& guid, const QString& parentGuid, const QString& name, const Value& code,
                 bool recordableFlag = true, bool payFlag = false);
    void addAccount(const AccountRow& row);
    void addAccount(const QString& guid, const QString& name, bool bankFlag = false,
                    const DateTime& startDate = DateTime::fromDate(QDate(2024, 4, 1)),
                    Currency balance = Currency());
    void addBudget(const BudgetRow& row);
    void addLineItem(const LineItemRow& row);
    /// Many line items in one transaction with one prepared statement (100k rows in well under a second).
    void addLineItems(const std::vector<LineItemRow>& rows);

    /// Runs one SQL command with bound values; the number of rows it changed.
    int execute(const ado::Query& command);
    /// The number of rows in a table.
    int count(const QString& table);
    /// A client-side recordset on a query (or a bare table name), opened on the connection.
    ado::RecordsetPtr open(const ado::Query& query);
    /// The first column of the first row of a query; Null when it gives no row.
    Value scalar(const ado::Query& query);

private:
    QTemporaryDir m_dir;
    QString m_path;
    ado::ConnectionPtr m_connection;
};

/// TestDatabase::key as the tests write it: key(1).
inline QString key(int n) {
    return TestDatabase::key(n);
}
