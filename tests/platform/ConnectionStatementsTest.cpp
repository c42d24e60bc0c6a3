// A connection runs a command text it has run before on the statement it kept: the values
// of each run are its own, a refused run leaves the statement usable, transactions and
// savepoints still work, and closing with kept statements is clean. Dates are stored in
// the one text form whatever the year.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Statement.h"
#include "platform/adox/Catalog.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace connection_statements_test {

using namespace ado;

// Each test gets a fresh database file in its own temporary folder. The file has one table T, with
// Guid as the primary key, a nullable Name of at most five characters and a nullable Day date
// column.
class ConnectionStatementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("t.db"));
        adox::Catalog catalog;
        catalog.create(QStringLiteral("Data Source=") + path);
        // The five-character limit on Name is what makes "toolong" a refused run later.
        catalog.appendTable(adox::Table{QStringLiteral("T"),
                                        {{QStringLiteral("Guid"), adGUID, 0, 0},
                                         {QStringLiteral("Name"), adVarWChar, 5, adox::adColNullable},
                                         {QStringLiteral("Day"), adDate, 0, adox::adColNullable}},
                                        {{QStringLiteral("PrimaryKey"), true, {QStringLiteral("Guid")}}}});
        connection = open();
    }

    // Opens a new shared connection on the same file. It is used both in SetUp and to reopen after
    // a close.
    ConnectionPtr open() {
        auto c = std::make_shared<Connection>();
        c->setConnectionString(QStringLiteral("Data Source=") + path);
        c->open();
        return c;
    }

    // Pads n to eight decimal digits in the first group, so keys sort by n. For example, key(12)
    // gives {00000012-0000-0000-0000-000000000000}.
    static QString key(int n) {
        return QStringLiteral("{%1-0000-0000-0000-000000000000}").arg(n, 8, 10, QChar(u'0'));
    }

    // Every row as "key name day-text", in key order, read by SQL apart from the recordset layer.
    QStringList rows() {
        Recordset rs;
        rs.setActiveConnection(connection);
        // ifnull turns a null into '-', so a row written with a name and no day reads as the key,
        // the name, then " -".
        rs.setSource(Query(QStringLiteral("SELECT \"Guid\" || ' ' || ifnull(\"Name\", '-') || ' ' || "
                                          "ifnull(\"Day\", '-') AS R FROM T ORDER BY \"Guid\"")));
        rs.open();
        QStringList out;
        for (const auto& row : rs.getRows())
            out << row[0].toString();
        return out;
    }

    // Three placeholders. Later runs bind two or four values on purpose, to check that a count
    // mismatch is refused.
    const QString insert = QStringLiteral("INSERT INTO T (\"Guid\", \"Name\", \"Day\") VALUES (?, ?, ?)");
    QTemporaryDir dir;
    QString path;
    ConnectionPtr connection;
};

// The same text runs three times, and each row must carry the values bound in its own run.
TEST_F(ConnectionStatementsTest, ARepeatedCommandWritesEachRunsOwnValues) {
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(connection->execute(Query(insert, {key(i), QStringLiteral("n%1").arg(i), Value::null()})),
                  1);
    EXPECT_EQ(rows(), (QStringList{key(1) + u" n1 -"_s, key(2) + u" n2 -"_s, key(3) + u" n3 -"_s}));
}

TEST_F(ConnectionStatementsTest, ARefusedRunLeavesTheCommandUsable) {
    // This first run puts key(1) in the table so that the next run hits a duplicate key.
    connection->execute(Query(insert, {key(1), u"a", Value::null()}));
    // A duplicate key, a text longer than its column, and the wrong number of values.
    EXPECT_THROW(connection->execute(Query(insert, {key(1), u"b", Value::null()})), Error);
    EXPECT_THROW(connection->execute(Query(insert, {key(2), u"toolong", Value::null()})), Error);
    // Too few and too many values for three placeholders are both refused before anything is
    // written.
    EXPECT_THROW(connection->execute(Query(insert, {key(2), u"b"})), Error);
    EXPECT_THROW(connection->execute(Query(insert, {key(2), u"b", Value::null(), Value::null()})), Error);
    // Neither of the last two ran with values left over from an earlier run.
    EXPECT_EQ(rows(), (QStringList{key(1) + u" a -"_s}));
    // The same text then runs normally, so none of the four failures left the command unusable.
    EXPECT_EQ(connection->execute(Query(insert, {key(2), u"b", Value::null()})), 1);
    EXPECT_EQ(rows(), (QStringList{key(1) + u" a -"_s, key(2) + u" b -"_s}));
}

// A Transaction that leaves scope without commit rolls back. Nested inside another, it rolls back
// only to its own savepoint.
TEST_F(ConnectionStatementsTest, TransactionsRollBackAndCommitAroundKeptStatements) {
    {
        Connection::Transaction t(*connection);
        connection->execute(Query(insert, {key(1), u"a", Value::null()}));
    } // rolled back
    {
        Connection::Transaction outer(*connection);
        connection->execute(Query(insert, {key(2), u"b", Value::null()}));
        {
            Connection::Transaction inner(*connection);
            connection->execute(Query(insert, {key(3), u"c", Value::null()}));
        } // the savepoint alone rolled back
        // Committing the outer transaction keeps key(2), while key(3) was already undone when the
        // inner scope ended.
        outer.commit();
    }
    {
        Connection::Transaction again(*connection); // the same savepoint texts once more
        connection->execute(Query(insert, {key(4), u"d", Value::null()}));
        again.commit();
    }
    // Only key(2) and key(4) survive: key(1) went with the first rollback and key(3) with the
    // savepoint.
    EXPECT_EQ(rows(), (QStringList{key(2) + u" b -"_s, key(4) + u" d -"_s}));
}

// The first loop writes 40 distinct texts, each with its own literal. The second reruns the texts
// for i = 1, 14, 27 and 40 with keys 101, 114, 127 and 140, giving 40 + 4 = 44 rows.
TEST_F(ConnectionStatementsTest, ManyDifferentCommandsAndAReopenStayCorrect) {
    // More distinct texts than are kept: each still runs as written.
    for (int i = 1; i <= 40; ++i)
        connection->execute(
            Query(QStringLiteral("INSERT INTO T (\"Guid\", \"Name\") VALUES (?, 'x%1')").arg(i), {key(i)}));
    for (int i = 1; i <= 40; i += 13)
        connection->execute(Query(
            QStringLiteral("INSERT INTO T (\"Guid\", \"Name\") VALUES (?, 'x%1')").arg(i), {key(100 + i)}));
    EXPECT_EQ(rows().size(), 44);
    // Closing with kept statements releases the file; the same text runs on the new connection.
    connection->close();
    connection = open();
    // The row count rises to 45 because the reopened file still holds the earlier 44 rows.
    connection->execute(Query(insert, {key(200), u"z", Value::null()}));
    EXPECT_EQ(rows().size(), 45);
}

// Two inserts joined by a semicolon take six values: the first three go to the first statement and
// the next three to the second. execute reports 1 even though both rows are written.
TEST_F(ConnectionStatementsTest, ACommandOfSeveralStatementsBindsAcrossThem) {
    EXPECT_EQ(connection->execute(Query(insert + u"; "_s + insert,
                                        {key(1), u"a", Value::null(), key(2), u"b", Value::null()})),
              1);
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(ConnectionStatementsTest, DatesAreStoredInOneTextFormWhateverTheYear) {
    struct Case {
        DateTime day;
        const char16_t* stored;
    };
    // A default DateTime is stored as a real day-zero text rather than a null, and years under
    // 1000 are zero-padded to four digits.
    const Case cases[] = {
        {DateTime::fromDate(QDate(1, 1, 1)), u"0001-01-01 00:00:00"},
        {DateTime::fromDate(QDate(999, 12, 31), 23, 59, 59), u"0999-12-31 23:59:59"},
        {DateTime(), u"1899-12-30 00:00:00"},
        {DateTime::fromDate(QDate(1899, 12, 29), 6, 0, 1), u"1899-12-29 06:00:01"},
        {DateTime::fromDate(QDate(2024, 2, 29), 12, 34, 56), u"2024-02-29 12:34:56"},
        {DateTime::fromDate(QDate(9999, 12, 31), 23, 59, 59), u"9999-12-31 23:59:59"},
    };
    // n starts at 1 so that key order matches case order when the rows are read back.
    int n = 0;
    for (const Case& c : cases)
        connection->execute(Query(insert, {key(++n), Value::null(), c.day}));
    const QStringList stored = rows();
    ASSERT_EQ(stored.size(), int(std::size(cases)));
    Recordset rs;
    rs.setActiveConnection(connection);
    rs.setSource(Query(QStringLiteral("SELECT \"Day\" FROM T ORDER BY \"Guid\"")));
    rs.open();
    const auto read = rs.getRows();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // The null Name shows as '-', so each row reads as the key, " - ", then the stored date
        // text. The second check reads Day back through the recordset as an equal DateTime.
        EXPECT_EQ(stored[int(i)], key(int(i) + 1) + u" - "_s + QString::fromUtf16(cases[i].stored));
        EXPECT_EQ(read[i][0], Value(cases[i].day));
    }
}

// Statement is used directly here. Each execute binds all values for one run and returns the
// changed-row count.
TEST_F(ConnectionStatementsTest, APreparedStatementRunsManyTimesAndReadsItsRows) {
    Statement write(*connection, insert);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(write.execute({key(i), QStringLiteral("n%1").arg(i), Value::null()}), 1);
    // A refused run names its cause and leaves the statement usable, with no value left over.
    try {
        write.execute({key(1), u"x", Value::null()});
        ADD_FAILURE() << "a repeated key was written";
    } catch (const Error& e) {
        // A constraint failure is reported with cause Other, and its message carries the
        // database's UNIQUE wording.
        EXPECT_EQ(e.cause(), ErrorCause::Other);
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"UNIQUE"_s), -1) << e.what();
    }
    // Two values for three placeholders are refused. The next full run still writes key(4).
    EXPECT_THROW(write.execute({key(4), u"x"}), Error);
    EXPECT_EQ(write.execute({key(4), u"d", Value::null()}), 1);

    Statement read(*connection,
                   QStringLiteral("SELECT \"Guid\", \"Name\" FROM T WHERE \"Name\" >= ? ORDER BY 1"));
    ASSERT_EQ(read.columnCount(), 2);
    EXPECT_EQ(read.columnName(1), u"Name"_s);
    // declaredType gives the column type text stored in the schema, here VARCHAR(5) for the
    // five-character Name.
    EXPECT_EQ(read.declaredType(1), u"VARCHAR(5)"_s);
    // bind fills the one placeholder, next steps one row at a time, and value converts column 1 as
    // the given type. Names compare as text, so n1 and d fall below n2.
    read.bind({u"n2"_s});
    QStringList names;
    while (read.next())
        names << read.value(1, adVarWChar).toString();
    EXPECT_EQ(names, (QStringList{u"n2"_s, u"n3"_s}));
    // Preparing a statement on a missing table throws when the Statement is constructed, not at
    // its first run.
    EXPECT_THROW(Statement(*connection, QStringLiteral("SELECT * FROM Nowhere")), Error);
}

TEST_F(ConnectionStatementsTest, AStatementRefusedByALockSaysTheFileIsBusy) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    // A second raw sqlite3 connection holds an exclusive lock on the same file, so the write
    // cannot start.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Statement write(*connection, insert);
    try {
        write.execute({key(1), u"a", Value::null()});
        ADD_FAILURE() << "written under another connection's lock";
    } catch (const Error& e) {
        // A lock is reported as Busy, distinct from the Other cause of a constraint failure.
        EXPECT_EQ(e.cause(), ErrorCause::Busy) << e.what();
    }
    // Releasing the lock and closing the other connection lets the same Statement write, so a busy
    // refusal did not spoil it.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(write.execute({key(1), u"a", Value::null()}), 1);
    EXPECT_EQ(rows(), (QStringList{key(1) + u" a -"_s}));
}

} // namespace connection_statements_test
