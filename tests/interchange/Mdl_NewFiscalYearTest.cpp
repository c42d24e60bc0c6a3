// The new fiscal year: the balance change of a cash book, what each choice takes over into
// the work database, the balances carried forward, the replacement, and the failures after
// which the current database is open and as it was.
#include "DatabaseSwapFixture.h"

#include "data/Mdl_Guid.h"
#include "interchange/Mdl_NewFiscalYear.h"

#include <optional>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;
using Mdl_NewFiscalYear::Fault;
using Mdl_NewFiscalYear::Outcome;
using Mdl_NewFiscalYear::TakeOver;

namespace {

/// The first column of the first row of a query on the file; Null when it gives no row.
Value Scalar(const QString& path, const ado::Query& query) {
    // Each call opens and closes a connection of its own on the given path, apart from the
    // program's connection, so it can read the closed work file as well as the open database. The
    // client-side cursor is chosen because an ADO client cursor reports the true row count, which
    // the next line relies on.
    auto connection = std::make_shared<ado::Connection>();
    connection->setConnectionString(u"Data Source="_s + path);
    connection->open();
    ado::Recordset rs;
    rs.setActiveConnection(connection);
    rs.setCursorLocation(ado::adUseClient);
    rs.setSource(query);
    rs.open();
    // The comma expression moves to the first row before reading column 0. A query with no rows
    // yields Null instead, so a missing Guid never reads some other row.
    const Value value = rs.recordCount() > 0 ? (rs.moveFirst(), rs.value(0)) : Value::null();
    rs.close();
    connection->close();
    return value;
}

int Count(const QString& path, const QString& table) {
    // The table name is spliced into the quoted identifier, not bound, so only the test's own
    // table names go here. A count that does not convert to a long becomes -1, which no expected
    // count equals.
    return Scalar(path, ado::Query(u"SELECT COUNT(*) FROM \"%1\""_s.arg(table))).toLong().value_or(-1);
}

// Only the Guid is bound as a parameter. A key found in neither file gives Null on both sides, so
// comparing two Column results also passes when the row is missing from both; the tests therefore
// pair such comparisons with row counts.
Value Column(const QString& path, const QString& table, const QString& column, const QString& guid) {
    return Scalar(path,
                  ado::Query(u"SELECT \"%1\" FROM \"%2\" WHERE \"Guid\" = ?"_s.arg(column, table), {guid}));
}

class NewFiscalYearTest : public DatabaseSwapFixture {
protected:
    // The snapshot is taken after the program has opened the database, so each test compares
    // against the file as the program holds it. Tests that rewrite the database take the snapshot
    // again.
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        OpenProgram();
        before = Snapshot(db.path());
    }

    /// Builds the work database for the choice and leaves it closed on disk; the fault.
    Fault Fill(const TakeOver& takeOver, const QString& name = u"新しい教会"_s) {
        // The work database is opened by the program's own routine. FillWorkDatabase reports
        // through the fault reference, which starts at None. The connection is closed before
        // returning so that Snapshot, Count and Column can open the file themselves.
        ado::ConnectionPtr work;
        EXPECT_EQ(Mdl_ImportExport::OpenWorkDatabase(work), 0);
        Fault fault = Fault::None;
        Mdl_NewFiscalYear::FillWorkDatabase(work, Start, name, takeOver, fault);
        work->close();
        return fault;
    }

    // The two open checks come first. The tables and the database are then closed so that the
    // snapshot reads the file on disk, and any later check on the open program needs OpenProgram
    // again, as the held-database test does. The 2024-04-01 month start shows the old year is
    // still loaded, and an empty DatedFiles list shows no copy of the old books was made.
    void ExpectOldDatabaseOpenAndIntact() {
        EXPECT_TRUE(ProgramIsOpen());
        EXPECT_EQ(Mdl_TableInfoCache::MonthStartDate(0), D(2024, 4, 1));
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        EXPECT_EQ(Snapshot(db.path()), before);
        EXPECT_EQ(DatedFiles(), QStringList());
    }

    // One year after the 2024-04-01 on which the old database's first month starts.
    const DateTime Start = D(2025, 4, 1);
    TableSnapshot before;
};

TEST_F(NewFiscalYearTest, TheBalanceChangeIsIncomeLessExpenditureOverAllLineItems) {
    using namespace SwapKeys;
    // Refused keys must leave the amount as it was, so they start at 123 yen. A call that wrongly
    // wrote zero would then fail the comparison, which a start of zero could not show.
    const Currency untouched = Currency::fromYen(123);
    const struct {
        const char* name;
        QString key;
        int status;
        Currency amount; // from 0, or from 123 yen for a refused key
    } cases[] = {
        {"income, payments, transfers both ways, other years", K(Cash), 0, Currency::fromYen(5600)},
        {"transfers only", K(Bank), 0, Currency::fromYen(1300)},
        {"no line items", K(Postal), 0, Currency()},
        {"expenditure only", K(PettyCash), 0, Currency::fromYen(-800)},
        {"a key no cash book has", K(999), 0, Currency()},
        {"37 characters", K(Cash).left(37), 2, untouched},
        {"the zero GUID", Mdl_Guid::ZeroGuid(), 2, untouched},
        {"empty", QString(), 2, untouched},
    };
    // One call fills the map for all books; each per-key call below must agree with it.
    QHash<QString, Currency> changes;
    ASSERT_EQ(Mdl_NewFiscalYear::InqBalanceChanges(changes), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Currency amount = c.status == 0 ? Currency() : untouched;
        EXPECT_EQ(Mdl_NewFiscalYear::InqBalanceChange(c.key, amount), c.status);
        EXPECT_EQ(amount.raw(), c.amount.raw());
        if (c.status == 0) {
            // The default of zero lets the book without line items and the unknown key match a map
            // that holds no entry for them.
            EXPECT_EQ(changes.value(c.key, Currency()).raw(), c.amount.raw());
        }
    }
    // Cash, Bank and PettyCash appear; Postal, with no line items, does not, so the map carries
    // only books that have line items.
    EXPECT_EQ(changes.size(), 3); // the books with line items
}

TEST_F(NewFiscalYearTest, EveryChoiceTakesOverItsTablesAndStartsTheOthersAfresh) {
    const QStringList oldAccounts = {K(SwapKeys::Cash), K(SwapKeys::Bank), K(SwapKeys::Postal),
                                     K(SwapKeys::PettyCash)};
    // The three low bits pick the choices: bit 0 members, bit 1 cash books, bit 2 items, so 0 to 7
    // covers each combination once. For example, bits = 5 takes over members and items and starts
    // the cash books afresh.
    for (int bits = 0; bits < 8; ++bits) {
        const TakeOver takeOver{
            .Members = (bits & 1) != 0, .Accounts = (bits & 2) != 0, .Items = (bits & 4) != 0};
        SCOPED_TRACE(QStringLiteral("members %1, cash books %2, items %3")
                         .arg(takeOver.Members)
                         .arg(takeOver.Accounts)
                         .arg(takeOver.Items)
                         .toStdString());
        ASSERT_EQ(Fill(takeOver), Fault::None);
        const QString work = WorkPath();
        // Taken once, straight after the build, for the whole-table comparisons of ItemTable and
        // NaturalPersonTable below.
        const TableSnapshot rows = Snapshot(work);

        // Whatever the choice, budgets and line items never reach the new year.
        EXPECT_EQ(Count(work, u"BudgetTable"_s), 0);
        EXPECT_EQ(Count(work, u"LineItemTable"_s), 0);

        if (takeOver.Accounts) {
            // Taken-over cash books keep their names, but every one of them starts on the new
            // year's first day.
            EXPECT_EQ(Count(work, u"AccountTable"_s), 4);
            for (const QString& key : oldAccounts) {
                EXPECT_EQ(Column(work, u"AccountTable"_s, u"Name"_s, key),
                          Column(db.path(), u"AccountTable"_s, u"Name"_s, key));
                EXPECT_EQ(Column(work, u"AccountTable"_s, u"StartDate"_s, key), Value(Start));
            }
        } else {
            // Without take-over, exactly one book exists. It has a freshly made key that is a
            // valid, non-zero GUID and none of the old four, a zero balance, no bank flag and no
            // note.
            ASSERT_EQ(Count(work, u"AccountTable"_s), 1);
            const Value key = Scalar(work, ado::Query(u"SELECT \"Guid\" FROM \"AccountTable\""_s));
            EXPECT_TRUE(Mdl_Guid::IsGuid(key.toString()));
            EXPECT_FALSE(oldAccounts.contains(key.toString()));
            EXPECT_FALSE(Mdl_Guid::IsZeroGuid(key));
            const QString k = key.toString();
            EXPECT_EQ(Column(work, u"AccountTable"_s, u"Name"_s, k), Value(u"現金"_s));
            EXPECT_EQ(Column(work, u"AccountTable"_s, u"BankFlag"_s, k), Value(false));
            EXPECT_EQ(Column(work, u"AccountTable"_s, u"StartDate"_s, k), Value(Start));
            EXPECT_EQ(Column(work, u"AccountTable"_s, u"Balance"_s, k), Value(Currency()));
            EXPECT_TRUE(Column(work, u"AccountTable"_s, u"Note"_s, k).isNull());
        }

        if (takeOver.Items) {
            // Items are taken over row for row, so the whole table equals the old one.
            EXPECT_EQ(rows.at("ItemTable"), before.at("ItemTable"));
        } else {
            // Without items, a single root item, with the zero GUID as parent, stands in their
            // place: ordinary, with every other flag false and no code.
            ASSERT_EQ(Count(work, u"ItemTable"_s), 1);
            const QString k = Scalar(work, ado::Query(u"SELECT \"Guid\" FROM \"ItemTable\""_s)).toString();
            EXPECT_EQ(Column(work, u"ItemTable"_s, u"ParentGuid"_s, k), Value(Mdl_Guid::ZeroGuid()));
            EXPECT_EQ(Column(work, u"ItemTable"_s, u"Name"_s, k), Value(u"科目"_s));
            EXPECT_EQ(Column(work, u"ItemTable"_s, u"OrdinaryFlag"_s, k), Value(true));
            for (const QString& flag :
                 {u"InsideFlag"_s, u"PayFlag"_s, u"RecordableFlag"_s, u"OpponentFlag"_s, u"MonthlyFlag"_s})
                EXPECT_EQ(Column(work, u"ItemTable"_s, flag, k), Value(false)) << flag.toStdString();
            EXPECT_TRUE(Column(work, u"ItemTable"_s, u"Code"_s, k).isNull());
        }

        if (takeOver.Members) {
            // The four persons include the root, and the natural-person rows come over unchanged.
            EXPECT_EQ(Count(work, u"PersonTable"_s), 4);
            EXPECT_EQ(rows.at("NaturalPersonTable"), before.at("NaturalPersonTable"));
            // Every member as it was, but the root bears the dialog's name.
            for (int key : {SwapKeys::Youth, SwapKeys::Yamada, SwapKeys::Sato})
                for (const QString& column :
                     {u"Name"_s, u"ParentGuid"_s, u"Address"_s, u"Note"_s, u"Birthday"_s})
                    EXPECT_EQ(Column(work, u"PersonTable"_s, column, K(key)),
                              Column(db.path(), u"PersonTable"_s, column, K(key)));
            EXPECT_EQ(Column(work, u"PersonTable"_s, u"Name"_s, K(SwapKeys::PersonRoot)),
                      Value(u"新しい教会"_s));
        } else {
            // Without members, only a new root remains, under a key other than the old root's,
            // with no natural-person rows.
            EXPECT_EQ(Count(work, u"PersonTable"_s), 1);
            EXPECT_EQ(Count(work, u"NaturalPersonTable"_s), 0);
            const QString k = Scalar(work, ado::Query(u"SELECT \"Guid\" FROM \"PersonTable\""_s)).toString();
            EXPECT_NE(k, K(SwapKeys::PersonRoot));
            EXPECT_EQ(Column(work, u"PersonTable"_s, u"ParentGuid"_s, k), Value(Mdl_Guid::ZeroGuid()));
            EXPECT_EQ(Column(work, u"PersonTable"_s, u"NaturalFlag"_s, k), Value(false));
            EXPECT_EQ(Column(work, u"PersonTable"_s, u"Name"_s, k), Value(u"新しい教会"_s));
            EXPECT_TRUE(Column(work, u"PersonTable"_s, u"Pronunciation"_s, k).isNull());
        }
        // Deleting the work file between the eight builds keeps each build from meeting the
        // previous one's file.
        ASSERT_EQ(Mdl_ImportExport::DeleteWorkFile(), 0);
    }
    // The open database was only read.
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(NewFiscalYearTest, OnlyTheFirstRootFoundTakesTheName) {
    // A table read in the order second root, a member, the first root.
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    db.reopen();
    db.execute(ado::Query(u"DELETE FROM \"PersonTable\""_s));
    db.addPerson(K(50), Mdl_Guid::ZeroGuid(), u"第二のルート"_s, Value::null(), false);
    db.addPerson(K(51), K(50), u"会員"_s);
    db.addPerson(K(52), Mdl_Guid::ZeroGuid(), u"第一のルート"_s, Value::null(), false);
    // Reopening makes the program read the rewritten person table before the build.
    OpenProgram();

    // A 300-character name tests the cut. The root found first, K(50), gets the first 255
    // characters; K(52), also a root, keeps its own name, and the member under K(50) is untouched.
    const QString longName = QString(300, u'名');
    ASSERT_EQ(Fill(TakeOver{.Members = true}, longName), Fault::None);
    EXPECT_EQ(Column(WorkPath(), u"PersonTable"_s, u"Name"_s, K(50)), Value(longName.left(255)));
    EXPECT_EQ(Column(WorkPath(), u"PersonTable"_s, u"Name"_s, K(51)), Value(u"会員"_s));
    EXPECT_EQ(Column(WorkPath(), u"PersonTable"_s, u"Name"_s, K(52)), Value(u"第一のルート"_s));
}

TEST_F(NewFiscalYearTest, CreatesTheYearWithTheBalancesCarriedForward) {
    using namespace SwapKeys;
    // The fault starts at a value other than None, so the check after the call proves that a
    // successful CreateNewYear writes None.
    Fault fault = Fault::AccountOpen;
    ASSERT_EQ(Mdl_NewFiscalYear::CreateNewYear(
                  Start, u"新しい教会"_s, TakeOver{.Members = true, .Accounts = true, .Items = true}, fault),
              Outcome::Created);
    EXPECT_EQ(fault, Fault::None);

    // Open on the new file, its cache refilled.
    EXPECT_TRUE(ProgramIsOpen());
    EXPECT_EQ(Mdl_TableInfoCache::MonthStartDate(0), Start);
    // The end date is one year less a day after Start: 2025-04-01 gives 2026-03-31.
    EXPECT_EQ(Mdl_TableInfoCache::EndDate(), D(2026, 3, 31));
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"新しい教会"_s);
    // The cache total is the sum of the four carried balances below: 15,600 + 501,300 − 300 − 800
    // = 515,800 yen.
    EXPECT_EQ(Mdl_TableInfoCache::TotalStartBalance().raw(),
              Currency::fromYen(15600 + 501300 - 300 - 800).raw());
    // The swap has used up the work file.
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    // The program is closed so that Column reads the replaced file directly.
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();

    const struct {
        int key;
        int64_t balance; // old balance plus income less expenditure
    } books[] = {
        {Cash, 10000 + 5600},
        {Bank, 500000 + 1300},
        {Postal, -300},
        {PettyCash, -800},
    };
    // For example, Cash carries 10,000 + 5,600 = 15,600 yen as its opening balance. Postal, with
    // no line items, keeps its −300, and every book starts on Start.
    for (const auto& b : books) {
        EXPECT_EQ(Column(db.path(), u"AccountTable"_s, u"Balance"_s, K(b.key)),
                  Value(Currency::fromYen(b.balance)))
            << b.key;
        EXPECT_EQ(Column(db.path(), u"AccountTable"_s, u"StartDate"_s, K(b.key)), Value(Start)) << b.key;
    }
    EXPECT_EQ(Count(db.path(), u"LineItemTable"_s), 0);
    EXPECT_EQ(Count(db.path(), u"BudgetTable"_s), 0);
    // Exactly one dated file appears, holding the old books table for table as they were before
    // the swap.
    const QStringList dated = DatedFiles();
    ASSERT_EQ(dated.size(), 1);
    EXPECT_EQ(Snapshot(InFolder(dated.first())), before);
}

TEST_F(NewFiscalYearTest, ABalanceThatCannotBeCarriedBuildsNothing) {
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    db.reopen();
    // The largest amount less 1,000 yen: the bank's 1,300 yen of the year pass the end.
    const Currency nearMax = Currency::fromRaw(std::numeric_limits<int64_t>::max() - 10000000);
    // All other balances are zeroed so that only the bank's can overflow. By the comment above,
    // 10,000,000 raw units are 1,000 yen, so the bank's 1,300 yen of the year (13,000,000 raw)
    // passes the int64 maximum.
    db.execute(ado::Query(u"UPDATE \"AccountTable\" SET \"Balance\" = 0"_s));
    db.execute(ado::Query(u"UPDATE \"AccountTable\" SET \"Balance\" = ? WHERE \"Guid\" = ?"_s,
                          {Value(nearMax), K(SwapKeys::Bank)}));
    OpenProgram();
    // The fixture's snapshot predates this update, so it is taken again.
    before = Snapshot(db.path());
    // The pointer is kept to show afterwards that the very same connection is still in use.
    const ado::ConnectionPtr connection = Mdl_Main::Connection();

    Fault fault = Fault::None;
    EXPECT_EQ(Mdl_NewFiscalYear::CreateNewYear(Start, u"x"_s, TakeOver{true, true, true}, fault),
              Outcome::NotBuilt);
    // The fault names the cash-book copy, the step where the balance cannot be carried, and no
    // work file is left behind.
    EXPECT_EQ(fault, Fault::AccountCopy);
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    EXPECT_EQ(Mdl_Main::Connection(), connection); // never closed
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(NewFiscalYearTest, AWorkFileHeldByAnotherProgramStopsBeforeAnything) {
    {
        // The work file already exists with known content before another program holds it, so the
        // test can show it was neither removed nor rewritten.
        QFile file(WorkPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("held");
    }
    FileHolder holder(WorkPath());
    ASSERT_TRUE(holder.holds());
    const ado::ConnectionPtr connection = Mdl_Main::Connection();

    // AccountOpen is preset so that the reset to None shows the build was refused before any step
    // could fail.
    Fault fault = Fault::AccountOpen;
    EXPECT_EQ(Mdl_NewFiscalYear::CreateNewYear(Start, u"x"_s, TakeOver{}, fault), Outcome::NotStarted);
    EXPECT_EQ(fault, Fault::None);
    EXPECT_EQ(Bytes(WorkPath()), QByteArray("held"));
    EXPECT_EQ(Mdl_Main::Connection(), connection);
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(NewFiscalYearTest, ADatabaseHeldByAnotherProgramStaysInPlaceAndTheWorkFileIsGone) {
    const QByteArray bytes = Bytes(db.path());
    const ado::ConnectionPtr connection = Mdl_Main::Connection();
    const struct {
        const char* name;
        bool transaction; // else a lock on the file
        Outcome outcome;
        Fault fault;
        QString reason;
    } cases[] = {
        // Built, then refused its place.
        {"a lock on the file", false, Outcome::DatabaseInUse, Fault::None, QString()},
        // The cash books cannot even be opened for the new year: it is never built.
        {"an open BEGIN EXCLUSIVE", true, Outcome::NotBuilt, Fault::AccountOpen,
         u"データベースファイルを他のプログラムが使用しています。しばらくしてからもう一度お試しください。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case holds the database in one way only. The optional holders are destroyed at the
        // end of the loop body, which releases the hold before the next case.
        std::optional<FileHolder> fileHolder;
        std::optional<ExclusiveDatabaseHolder> databaseHolder;
        if (c.transaction)
            ASSERT_TRUE(databaseHolder.emplace(db.path()).holds());
        else
            ASSERT_TRUE(fileHolder.emplace(db.path()).holds());

        // MemberOpen is preset, so each case's fault, None included, must be written by the call.
        Fault fault = Fault::MemberOpen;
        EXPECT_EQ(Mdl_NewFiscalYear::CreateNewYear(Start, u"x"_s, TakeOver{true, true, true}, fault),
                  c.outcome);
        EXPECT_EQ(fault, c.fault);
        // Only the refused transaction gives a reason text; the file lock leaves it empty.
        EXPECT_EQ(Mdl_NewFiscalYear::LastFaultReason(), c.reason);
        // The year the user is told was not made leaves nothing that start-up could take for
        // the books, should the database file later go missing.
        EXPECT_FALSE(QFileInfo::exists(WorkPath()));
        EXPECT_FALSE(QFileInfo::exists(WorkPath() + u"-journal"_s));
        EXPECT_EQ(Mdl_Main::Connection(), connection); // never closed
        // Byte for byte unchanged, whichever way it was held.
        EXPECT_EQ(Bytes(db.path()), bytes);
        EXPECT_EQ(DatedFiles(), QStringList());
    }
    ExpectOldDatabaseOpenAndIntact();

    // Once the other program lets go, the same year is made.
    OpenProgram();
    Fault fault = Fault::MemberOpen;
    EXPECT_EQ(Mdl_NewFiscalYear::CreateNewYear(Start, u"x"_s, TakeOver{true, true, true}, fault),
              Outcome::Created);
    EXPECT_EQ(fault, Fault::None);
    EXPECT_TRUE(ProgramIsOpen());
    EXPECT_EQ(Mdl_TableInfoCache::MonthStartDate(0), D(2025, 4, 1));
    // The old Cash key is found in the new year's cash books, which were taken over.
    EXPECT_EQ(MdlTbl_Account::Search(u"Guid = "_s + K(SwapKeys::Cash)), 0);
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    EXPECT_EQ(DatedFiles().size(), 1);
}

TEST_F(NewFiscalYearTest, AWorkFileHeldByAnotherProgramAfterItsBuildIsLeftToThatProgram) {
    // The work file is built, then held by another program before the swap: the swap refuses
    // it, and the file is not taken from under that program.
    Fill(TakeOver{true, true, true});
    ASSERT_TRUE(QFileInfo::exists(WorkPath()));
    // The built bytes are kept to show that the refused swap and discard leave the held file
    // exactly as built.
    const QByteArray built = Bytes(WorkPath());
    FileHolder holder(WorkPath());
    ASSERT_TRUE(holder.holds());
    const ado::ConnectionPtr connection = Mdl_Main::Connection();
    EXPECT_EQ(Mdl_ImportExport::SwapDatabase(WorkPath()), Mdl_ImportExport::SwapOutcome::Refused);
    // The discard reports a failure because the file is held, and the file stays.
    EXPECT_NE(Mdl_ImportExport::DiscardWorkFile(), 0);
    EXPECT_EQ(Bytes(WorkPath()), built);
    EXPECT_EQ(Mdl_Main::Connection(), connection);
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(NewFiscalYearTest, ATakenDatedNameKeepsTheOldBooksUnderTheNextNumber) {
    // The dated names are taken in advance; the old books must land under the next numbered name
    // and still match the snapshot.
    const QStringList occupied = OccupyDatedNames();
    Fault fault = Fault::AccountOpen;
    EXPECT_EQ(Mdl_NewFiscalYear::CreateNewYear(Start, u"x"_s, TakeOver{true, true, true}, fault),
              Outcome::Created);
    ExpectOldBooksUnderTheNextNumber(occupied, before);
}

TEST_F(NewFiscalYearTest, TheNextBuildRemovesWhatAKilledOneLeft) {
    // A kill while the work database was being created, or while the old books were copied
    // under their dated name, leaves whole files nobody else takes up; the next creation
    // removes them, and nothing that only looks like them.
    ASSERT_TRUE(QDir().mkpath(InFolder(u"sub"_s)));
    const QStringList leftovers = {u"Temp.mdb.creating-0A1B2C3D"_s,
                                   u"Temp.mdb.creating-0A1B2C3D-journal"_s,
                                   u"KM20250101093000.mdb.part"_s,
                                   u"KM20250101093000-2.mdb.part"_s,
                                   u".KM.mdb.0a1b2c3d.tmp"_s,
                                   u".KM.mdb.new.0a1b2c3d.tmp"_s,
                                   u".KM20250101093000-2.mdb.0a1b2c3d.tmp"_s};
    // Each kept name differs from a leftover in one way: upper-case hex in the .tmp name, a -0
    // suffix, a short or missing timestamp, a leading X, a subfolder, no .part suffix, or no hex
    // after "creating-". The 093001 part is kept only because another program holds it.
    const QStringList kept = {u"Temp.mdb.creating-note"_s,
                              u"KM.mdb.part"_s,
                              u"KM2025.mdb.part"_s,
                              u"KM20250101093000.mdb"_s,
                              u"XKM20250101093000.mdb.part"_s,
                              u"sub/KM20250101093000.mdb.part"_s,
                              u"KM20250101093001.mdb.part"_s,
                              u"KM20250101093000-0.mdb.part"_s,
                              u".KM.mdb.0A1B2C3D.tmp"_s,
                              u".KM2025.mdb.0a1b2c3d.tmp"_s,
                              u".backup.txt.0a1b2c3d.tmp"_s,
                              u"Temp20250101093000.mdb"_s};
    // Each file holds its own name as bytes, so the content check below shows a kept file was
    // neither removed nor rewritten.
    for (const QString& name : leftovers + kept) {
        QFile file(InFolder(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(name.toUtf8());
    }
    // A part another program holds is that program's.
    FileHolder holder(InFolder(u"KM20250101093001.mdb.part"_s));
    ASSERT_TRUE(holder.holds());

    Fault fault = Fault::AccountOpen;
    ASSERT_EQ(Mdl_NewFiscalYear::CreateNewYear(Start, u"x"_s, TakeOver{true, true, true}, fault),
              Outcome::Created);
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(InFolder(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_EQ(Bytes(InFolder(name)), name.toUtf8()) << name.toStdString();
}

TEST_F(NewFiscalYearTest, TimingAt100kLineItems) {
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    db.reopen();
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        // One row in three (i % 3 == 0) is a 500-yen expenditure and the rest are 1,000-yen
        // incomes: 66,666 incomes and 33,334 expenditures. The rows are split between Cash (odd i)
        // and Bank (even i) and dated across the 365 days from 2024-04-01.
        const bool income = i % 3 != 0;
        rows.push_back(LineItemRow{.guid = K(1000000 + i),
                                   .transactDate = D(2024, 4, 1).addDays(i % 365),
                                   .entryDate = D(2024, 4, 1),
                                   .accountGuid = K(i % 2 ? SwapKeys::Cash : SwapKeys::Bank),
                                   .itemGuid = K(income ? SwapKeys::Offering : SwapKeys::Office),
                                   .income = income ? Yen(1000) : Value::null(),
                                   .expenditure = income ? Value::null() : Yen(500)});
    }
    db.addLineItems(rows);
    OpenProgram();

    QElapsedTimer timer;
    timer.start();
    Fault fault = Fault::None;
    ASSERT_EQ(Mdl_NewFiscalYear::CreateNewYear(Start, u"x"_s, TakeOver{true, true, true}, fault),
              Outcome::Created);
    const qint64 elapsed = timer.elapsed();
    std::printf("new fiscal year over 100,000 line items: %lld ms\n", static_cast<long long>(elapsed));
    // The whole creation over these rows must finish within 15 seconds.
    EXPECT_LT(elapsed, 15000);
}

} // namespace
