#pragma once
// The program's database for the tests of the replacement, the restore and the new fiscal
// year: a small fiscal year from 1 April 2024 in KM.mdb of a temporary folder, which is also
// the program folder (so the work file Temp.mdb lands beside it), opened as start-up opens it:
// the shared connection, the table modules and the fiscal-year cache. Every test ends with
// the modules and the connection closed. Snapshots read a file's six tables through a
// connection of their own, so that "intact" means every row and value as it was.

#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "interchange/Mdl_AccountDataExport.h"
#include "interchange/Mdl_AccountDataFile.h"
#include "interchange/Mdl_ImportExport.h"
#include "interchange/Mdl_NewFiscalYear.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Storage.h"
#include "seed/Mdl_MakeInitialMdb.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace SwapKeys {
enum : int {
    PersonRoot = 1,
    Youth = 2,  // a group
    Yamada = 3, // member with personal data
    Sato = 4,   // member with personal data
    ItemRoot = 10,
    IncomeGroup = 11,
    Offering = 12,
    PayGroup = 13,
    Office = 14,
    TransferIn = 15,  // inside item that receives
    TransferOut = 16, // inside item that pays out
    Cash = 20,        // 10,000 yen, line items of every kind
    Bank = 21,        // 500,000 yen, transfers in and out
    Postal = 22,      // -300 yen, no line items
    PettyCash = 23,   // 0 yen, expenditure only
    Budget = 30,
    FirstLineItem = 100,
};
} // namespace SwapKeys

/// Table name -> its rows ordered by Guid, each "value|value|..." with the value's type code,
/// without the derived columns Index and Level.
using TableSnapshot = std::map<std::string, std::vector<std::string>>;

/// Holds a file as another program does: an exclusive flock() on a descriptor of its own.
class FileHolder {
public:
    explicit FileHolder(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY)) {
        if (m_fd >= 0) m_locked = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~FileHolder() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;
    bool holds() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

/// Another program's open transaction on a database file: "BEGIN EXCLUSIVE" keeps every
/// other connection from reading it until release().
class ExclusiveDatabaseHolder {
public:
    explicit ExclusiveDatabaseHolder(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            return;
        m_holds = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ExclusiveDatabaseHolder() { release(); }
    ExclusiveDatabaseHolder(const ExclusiveDatabaseHolder&) = delete;
    ExclusiveDatabaseHolder& operator=(const ExclusiveDatabaseHolder&) = delete;
    bool holds() const { return m_holds; }
    void release() {
        if (!m_db) return;
        if (m_holds) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_holds = false;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_holds = false;
};

class DatabaseSwapFixture : public ::testing::Test {
protected:
    static QString K(int n) { return TestDatabase::key(n); }
    static DateTime D(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
        return DateTime::fromDate(QDate(y, m, d), h, mi, s);
    }
    static Value Yen(int64_t yen) { return Value(Currency::fromYen(yen)); }

    void SetUp() override {
        ASSERT_NE(db.connection(), nullptr);
        FillYear(db);
    }

    /// Replaces the open books as a user does: by the restore of i_rstBackup, or by a new
    /// fiscal year from 1 April 2025 that takes everything over; either must succeed.
    static void ReplaceBooks(bool i_blRestore, const QString& i_rstBackup) {
        if (i_blRestore) {
            EXPECT_EQ(Mdl_ImportExport::ImportFile(i_rstBackup), 0)
                << Mdl_ImportExport::LastFailure().toStdString();
            return;
        }
        Mdl_NewFiscalYear::Fault fault = Mdl_NewFiscalYear::Fault::None;
        EXPECT_EQ(
            Mdl_NewFiscalYear::CreateNewYear(D(2025, 4, 1), QStringLiteral("x"), {true, true, true}, fault),
            Mdl_NewFiscalYear::Outcome::Created)
            << Mdl_NewFiscalYear::LastFaultReason().toStdString();
    }

    void TearDown() override {
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        Mdl_Main::SetDatabasePath(QString());
        Mdl_ImportExport::SetProgramFolder(QString());
    }

    /// The small fiscal year: a member tree with a group and two members with personal data,
    /// an item tree with income, payment and transfer items, four cash books and a budget.
    static void FillYear(TestDatabase& d) {
        using namespace SwapKeys;
        ado::Connection::Transaction transaction(*d.connection()); // one sync for the rows
        d.addPerson(
            PersonRow{.guid = K(PersonRoot), .name = u"日本基督教団 テスト教会", .naturalFlag = false});
        d.addPerson(PersonRow{.guid = K(Youth),
                              .parentGuid = K(PersonRoot),
                              .name = u"青年会",
                              .pronunciation = u"セイネンカイ",
                              .naturalFlag = false});
        d.addPerson(PersonRow{.guid = K(Yamada),
                              .parentGuid = K(Youth),
                              .name = u"山田 太郎",
                              .pronunciation = u"ヤマダ タロウ",
                              .postcode = u"123-4567",
                              .address = u"東京都",
                              .tel = u"03-1234-5678",
                              .birthday = D(1960, 1, 2),
                              .note = u"一行目\r\n二行目"});
        d.addPerson(PersonRow{.guid = K(Sato),
                              .parentGuid = K(PersonRoot),
                              .name = u"佐藤 花子",
                              .pronunciation = u"サトウ ハナコ"});
        d.addNaturalPerson(NaturalPersonRow{.guid = K(Yamada),
                                            .mail = u"taro@example.jp",
                                            .baptismalDay = D(1980, 12, 25),
                                            .baptismalPlace = u"髙田教会"});
        d.addNaturalPerson(NaturalPersonRow{.guid = K(Sato)});

        d.addItem(ItemRow{.guid = K(ItemRoot), .name = u"科目", .recordableFlag = false});
        d.addItem(ItemRow{.guid = K(IncomeGroup),
                          .parentGuid = K(ItemRoot),
                          .name = u"収入",
                          .code = 1,
                          .recordableFlag = false});
        d.addItem(ItemRow{.guid = K(Offering),
                          .parentGuid = K(IncomeGroup),
                          .name = u"献金",
                          .code = 101,
                          .opponentFlag = true,
                          .note = u"礼拝"});
        d.addItem(ItemRow{.guid = K(PayGroup),
                          .parentGuid = K(ItemRoot),
                          .name = u"支出",
                          .code = 2,
                          .payFlag = true,
                          .recordableFlag = false});
        d.addItem(ItemRow{
            .guid = K(Office), .parentGuid = K(PayGroup), .name = u"事務費", .code = 201, .payFlag = true});
        d.addItem(ItemRow{.guid = K(TransferIn),
                          .parentGuid = K(ItemRoot),
                          .name = u"預金引出",
                          .insideFlag = true,
                          .opponentFlag = true});
        d.addItem(ItemRow{.guid = K(TransferOut),
                          .parentGuid = K(ItemRoot),
                          .name = u"預金預入",
                          .insideFlag = true,
                          .payFlag = true,
                          .opponentFlag = true});

        d.addAccount(AccountRow{.guid = K(Cash), .name = u"現金", .balance = Currency::fromYen(10000)});
        d.addAccount(AccountRow{.guid = K(Bank),
                                .name = u"銀行",
                                .bankFlag = true,
                                .balance = Currency::fromYen(500000),
                                .note = u"普通預金"});
        d.addAccount(AccountRow{
            .guid = K(Postal), .name = u"郵便", .bankFlag = true, .balance = Currency::fromYen(-300)});
        d.addAccount(AccountRow{.guid = K(PettyCash), .name = u"小口", .balance = Currency()});

        d.addBudget(BudgetRow{.guid = K(Budget), .itemGuid = K(Offering), .income = Yen(100000)});

        int n = FirstLineItem;
        auto line = [&](int account, int item, bool inside, Value income, Value expenditure, DateTime date) {
            d.addLineItem(LineItemRow{.guid = K(n++),
                                      .transactDate = date,
                                      .entryDate = date,
                                      .accountGuid = K(account),
                                      .itemGuid = K(item),
                                      .insideFlag = inside,
                                      .income = std::move(income),
                                      .expenditure = std::move(expenditure)});
        };
        line(Cash, Offering, false, Yen(5000), Value::null(), D(2024, 4, 7));
        line(Cash, Offering, false, Yen(3000), Value::null(), D(2024, 12, 24, 19, 30));
        line(Cash, Office, false, Value::null(), Yen(1200), D(2024, 5, 1));
        line(Cash, TransferOut, true, Value::null(), Yen(2000), D(2024, 6, 1)); // to the bank
        line(Bank, TransferIn, true, Yen(2000), Value::null(), D(2024, 6, 1));
        line(Bank, TransferOut, true, Value::null(), Yen(700), D(2024, 7, 1)); // to the cash
        line(Cash, TransferIn, true, Yen(700), Value::null(), D(2024, 7, 1));
        // Dates outside the year count as well; a row without amounts changes nothing.
        line(Cash, Offering, false, Yen(100), Value::null(), D(2023, 1, 1));
        line(Cash, Office, false, Value::null(), Value::null(), D(2025, 3, 31));
        line(PettyCash, Office, false, Value::null(), Yen(800), D(2024, 8, 8));
        transaction.commit();
    }

    /// Closes the test's own connection and opens the database as the program does.
    void OpenProgram() {
        db.close();
        Mdl_Main::SetDatabasePath(db.path());
        Mdl_ImportExport::SetProgramFolder(db.folder());
        ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
        ASSERT_EQ(Mdl_Main::OpenTables(), 0);
    }

    /// The program's database is open on the file at the database path, modules and cache too.
    static bool ProgramIsOpen() {
        const ado::ConnectionPtr& connection = Mdl_Main::Connection();
        return connection && connection->state() == ado::adStateOpen &&
               connection->dataSource() == Mdl_Main::DatabasePath() && MdlTbl_Account::IsOpen() &&
               MdlTbl_Item::IsOpen() && MdlTbl_Person::IsOpen() && MdlTbl_NaturalPerson::IsOpen();
    }

    QString WorkPath() const { return db.folder() + QStringLiteral("/Temp.mdb"); }
    QString InFolder(const QString& name) const { return db.folder() + QLatin1Char('/') + name; }

    /// The names of the dated copies "KM" + 14 digits (+ "-2", "-3", ...) + ".mdb" in the folder.
    QStringList DatedFiles() const {
        static const QRegularExpression dated(QStringLiteral("^KM\\d{14}(-\\d+)?\\.mdb$"));
        QStringList names;
        for (const QString& name : QDir(db.folder()).entryList(QDir::Files))
            if (dated.match(name).hasMatch()) names << name;
        return names;
    }

    /// Every table of the file, read through a connection of its own.
    static TableSnapshot Snapshot(const QString& path) {
        TableSnapshot snapshot;
        auto connection = std::make_shared<ado::Connection>();
        connection->setConnectionString(QStringLiteral("Data Source=") + path);
        connection->open();
        for (const char* table : {"PersonTable", "NaturalPersonTable", "ItemTable", "AccountTable",
                                  "BudgetTable", "LineItemTable"}) {
            ado::Recordset rs;
            rs.setActiveConnection(connection);
            rs.setCursorLocation(ado::adUseClient);
            rs.setSource(ado::Query(
                QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"Guid\"").arg(QLatin1String(table))));
            rs.open();
            std::vector<std::string>& rows = snapshot[table];
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                QStringList values;
                for (int i = 0; i < rs.fieldCount(); ++i) {
                    const QString name = rs.field(i).name;
                    if (name == u"Index" || name == u"Level") continue;
                    values
                        << QStringLiteral("%1:%2").arg(int(rs.value(i).type())).arg(rs.value(i).toString());
                }
                rows.push_back(values.join(QLatin1Char('|')).toStdString());
            }
        }
        connection->close();
        return snapshot;
    }

    /// The backup text of the database file at the path, as the backup makes it.
    static QString BackupTextOf(const QString& databasePath) {
        auto connection = std::make_shared<ado::Connection>();
        connection->setConnectionString(QStringLiteral("Data Source=") + databasePath);
        connection->open();
        QString text;
        EXPECT_EQ(Mdl_AccountDataExport::MakeAccountDataText(connection, text), 0);
        connection->close();
        return text;
    }
    /// A backup file of the database file at the path, as the backup writes it.
    QString BackupOf(const QString& databasePath, const QString& backupName) const {
        const QString path = InFolder(backupName);
        EXPECT_EQ(Mdl_AccountDataFile::WriteDataFile(path, BackupTextOf(databasePath)), 0);
        return path;
    }
    /// A backup file of a new installation's database ("教会", 57 items, one cash book), with
    /// the rows it restores.
    QString InitialBackup(TableSnapshot* o_rows = nullptr) const {
        const QString source = InFolder(QStringLiteral("source.mdb"));
        EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(source), 0);
        if (o_rows) *o_rows = Snapshot(source);
        const QString backup = BackupOf(source, QStringLiteral("initial.txt"));
        QFile::remove(source);
        return backup;
    }

    /// Files whose name the dated copy of the database may take from now for a few seconds,
    /// each holding "x": the dated name with the suffix ("-2", ...; none: the plain one) is
    /// then taken.
    QStringList OccupyDatedNames(const QString& suffix = QString(), int seconds = 5) const {
        QStringList paths;
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = -1; s <= seconds; ++s) {
            const QString path =
                InFolder(QStringLiteral("KM%1%2.mdb")
                             .arg(now.addSecs(s).toString(QStringLiteral("yyyyMMddHHmmss")), suffix));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write("x");
            paths << path;
        }
        return paths;
    }

    /// After a replacement while OccupyDatedNames() held the dated names: the files there are
    /// untouched (and removed now), and the old books, as they were, lie under the next
    /// numbered name "-2". The program is closed first.
    void ExpectOldBooksUnderTheNextNumber(const QStringList& occupied, const TableSnapshot& old) {
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        QStringList numbered;
        for (const QString& name : DatedFiles())
            if (name.endsWith(QStringLiteral("-2.mdb"))) numbered << name;
        EXPECT_EQ(numbered.size(), 1) << DatedFiles().join(QStringLiteral(", ")).toStdString();
        if (numbered.size() == 1) {
            EXPECT_EQ(Snapshot(InFolder(numbered.first())), old);
        }
        for (const QString& path : occupied) {
            EXPECT_EQ(Bytes(path), QByteArray("x")) << path.toStdString();
            QFile::remove(path);
        }
    }

    /// The number of names the file has (hard links); 0 for no file.
    static int LinkCount(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_nlink) : 0;
    }

    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TestDatabase db;
};
