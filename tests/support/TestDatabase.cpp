/*
 * Builds a fresh database file in a temporary folder and keeps one open connection to it, through
 * which tests insert rows table by table and read values back by query. Every insert binds its
 * values as parameters in the column order of its SQL, so a row struct's fields must be listed in
 * that order. Every method that uses the connection throws once close has run, until reopen makes
 * a new one.
 */
#include "TestDatabase.h"

#include "data/Mdl_AdoManager.h"
#include "platform/ado/Statement.h"
#include "platform/ado/Storage.h"

#include <QFile>
#include <stdexcept>

namespace {
// Shared by addLineItem and addLineItems, so both bind the eleven values of lineItemValues against
// the same placeholders in the same order.
const QString LineItemInsert =
    QStringLiteral("INSERT INTO \"LineItemTable\" (\"Guid\", \"TransactDate\", \"EntryDate\", "
                   "\"AccountGuid\", \"ItemGuid\", "
                   "\"OpponentGuid\", \"InsideFlag\", \"Income\", \"Expenditure\", \"TargetDate\", \"Note\") "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

QList<Value> lineItemValues(const LineItemRow& r) {
    return {r.guid,       r.transactDate, r.entryDate,   r.accountGuid, r.itemGuid, r.opponentGuid,
            r.insideFlag, r.income,       r.expenditure, r.targetDate,  r.note};
}
} // namespace

// Throws rather than reporting failure, so a fixture that holds this object as a member fails when
// it is built instead of running without a database; a nonzero result from CreateDatabase counts
// as failure.
TestDatabase::TestDatabase(const QString& fileName) {
    if (!m_dir.isValid()) throw std::runtime_error("cannot make a temporary folder");
    m_path = m_dir.filePath(fileName);
    if (Mdl_AdoManager::CreateDatabase(m_path) != 0)
        throw std::runtime_error(("cannot create the database " + m_path).toStdString());
    reopen();
}

TestDatabase::~TestDatabase() {
    close();
}

// The whole file as it now stands on disk; an empty array is returned both when the file cannot be
// opened and when it is empty.
QByteArray TestDatabase::fileBytes() const {
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TestDatabase::folder() const {
    return m_dir.path();
}

// The file's path is appended as it is, with no quoting, as the data source.
QString TestDatabase::connectionString() const {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + m_path;
}

// Closes the connection itself, not only this object's pointer, so it ends even if other holders
// of it remain; afterwards execute, open and addLineItems throw until reopen.
void TestDatabase::close() {
    if (m_connection) m_connection->close();
    m_connection.reset();
}

// The new connection is stored only after open returns, so if opening throws, m_connection stays
// empty rather than holding a connection that never opened.
void TestDatabase::reopen() {
    close();
    auto connection = std::make_shared<ado::Connection>();
    connection->setConnectionString(connectionString());
    connection->open();
    m_connection = std::move(connection);
}

// Pads n in hexadecimal to twelve digits and puts it in upper case, in braced GUID form: key(255)
// gives {00000000-0000-0000-0000-0000000000FF}, so distinct non-negative n give distinct keys.
QString TestDatabase::key(int n) {
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 16, QLatin1Char('0')).toUpper();
}

int TestDatabase::execute(const ado::Query& command) {
    if (!m_connection) throw std::runtime_error("the test database is closed");
    return m_connection->execute(command);
}

void TestDatabase::addPerson(const PersonRow& r) {
    execute(ado::Query(QStringLiteral("INSERT INTO \"PersonTable\" (\"Guid\", \"ParentGuid\", \"Name\", "
                                      "\"Pronunciation\", \"Postcode\", \"Address\", \"Tel\", \"Birthday\", "
                                      "\"ExtinctionDay\", \"NaturalFlag\", \"Note\", \"Index\", \"Level\") "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {r.guid, r.parentGuid, r.name, r.pronunciation, r.postcode, r.address, r.tel,
                        r.birthday, r.extinctionDay, r.naturalFlag, r.note, r.index, r.level}));
}

void TestDatabase::addPerson(const QString& guid, const QString& parentGuid, const QString& name,
                             const Value& pronunciation, bool naturalFlag) {
    addPerson(PersonRow{.guid = guid,
                        .parentGuid = parentGuid,
                        .name = name,
                        .pronunciation = pronunciation,
                        .naturalFlag = naturalFlag});
}

void TestDatabase::addNaturalPerson(const NaturalPersonRow& r) {
    execute(
        ado::Query(QStringLiteral("INSERT INTO \"NaturalPersonTable\" (\"Guid\", \"Mail\", \"BaptismalDay\", "
                                  "\"BaptismalPlace\") VALUES (?, ?, ?, ?)"),
                   {r.guid, r.mail, r.baptismalDay, r.baptismalPlace}));
}

void TestDatabase::addItem(const ItemRow& r) {
    execute(
        ado::Query(QStringLiteral("INSERT INTO \"ItemTable\" (\"Guid\", \"ParentGuid\", \"Name\", \"Code\", "
                                  "\"InsideFlag\", \"OrdinaryFlag\", \"PayFlag\", \"RecordableFlag\", "
                                  "\"OpponentFlag\", \"MonthlyFlag\", \"Note\", \"Index\", \"Level\") "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {r.guid, r.parentGuid, r.name, r.code, r.insideFlag, r.ordinaryFlag, r.payFlag,
                    r.recordableFlag, r.opponentFlag, r.monthlyFlag, r.note, r.index, r.level}));
}

// Designated initializers must follow the order of declaration, so payFlag is set before
// recordableFlag even though the parameters come the other way round.
void TestDatabase::addItem(const QString& guid, const QString& parentGuid, const QString& name,
                           const Value& code, bool recordableFlag, bool payFlag) {
    addItem(ItemRow{.guid = guid,
                    .parentGuid = parentGuid,
                    .name = name,
                    .code = code,
                    .payFlag = payFlag,
                    .recordableFlag = recordableFlag});
}

void TestDatabase::addAccount(const AccountRow& r) {
    execute(ado::Query(QStringLiteral("INSERT INTO \"AccountTable\" (\"Guid\", \"Name\", \"BankFlag\", "
                                      "\"StartDate\", \"Balance\", \"Note\") VALUES (?, ?, ?, ?, ?, ?)"),
                       {r.guid, r.name, r.bankFlag, r.startDate, r.balance, r.note}));
}

void TestDatabase::addAccount(const QString& guid, const QString& name, bool bankFlag,
                              const DateTime& startDate, Currency balance) {
    addAccount(AccountRow{
        .guid = guid, .name = name, .bankFlag = bankFlag, .startDate = startDate, .balance = balance});
}

void TestDatabase::addBudget(const BudgetRow& r) {
    execute(ado::Query(QStringLiteral("INSERT INTO \"BudgetTable\" (\"Guid\", \"ItemGuid\", \"Income\", "
                                      "\"Expenditure\", \"Note\") VALUES (?, ?, ?, ?, ?)"),
                       {r.guid, r.itemGuid, r.income, r.expenditure, r.note}));
}

void TestDatabase::addLineItem(const LineItemRow& r) {
    execute(ado::Query(LineItemInsert, lineItemValues(r)));
}

// All rows go through one prepared statement inside one transaction; if any insert throws, commit
// is never reached. An empty vector commits an empty transaction.
void TestDatabase::addLineItems(const std::vector<LineItemRow>& rows) {
    if (!m_connection) throw std::runtime_error("the test database is closed");
    ado::Connection::Transaction transaction(*m_connection);
    ado::Statement insert(*m_connection, LineItemInsert);
    for (const LineItemRow& row : rows)
        insert.execute(lineItemValues(row));
    transaction.commit();
}

// Gives -1 whenever toLong cannot read the result as a number.
int TestDatabase::count(const QString& table) {
    return scalar(ado::Query(QStringLiteral("SELECT count(*) AS \"N\" FROM ") + ado::quoted(table)))
        .toLong()
        .value_or(-1);
}

// Each call opens a new recordset on this object's own connection, with a client-side static
// cursor and optimistic locking.
ado::RecordsetPtr TestDatabase::open(const ado::Query& query) {
    if (!m_connection) throw std::runtime_error("the test database is closed");
    auto rs = std::make_shared<ado::Recordset>();
    rs->setActiveConnection(m_connection);
    rs->setSource(query);
    rs->setCursorLocation(ado::adUseClient);
    rs->setCursorType(ado::adOpenStatic);
    rs->setLockType(ado::adLockOptimistic);
    rs->open();
    return rs;
}

// Takes the first column of the first row; a query that returns no row gives a null Value instead
// of throwing, which count and Stored rely on.
Value TestDatabase::scalar(const ado::Query& query) {
    const ado::RecordsetPtr rs = open(query);
    if (!rs->hasCurrentRow()) return Value::null();
    return rs->value(0);
}
