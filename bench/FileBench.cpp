/*
 * Measures three whole-file operations in pairs: a raw baseline through RawSqlite and RawWriters
 * under a "raw." key, and the program's own path under a "km." key whose target is at most twice
 * the raw median. Each measure function returns at once unless WantedAny admits one of its keys.
 * Each opens the program's database itself when it needs it and calls Mdl_Main::Term before the
 * next one starts. Restore and new year copy or create scratch files in set-up and delete them,
 * with their journals and leftovers, in tear-down. Every run therefore starts from the same bytes,
 * and the source file is only read.
 */
#include "FileBench.h"

#include "BenchSteps.h"
#include "RawSqlite.h"
#include "RawWriters.h"

#include "data/Mdl_AdoManager.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "interchange/Mdl_AccountDataExport.h"
#include "interchange/Mdl_ImportExport.h"
#include "interchange/Mdl_NewFiscalYear.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace FileBench {

namespace {

using Target = BenchHarness::Target;

// Either failing step throws, leaving the database as far open as it got.
void openMain(const QString& path) {
    Mdl_Main::SetDatabasePath(path);
    BenchSteps::Check(Mdl_Main::OpenDatabase(), "Mdl_Main::OpenDatabase");
    BenchSteps::Check(Mdl_Main::OpenTables(), "Mdl_Main::OpenTables");
}

// The file, its journal, the work file and the dated files a swap left of that name.
void removeDatabase(const QString& path) {
    // For "restore.mdb" the pattern is "restore2*.mdb", so only files named after this base are
    // removed. Then the file itself, its "-journal" and the program's work file are deleted.
    const QFileInfo info(path);
    QDir dir = info.absoluteDir();
    for (const QString& name :
         dir.entryList({info.completeBaseName() + QStringLiteral("2*.") + info.suffix()}, QDir::Files))
        dir.remove(name);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    Mdl_ImportExport::DeleteWorkFile();
}

// A copy of the file opened as the program's database, for the paths that replace it.
void openCopy(const QString& from, const QString& to) {
    // Deleting first matters because QFile::copy does not overwrite an existing file.
    removeDatabase(to);
    if (!QFile::copy(from, to)) throw std::runtime_error("cannot copy the database file");
    openMain(to);
}

void closeCopy(const QString& path) {
    // Term comes first so that the file is no longer open when it is deleted.
    Mdl_Main::Term();
    removeDatabase(path);
}

// A new empty database of the six tables, as the restore's work file starts.
std::unique_ptr<RawSqlite::Database> emptyDatabase(const QString& path) {
    removeDatabase(path);
    BenchSteps::Check(Mdl_AdoManager::CreateDatabase(path), "Mdl_AdoManager::CreateDatabase");
    // The file is created through the program, then opened raw for the body to fill.
    return std::make_unique<RawSqlite::Database>(path, false);
}

void measureBackup(BenchHarness& h, const QString& path, const QString& dir) {
    // Both measures are still called when only one key is wanted; Measure itself drops the other.
    if (!h.WantedAny(QStringLiteral("raw.backup")) && !h.WantedAny(QStringLiteral("km.backup"))) return;
    const QString target = QDir(dir).filePath(QStringLiteral("backup-bench.txt"));
    openMain(path);
    QString text;
    // The text is made once, untimed, to obtain the exact bytes the raw write encodes and the byte
    // count shown in the label.
    BenchSteps::Check(Mdl_AccountDataExport::MakeAccountDataText(Mdl_Main::Connection(), text),
                      "MakeAccountDataText");
    const std::string utf8 = (text + QStringLiteral("\r\n")).toStdString();
    // Releases the text so that its memory does not stay resident while the runs are measured.
    text.clear();
    // Whole-file runs are capped at three, whatever --runs asks for.
    const int runs = std::min(h.Runs(), 3);
    {
        // The block closes the raw handle before km.backup is measured on the program's own
        // connection.
        RawSqlite::Database raw(path, true);
        h.Measure(
            QStringLiteral("raw.backup"),
            QStringLiteral("raw: SELECT * of the six tables, iconv of the backup's %1 bytes, atomic write")
                .arg(utf8.size()),
            {},
            [&] {
                for (const QString& table : RawSqlite::TableNames())
                    RawSqlite::ReadAll(raw.handle(), QStringLiteral("SELECT * FROM \"%1\"").arg(table), {});
                RawWriters::WriteCp932(target, utf8);
            },
            [&] { QFile::remove(target); }, {}, {}, runs);
    }
    // km.backup passes when its median is at most twice raw.backup's: 40 ms raw and 90 ms KM gives
    // 2.25 and fails.
    h.Measure(
        QStringLiteral("km.backup"), QStringLiteral("KM: backup (Mdl_ImportExport::ExportFile)"), {},
        [&] { BenchSteps::Check(Mdl_ImportExport::ExportFile(target), "ExportFile"); },
        [&] { QFile::remove(target); }, QStringLiteral("raw.backup"), Target::Ratio(2), runs);
    // Closes the database so that the next measure function, and Measure's caller, find nothing
    // open.
    Mdl_Main::Term();
}

void measureRestore(BenchHarness& h, const QString& path, const QString& dir) {
    if (!h.WantedAny(QStringLiteral("raw.restore")) && !h.WantedAny(QStringLiteral("km.restore"))) return;
    const QString backup = QDir(dir).filePath(QStringLiteral("restore-bench.txt"));
    const QString copy = QDir(dir).filePath(QStringLiteral("restore.mdb"));
    const QString scratch = QDir(dir).filePath(QStringLiteral("rawrestore.mdb"));
    openMain(path);
    // The backup is exported once from the source and then closed, so every restore run imports
    // the same file.
    BenchSteps::Check(Mdl_ImportExport::ExportFile(backup), "ExportFile");
    Mdl_Main::Term();
    const int runs = std::min(h.Runs(), 3);

    // Rows are fetched before timing, so raw.restore times only the inserts.
    std::vector<RawSqlite::Table> tables;
    {
        RawSqlite::Database source(path, true);
        for (const QString& table : RawSqlite::TableNames())
            tables.push_back(RawSqlite::FetchTable(source.handle(), table));
    }
    // Owned outside the lambdas so that set-up creates it, the body uses it and tear-down closes
    // it before the file is deleted.
    std::unique_ptr<RawSqlite::Database> target;
    h.Measure(
        QStringLiteral("raw.restore"),
        QStringLiteral("raw: bulk INSERT of the six tables' rows into an empty file, one transaction"),
        [&] { target = emptyDatabase(scratch); }, [&] { RawSqlite::InsertTables(target->handle(), tables); },
        [&] {
            // The handle is closed before the file is removed.
            target.reset();
            removeDatabase(scratch);
        },
        {}, {}, runs);
    // Frees the fetched rows so they do not sit in memory during km.restore.
    tables.clear();
    // Each run restores into a fresh copy of the source opened as the program's database;
    // tear-down closes it and deletes it.
    h.Measure(
        QStringLiteral("km.restore"),
        QStringLiteral("KM: restore of that backup (Mdl_ImportExport::ImportFile, the swap included)"),
        [&] { openCopy(path, copy); },
        [&] { BenchSteps::Check(Mdl_ImportExport::ImportFile(backup), "ImportFile"); },
        [&] { closeCopy(copy); }, QStringLiteral("raw.restore"), Target::Ratio(2), runs);
    // Removes the backup file that the restore runs read.
    QFile::remove(backup);
}

void measureNewYear(BenchHarness& h, const QString& path, const QString& dir) {
    if (!h.WantedAny(QStringLiteral("raw.newyear")) && !h.WantedAny(QStringLiteral("km.newyear"))) return;
    const QString copy = QDir(dir).filePath(QStringLiteral("newyear.mdb"));
    const QString scratch = QDir(dir).filePath(QStringLiteral("rawnewyear.mdb"));
    const int runs = std::min(h.Runs(), 3);

    // What the new year carries over: members, items and cash books (their balances moved on).
    std::vector<RawSqlite::Table> tables;
    {
        RawSqlite::Database source(path, true);
        for (const QString& table : {QStringLiteral("PersonTable"), QStringLiteral("NaturalPersonTable"),
                                     QStringLiteral("ItemTable"), QStringLiteral("AccountTable")})
            tables.push_back(RawSqlite::FetchTable(source.handle(), table));
    }
    std::unique_ptr<RawSqlite::Database> target;
    std::unique_ptr<RawSqlite::Database> source;
    // The source is reopened in each set-up, so the body's GROUP BY reads a freshly opened file
    // every run.
    h.Measure(
        QStringLiteral("raw.newyear"),
        QStringLiteral("raw: the cash books' balance changes (one GROUP BY) and a bulk INSERT of the "
                       "members, items and cash books, one transaction"),
        [&] {
            target = emptyDatabase(scratch);
            source = std::make_unique<RawSqlite::Database>(path, true);
        },
        [&] {
            RawSqlite::ReadAll(source->handle(),
                               QStringLiteral("SELECT \"AccountGuid\", SUM(\"Income\"), SUM(\"Expenditure\") "
                                              "FROM \"LineItemTable\" GROUP BY \"AccountGuid\""),
                               {});
            RawSqlite::InsertTables(target->handle(), tables);
        },
        [&] {
            target.reset();
            source.reset();
            removeDatabase(scratch);
        },
        {}, {}, runs);
    tables.clear();
    // All three take-overs are on, to match the label's members, items and cash books.
    const Mdl_NewFiscalYear::TakeOver all{true, true, true};
    h.Measure(
        QStringLiteral("km.newyear"),
        QStringLiteral("KM: new fiscal year taking over members, items and cash books "
                       "(Mdl_NewFiscalYear::CreateNewYear, the swap included)"),
        [&] { openCopy(path, copy); },
        [&] {
            Mdl_NewFiscalYear::Fault fault = Mdl_NewFiscalYear::Fault::None;
            // The new year starts one year after the date MonthStartDate(0) returns.
            const DateTime next = Mdl_TableInfoCache::MonthStartDate(0).addYears(1);
            // Any outcome but Created throws; the fault value is not read.
            if (Mdl_NewFiscalYear::CreateNewYear(next, QStringLiteral("会員"), all, fault) !=
                Mdl_NewFiscalYear::Outcome::Created)
                throw std::runtime_error("CreateNewYear did not create the new year");
        },
        [&] { closeCopy(copy); }, QStringLiteral("raw.newyear"), Target::Ratio(2), runs);
}

} // namespace

void Measure(BenchHarness& h, const QString& i_rstPath, const QString& i_rstDir) {
    // The program folder points at the working directory while the three measure, and is cleared
    // after them.
    Mdl_ImportExport::SetProgramFolder(i_rstDir);
    measureBackup(h, i_rstPath, i_rstDir);
    measureRestore(h, i_rstPath, i_rstDir);
    measureNewYear(h, i_rstPath, i_rstDir);
    Mdl_ImportExport::SetProgramFolder(QString());
}

} // namespace FileBench
