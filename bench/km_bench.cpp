// km_bench: KM's own paths measured side by side with SQLite driven directly, on one
// generated fiscal year, in one run. See the README, "Performance".
//
//   km_bench [--items N] [--members N] [--runs R] [--dir DIR] [--only KEY[,KEY...]]
//
// The table lists each measurement's median and fastest time of R runs, its ratio to the
// raw limit it compares with and its target. The exit status is 0 whenever every step ran,
// whatever the times; 1 when a step failed.

#include "BenchHarness.h"
#include "BenchSteps.h"
#include "FileBench.h"
#include "FiscalYearGenerator.h"
#include "GridPage.h"
#include "ListMemory.h"
#include "MemberBench.h"
#include "PaintWatcher.h"
#include "RawSqlite.h"
#include "ReportBench.h"

#include "data/Cls_AccountBook.h"
#include "data/Mdl_Ado.h"
#include "data/Mdl_AdoManager.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_Main.h"
#include "mainwindow/Fom_AccountBook.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/forms/PictureBox.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

using Target = BenchHarness::Target;

// Defaults stand until main reads the command line, which accepts items and members of at least
// 100 and runs of at least 1, and otherwise returns status 2 before anything runs.
struct Options {
    int items = 100000;
    int members = 3000;
    int runs = 5;
    QString dir;
    QString only;
};

// Passes a KM status to BenchSteps::Check together with the step's name. Every call in this file
// goes through it, so a failing status becomes an exception that main reports with exit status 1.
void check(int status, const char* step) {
    BenchSteps::Check(status, step);
}

// The single parameter is an account guid. The same text serves raw.select, raw.select.all and the
// read of the rows that both insert measurements write again.
const QString PlainSql = QStringLiteral("SELECT * FROM \"LineItemTable\" WHERE \"AccountGuid\" = ?");
// addNew receives these names beside each row's values from the SELECT * above, so this order has
// to follow the table's own column order.
const QStringList LineItemColumns = {
    QStringLiteral("Guid"),        QStringLiteral("TransactDate"), QStringLiteral("EntryDate"),
    QStringLiteral("AccountGuid"), QStringLiteral("ItemGuid"),     QStringLiteral("OpponentGuid"),
    QStringLiteral("InsideFlag"),  QStringLiteral("Income"),       QStringLiteral("Expenditure"),
    QStringLiteral("TargetDate"),  QStringLiteral("Note"),
};

// The same day text serves as a filter value for SetActiveRecordSetFilter and as the entry text
// that rowOf looks for in the main window's day list.
QString dayText(const DateTime& d) {
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

template <typename T> T* child(QWidget* parent, const char* name) {
    return BenchSteps::Child<T>(parent, name);
}

// The search starts at 1 and so passes over the first entry. Row 0 is the one the main window
// steps choose to undo a filter. A missing entry throws, and the whole run ends with status 1.
int rowOf(QListWidget* list, const QString& text) {
    for (int i = 1; i < list->count(); ++i)
        if (list->item(i)->text() == text) return i;
    throw std::runtime_error("no filter list entry \"" + text.toStdString() + "\"");
}

// ---------------------------------------------------------------- raw limits and writes

void measureRaw(BenchHarness& h, const QString& path, const QString& scratch,
                const FiscalYearGenerator::Summary& s) {
    // A single direct connection serves all three read measurements below and the fetch of the
    // rows for the inserts.
    RawSqlite::Database raw(path, true);
    const QList<Value> active{Value(s.activeAccountGuid)};

    h.Measure(QStringLiteral("raw.select"),
              QStringLiteral("raw: prepared SELECT of the active cash book, every column"), {},
              [&] { RawSqlite::ReadAll(raw.handle(), PlainSql, active); }, {});

    // The account guids are read once outside the timing, so raw.select.all times only the
    // per-book queries. The loop covers however many rows AccountTable holds.
    std::vector<QString> accounts;
    for (const RawSqlite::Row& r :
         RawSqlite::Fetch(raw.handle(), QStringLiteral("SELECT \"Guid\" FROM \"AccountTable\""), {}))
        accounts.push_back(QString::fromStdString(r[0].text));
    h.Measure(QStringLiteral("raw.select.all"), QStringLiteral("raw: the same for each of the 10 cash books"),
              {},
              [&] {
                  for (const QString& a : accounts)
                      RawSqlite::ReadAll(raw.handle(), PlainSql, {Value(a)});
              },
              {});

    // MakeSql supplies the exact SQL and parameters that KM's cash book uses. raw.view therefore
    // times SQLite alone on the same query that km.load later opens through a client recordset.
    ado::Query view;
    check(Cls_AccountBook::MakeSql(s.activeAccountGuid, view), "Cls_AccountBook::MakeSql");
    h.Measure(
        QStringLiteral("raw.view"),
        QStringLiteral("raw: the cash book's line-item query (join, order), every column"), {},
        [&] { RawSqlite::ReadAll(raw.handle(), view.sql, view.params); }, {}, QStringLiteral("raw.select"));

    // Fetching the rows twice and building the scratch file is costly, so everything below is
    // skipped unless one of the two insert keys is wanted.
    if (!h.Wanted(QStringLiteral("raw.insert")) && !h.Wanted(QStringLiteral("km.insert"))) return;
    // The active cash book's rows, written again into an empty file: once as SQLite takes
    // them, once through a recordset as the entry dialogs add line items.
    const std::vector<RawSqlite::Row> rows = RawSqlite::Fetch(raw.handle(), PlainSql, active);
    // The same rows are read through a client recordset, in the form that addNew takes. The block
    // closes its connection and recordset before any timing starts.
    std::vector<ado::Recordset::Row> values;
    {
        auto cn = std::make_shared<ado::Connection>();
        cn->setConnectionString(QStringLiteral("Data Source=") + path);
        cn->open();
        ado::Recordset rs;
        rs.setActiveConnection(cn);
        rs.setSource(ado::Query(PlainSql, active));
        rs.setCursorLocation(ado::adUseClient);
        rs.open();
        values = rs.getRows();
    }
    // The journal file is deleted along with the database, so a new scratch file never starts with
    // a journal left over from a previous run beside it.
    const auto removeScratch = [&] {
        QFile::remove(scratch);
        QFile::remove(scratch + QStringLiteral("-journal"));
    };
    // Each run starts from an empty file made by KM's own CreateDatabase. Both inserts therefore
    // write into the same schema.
    const auto createScratch = [&] {
        removeScratch();
        check(Mdl_AdoManager::CreateDatabase(scratch), "Mdl_AdoManager::CreateDatabase");
    };
    // The writes repeat at most three times, whatever --runs asks for.
    const int writeRuns = std::min(h.Runs(), 3);

    // The database is opened in the step before the timing and closed in the step after it, before
    // its files are removed. The timed part holds only InsertAll.
    std::unique_ptr<RawSqlite::Database> target;
    h.Measure(
        QStringLiteral("raw.insert"),
        QStringLiteral("raw: bulk INSERT of those rows, one statement, one transaction"),
        [&] {
            createScratch();
            target = std::make_unique<RawSqlite::Database>(scratch, false);
        },
        [&] {
            RawSqlite::InsertAll(target->handle(), QStringLiteral("LineItemTable"), LineItemColumns, rows);
        },
        [&] {
            target.reset();
            removeScratch();
        },
        {}, {}, writeRuns);

    // The recordset is opened on a LIMIT 1 query, so opening it reads at most one row. The timed
    // step then appends every row through it.
    ado::ConnectionPtr cn;
    ado::RecordsetPtr rs;
    h.Measure(
        QStringLiteral("km.insert"),
        QStringLiteral("KM: AddNew/Update of those rows on LineItemTable, one transaction"),
        [&] {
            createScratch();
            cn = std::make_shared<ado::Connection>();
            cn->setConnectionString(QStringLiteral("Data Source=") + scratch);
            cn->open();
            check(Mdl_Ado::OpenRecordSet(
                      rs, cn, ado::Query(QStringLiteral("SELECT * FROM \"LineItemTable\" LIMIT 1")), false),
                  "Mdl_Ado::OpenRecordSet");
        },
        [&] {
            // All the AddNew/Update pairs share one transaction, as the single raw insert does.
            // The commit is inside the timed step.
            ado::Connection::Transaction transaction(*cn);
            for (const ado::Recordset::Row& row : values) {
                rs->addNew(LineItemColumns, QList<Value>(row.begin(), row.end()));
                rs->update();
            }
            transaction.commit();
        },
        [&] {
            // The recordset and connection are closed before the files go, so nothing holds the
            // scratch file when it is deleted.
            Mdl_Ado::CloseRecordSet(rs);
            Mdl_Ado::CloseConnection(cn);
            removeScratch();
        },
        QStringLiteral("raw.insert"), {}, writeRuns);
}

// ---------------------------------------------------------------- the data layer and the grid

void measureModel(BenchHarness& h, const QString& path, const FiscalYearGenerator::Summary& s,
                  double& o_listsMiB, QString& o_listBreakdown) {
    // Every key of this function begins with "km.". When none is wanted, nothing is opened and
    // both outputs keep the values the caller gave them.
    if (!h.WantedAny(QStringLiteral("km."))) return;
    Mdl_Main::SetDatabasePath(path);
    // Each run ends with Mdl_Main::Term, so every run opens from a closed state. That is why the
    // database is opened once more right after the measurement.
    h.Measure(
        QStringLiteral("km.open"),
        QStringLiteral("KM: Mdl_Main::OpenDatabase + OpenTables (every table module, tree pass, cache)"), {},
        [] {
            check(Mdl_Main::OpenDatabase(), "Mdl_Main::OpenDatabase");
            check(Mdl_Main::OpenTables(), "Mdl_Main::OpenTables");
        },
        [] { Mdl_Main::Term(); }, QStringLiteral("raw.select"));
    check(Mdl_Main::OpenDatabase(), "Mdl_Main::OpenDatabase");
    check(Mdl_Main::OpenTables(), "Mdl_Main::OpenTables");

    ado::Query view;
    check(Cls_AccountBook::MakeSql(s.activeAccountGuid, view), "Cls_AccountBook::MakeSql");
    ado::RecordsetPtr loaded;
    h.Measure(
        QStringLiteral("km.load"),
        QStringLiteral("KM: client recordset opened on the cash book's line-item query"), {},
        [&] { check(Mdl_Ado::OpenClientRecordSet(loaded, Mdl_Main::Connection(), view, false), "open"); },
        [&] { Mdl_Ado::CloseRecordSet(loaded); }, QStringLiteral("raw.view"), Target::Ratio(2));

    // A single book serves Init, requery, the filters and the grid. Each km.init run is followed
    // by Term, so the Init below starts from empty lists.
    Cls_AccountBook book;
    h.Measure(
        QStringLiteral("km.init"), QStringLiteral("KM: Cls_AccountBook::Init (the 10 cash books' lists)"), {},
        [&] { check(book.Init(), "Cls_AccountBook::Init"); }, [&] { book.Term(); },
        QStringLiteral("raw.select.all"));
    // The heap's growth across one Init is taken as the memory of the cash books' lists.
    const double before = BenchHarness::HeapInUseMiB();
    check(book.Init(), "Cls_AccountBook::Init");
    o_listsMiB = BenchHarness::HeapInUseMiB() - before;
    {
        ado::RecordsetPtr list;
        check(book.InqActiveRecordSetAlias(list), "InqActiveRecordSetAlias");
        char* text = nullptr;
        size_t size = 0;
        // ListMemory::Print writes to a FILE. open_memstream collects that text in a malloc'd
        // buffer, and only after fclose are text and size final. The per-line-item figure is MiB
        // times 1048576 over the line items, for example 10 MiB over 100000 items gives about 105
        // bytes.
        std::FILE* f = open_memstream(&text, &size);
        ListMemory::Print(f, *list, o_listsMiB * 1024 * 1024 / double(s.lineItems));
        std::fclose(f);
        o_listBreakdown = QString::fromUtf8(text, qsizetype(size));
        std::free(text);
    }

    // A change the model must see: one line item written again as it was.
    const auto touch = [] {
        // min(rowid) picks the same single row on every run. Writing Note onto itself leaves the
        // data as it was.
        Mdl_Main::Connection()->execute(
            ado::Query(QStringLiteral("UPDATE \"LineItemTable\" SET \"Note\" = \"Note\" WHERE rowid = "
                                      "(SELECT min(rowid) FROM \"LineItemTable\")")));
    };
    // ActiveRecordSetRequery fills the bookmarks. The grid measurement later uses them as the
    // start positions of its pages.
    std::vector<Value> marks;
    h.Measure(
        QStringLiteral("km.requery"),
        QStringLiteral("KM: Cls_AccountBook::ActiveRecordSetRequery after a change (re-read, bookmarks)"),
        touch, [&] { check(book.ActiveRecordSetRequery(marks), "ActiveRecordSetRequery"); }, {},
        QStringLiteral("raw.view"), Target::Ratio(2));
    // With no step before it, this runs on a table that nothing has changed since the previous
    // requery.
    h.Measure(
        QStringLiteral("km.requery.same"),
        QStringLiteral("KM: Cls_AccountBook::ActiveRecordSetRequery, nothing changed (bookmarks only)"), {},
        [&] { check(book.ActiveRecordSetRequery(marks), "ActiveRecordSetRequery"); }, {},
        QStringLiteral("raw.view"), Target::Ratio(2));

    // Filter changes as the main window makes them: one value set, the others empty.
    const QString day = dayText(s.busyDay);
    const QString month = dayText(s.firstTargetMonth);
    // The first day of the next month minus one day gives the month's last day, for example day 30
    // for a month of 30 days.
    const QString monthEnd = dayText(s.firstTargetMonth.addMonths(1).addDays(-1));
    const auto clear = [&] {
        check(book.SetActiveRecordSetFilter({}, {}, {}, {}, {}, {}), "clearing the filter");
    };
    // The six texts follow the argument order of SetActiveRecordSetFilter as the cases use it: two
    // day bounds, an item guid, an opponent guid and two target month bounds.
    struct FilterCase {
        const char* key;
        const char* label;
        QString texts[6];
    };
    const FilterCase cases[] = {
        {"km.filter.day", "KM: SetActiveRecordSetFilter, one day", {day, day, {}, {}, {}, {}}},
        {"km.filter.item", "KM: SetActiveRecordSetFilter, one item", {{}, {}, s.monthlyItemGuid, {}, {}, {}}},
        {"km.filter.opponent",
         "KM: SetActiveRecordSetFilter, one opponent",
         {{}, {}, {}, s.busyMemberGuid, {}, {}}},
        {"km.filter.month",
         "KM: SetActiveRecordSetFilter, one target month",
         {{}, {}, {}, {}, month, monthEnd}},
    };
    // These steps are short, so they run at least 15 times.
    const int cheapRuns = std::max(h.Runs(), 15);
    // clear is the step before each run, so every run sets its filter on the unfiltered list.
    for (const FilterCase& c : cases) {
        h.Measure(
            QString::fromLatin1(c.key), QString::fromLatin1(c.label), clear,
            [&] {
                check(book.SetActiveRecordSetFilter(c.texts[0], c.texts[1], c.texts[2], c.texts[3],
                                                    c.texts[4], c.texts[5]),
                      "SetActiveRecordSetFilter");
            },
            {}, QStringLiteral("raw.select"), Target::Ms(20), cheapRuns);
    }
    // Here the roles swap: the day filter is set before each run and clearing it is what gets
    // timed.
    h.Measure(
        QStringLiteral("km.filter.clear"), QStringLiteral("KM: SetActiveRecordSetFilter, cleared"),
        [&] { check(book.SetActiveRecordSetFilter(day, day, {}, {}, {}, {}), "SetActiveRecordSetFilter"); },
        clear, {}, QStringLiteral("raw.select"), Target::Ms(20), cheapRuns);
    // The filter is cleared so that the grid and its bookmarks cover every line item.
    clear();

    if (h.WantedAny(QStringLiteral("km.grid"))) {
        ado::RecordsetPtr list;
        check(book.InqActiveRecordSetAlias(list), "InqActiveRecordSetAlias");
        check(book.ActiveRecordSetRequery(marks), "ActiveRecordSetRequery");
        GridPage grid;
        grid.Build(list);
        // Page after page, as the scroll bar's large change moves.
        const int pages = std::max(1, int(marks.size()) - GridPage::ViewRowNum);
        int next = 0;
        Value mark;
        h.Measure(
            QStringLiteral("km.grid.page"),
            QStringLiteral("KM: Cls_Grid page load and draw (20 rows) on a PictureBox, repainted"),
            [&] {
                // next moves on by the view height less two per run, so pages overlap by two rows
                // as a large change does. The modulo wraps back to the top.
                mark = marks[size_t(next % pages)];
                next += GridPage::ViewRowNum - 2;
            },
            [&] { grid.Draw(list, mark); }, {}, {}, Target::Ms(16), std::max(h.Runs(), 25));
    }
    // The book's lists are released before the database they read from.
    book.Term();
    Mdl_Main::Term();
}

// ---------------------------------------------------------------- the main window

void measureMainWindow(BenchHarness& h, const QString& path, const FiscalYearGenerator::Summary& s,
                       double& o_windowMiB) {
    Mdl_Main::SetDatabasePath(path);
    std::unique_ptr<Fom_AccountBook> window;
    // Start-up after the splash: the database and its table modules opened, the main window
    // created and loaded, shown, and its grid painted on the screen.
    const auto start = [&] {
        check(Mdl_Main::OpenDatabase(), "Mdl_Main::OpenDatabase");
        check(Mdl_Main::OpenTables(), "Mdl_Main::OpenTables");
        window = std::make_unique<Fom_AccountBook>();
        check(window->Load(), "Fom_AccountBook::Load");
        PaintWatcher painted(child<PictureBox>(window.get(), "PicBox_Data"));
        window->show();
        if (!painted.WaitForPaint()) throw std::runtime_error("the main window was not painted");
    };
    // The null check lets stop run safely after a start that threw before the window existed. The
    // event pass lets the closed window's pending events run before the next start.
    const auto stop = [&] {
        if (!window) return;
        window->close(); // closes the model, the table modules and the connection
        window.reset();
        QCoreApplication::processEvents();
    };
    // The comparison is the raw cash book query, with a target of three times its time.
    h.Measure(QStringLiteral("mw.startup"),
              QStringLiteral("KM: start-up to the painted main window (open, tables, Load, show, paint)"), {},
              start, stop, QStringLiteral("raw.view"), Target::Ratio(3));
    if (!h.WantedAny(QStringLiteral("mw.list")) && !h.WantedAny(QStringLiteral("mw.filter")) &&
        !h.WantedAny(QStringLiteral("mw.scroll")))
        return;

    // This heap growth counts the opened model and table modules together with the window.
    const double before = BenchHarness::HeapInUseMiB();
    start();
    o_windowMiB = BenchHarness::HeapInUseMiB() - before;
    Fom_AccountBook& w = *window;
    PictureBox* canvas = child<PictureBox>(&w, "PicBox_Data");
    // Each case pairs the button that opens a filter list with the list itself and the entry
    // chosen from it.
    struct ListCase {
        const char* name; // the filter kind in the keys
        const char* button;
        const char* list;
        QString entry;
    };
    const ListCase cases[] = {
        {"day", "CmdBtn_TransactDate", "LstBox_Date", dayText(s.busyDay)},
        {"item", "CmdBtn_Item", "LstBox_Item", s.monthlyItemName},
        {"opponent", "CmdBtn_Opponent", "LstBox_Target", s.busyMemberName},
        {"month", "CmdBtn_TargetMonth", "LstBox_TargetDate",
         s.firstTargetMonth.toString(QStringLiteral("yyyy/MM"))},
    };
    // These steps run at least 11 times.
    const int cheapRuns = std::max(h.Runs(), 11);
    // This returns the window to every line item through the same calls the window offers, and is
    // used before each filter run.
    const auto unfiltered = [&] {
        check(w.ClearFilter(), "Fom_AccountBook::ClearFilter");
        w.RefreshView(Mdl_Guid::ZeroGuid());
    };
    for (const ListCase& c : cases) {
        auto* button = child<QPushButton>(&w, c.button);
        auto* list = child<QListWidget>(&w, c.list);
        // The step before each click hides the lists and calls SetRebuildFlags, so every timed
        // click meets the same state.
        h.Measure(
            QStringLiteral("mw.list.") + QLatin1String(c.name),
            QStringLiteral("KM: filter list built and opened (%1)").arg(QLatin1String(c.name)),
            [&] {
                w.HideFilterLists();
                w.SetRebuildFlags();
            },
            [&] { button->click(); }, [&] { w.HideFilterLists(); }, {}, {}, cheapRuns);
        // The choice in the list: the filter set, the view refreshed and the window repainted.
        int row = -1;
        h.Measure(
            QStringLiteral("mw.filter.") + QLatin1String(c.name),
            QStringLiteral("KM: filter chosen (%1) to the repainted window").arg(QLatin1String(c.name)),
            [&] {
                unfiltered();
                button->click();
                if (row < 0) row = rowOf(list, c.entry);
                // Row 0 is chosen with the list's signals blocked. The reset therefore filters
                // nothing, and the timed setCurrentRow is the only choice that reaches the window.
                const QSignalBlocker quiet(list);
                list->setCurrentRow(0);
            },
            [&] {
                list->setCurrentRow(row);
                w.repaint();
            },
            {}, {}, Target::Ms(50), cheapRuns);
    }
    // Back to every line item from a filtered view.
    auto* itemButton = child<QPushButton>(&w, "CmdBtn_Item");
    auto* itemList = child<QListWidget>(&w, "LstBox_Item");
    // The setup applies the item filter through the list and clicks the button again. The timed
    // step then chooses row 0 and repaints.
    h.Measure(
        QStringLiteral("mw.filter.clear"),
        QStringLiteral("KM: filter cleared (全表示) to the repainted window"),
        [&] {
            unfiltered();
            itemButton->click();
            itemList->setCurrentRow(rowOf(itemList, s.monthlyItemName));
            itemButton->click();
        },
        [&] {
            itemList->setCurrentRow(0);
            w.repaint();
        },
        {}, {}, Target::Ms(50), cheapRuns);

    // The scroll runs over the unfiltered list, so it has the most pages to move through.
    unfiltered();
    auto* scroll = child<QScrollBar>(&w, "VScr_Data");
    h.Measure(
        QStringLiteral("mw.scroll"),
        QStringLiteral("KM: page scroll (scroll bar large change), grid repainted"),
        [&] {
            // The bar goes back to the top when a further large change would pass the maximum, so
            // every timed step moves a full page. For example, value 90, page step 20 and maximum
            // 100 resets to 0.
            if (scroll->value() + scroll->pageStep() > scroll->maximum()) scroll->setValue(0);
        },
        [&] {
            scroll->setValue(scroll->value() + scroll->pageStep());
            canvas->repaint();
        },
        {}, {}, Target::Ms(16), std::max(h.Runs(), 25));
    // The window is closed, which also ends the database that start opened.
    stop();
}

// The fiscal year of the profile at the path: reused when --dir kept it, else generated.
FiscalYearGenerator::Summary prepare(const QString& path, const Options& o,
                                     const FiscalYearGenerator::Profile& profile) {
    FiscalYearGenerator::Summary s;
    QString made;
    // A file is reused only when --dir was given and the file exists. A temporary folder is new
    // each time, so its file is always generated.
    if (!o.dir.isEmpty() && QFileInfo::exists(path)) {
        s = FiscalYearGenerator::Inspect(path);
        made = QStringLiteral("reused");
    } else {
        std::fprintf(stderr, "generating %d line items, %d members ...\n", o.items, profile.members);
        QElapsedTimer timer;
        timer.start();
        s = FiscalYearGenerator::Generate(path, o.items, profile);
        made = QStringLiteral("generated in %1 s").arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1);
    }
    // The file's size in MiB is printed beside the counts, whether the file was reused or
    // generated.
    const double fileMiB = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    std::printf("KM benchmark: %d line items, %d in the active cash book; %d members, %d groups, %d items, "
                "%d budgets\n",
                s.lineItems, s.activeLineItems, s.members, s.groups, s.items, s.budgets);
    std::printf("  file %s (%.1f MiB, %s)\n", qPrintable(path), fileMiB, qPrintable(made));
    return s;
}

// Returns 0 whenever it finishes, whatever the times. A failing step leaves by an exception that
// main turns into status 1.
int run(const Options& o) {
    // Removed when run returns, together with the generated files when no --dir was given.
    QTemporaryDir temporary;
    // The folders the program remembers are the user's: output steps measured here remember
    // theirs in a settings folder of this run's own, never in the user's settings file.
    QTemporaryDir settings;
    // Any QSettings in IniFormat at user scope now writes under this run's temporary folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    const QString dir = o.dir.isEmpty() ? temporary.path() : QDir(o.dir).absolutePath();
    if (!QDir().mkpath(dir)) throw std::runtime_error("cannot make the folder " + dir.toStdString());
    // The generator's content is part of the name: a file of another version is never reused.
    const QString path = QDir(dir).filePath(QStringLiteral("KM-%1-v1.mdb").arg(o.items));
    const QString memberPath =
        QDir(dir).filePath(QStringLiteral("KM-%1-m%2-v1.mdb").arg(o.items).arg(o.members));
    const QString scratch = QDir(dir).filePath(QStringLiteral("scratch.mdb"));

    const FiscalYearGenerator::Summary s = prepare(path, o, FiscalYearGenerator::Standard());
    BenchHarness h(o.runs, o.only);
    // The second, larger database is prepared only when a wanted key measures the members' paths.
    const bool memberPaths =
        h.WantedAny(QStringLiteral("tree.")) || h.WantedAny(QStringLiteral("monthly.")) ||
        h.WantedAny(QStringLiteral("rep.members")) || h.WantedAny(QStringLiteral("raw.rep.members")) ||
        h.WantedAny(QStringLiteral("view.members")) || h.WantedAny(QStringLiteral("out.members")) ||
        h.WantedAny(QStringLiteral("raw.out.members"));
    FiscalYearGenerator::Summary m;
    if (memberPaths) m = prepare(memberPath, o, FiscalYearGenerator::Large(o.members));
    // The header is flushed before the long measurements begin, so it shows ahead of their output.
    std::printf("median of %d runs (cheap steps more, large file writes 3), times in ms\n\n", o.runs);
    std::fflush(stdout);

    // The raw measurements go first. Several later KM measurements name raw.select, raw.view or
    // raw.select.all as their comparison.
    measureRaw(h, path, scratch, s);
    double listsMiB = 0, windowMiB = 0;
    QString listBreakdown;
    measureModel(h, path, s, listsMiB, listBreakdown);
    measureMainWindow(h, path, s, windowMiB);
    // The report builders work on the database that Mdl_Main has open, so it is opened here for
    // them and ended afterwards.
    if (h.WantedAny(QStringLiteral("rep.")) || h.WantedAny(QStringLiteral("raw.rep.")) ||
        h.WantedAny(QStringLiteral("view.")) || h.WantedAny(QStringLiteral("out.")) ||
        h.WantedAny(QStringLiteral("raw.out."))) {
        Mdl_Main::SetDatabasePath(path);
        check(Mdl_Main::OpenDatabase(), "Mdl_Main::OpenDatabase");
        check(Mdl_Main::OpenTables(), "Mdl_Main::OpenTables");
        ReportBench::MeasureAccounting(h, path, dir, s);
        Mdl_Main::Term();
    }
    FileBench::Measure(h, path, dir);
    if (memberPaths) MemberBench::Measure(h, memberPath, dir, m);

    h.Print(stdout);
    // max(1, …) keeps the per-line-item figure from dividing by zero when no line items were
    // counted.
    std::printf(
        "\nmemory (heap in use): the 10 cash books' lists %.1f MiB (%.0f bytes per line item); the started "
        "main window %.1f MiB; peak of the whole run %.1f MiB (ru_maxrss); each measurement's peak resident "
        "size (and its rise during the measured step) in the table's last column\n",
        listsMiB, listsMiB * 1024 * 1024 / double(std::max(1, s.lineItems)), windowMiB,
        BenchHarness::PeakMemoryMiB());
    std::printf("%s", qPrintable(listBreakdown));
    std::printf("targets: %s\n",
                h.AllPassed() ? "all met" : qPrintable(QStringLiteral("not met: ") + h.Missed().join(u", ")));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen unless a display was asked for: the harness needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Measures KM's paths against SQLite on a generated fiscal year."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("items"),
                      QStringLiteral("Line items in the fiscal year (default 100000)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("members"),
                      QStringLiteral("Members of the large register the member windows are measured on "
                                     "(default 3000; one group per hundred, 200 items)."),
                      QStringLiteral("N")});
    parser.addOption(
        {QStringLiteral("runs"), QStringLiteral("Runs per measurement (default 5)."), QStringLiteral("R")});
    parser.addOption(
        {QStringLiteral("dir"),
         QStringLiteral("Folder that keeps the generated file and reuses it next time (default: a "
                        "temporary folder)."),
         QStringLiteral("DIR")});
    parser.addOption(
        {QStringLiteral("only"),
         QStringLiteral(
             "Runs only these measurements (comma-separated keys; a key ending in "
             "\".\" or \"*\" takes every key that begins so), e.g. km.requery or raw.,mw.filter*."),
         QStringLiteral("KEYS")});
    // QCommandLineParser::process handles --help and rejects unknown options itself, ending the
    // program.
    parser.process(app);

    Options o;
    // ok stays true for an option that is not given. toInt sets it to false when the text is not a
    // whole number, and each check that follows tests it.
    bool ok = true;
    if (parser.isSet(QStringLiteral("items"))) o.items = parser.value(QStringLiteral("items")).toInt(&ok);
    if (!ok || o.items < 100) {
        std::fprintf(stderr, "km_bench: --items wants a whole number of at least 100\n");
        return 2;
    }
    if (parser.isSet(QStringLiteral("members")))
        o.members = parser.value(QStringLiteral("members")).toInt(&ok);
    if (!ok || o.members < 100) {
        std::fprintf(stderr, "km_bench: --members wants a whole number of at least 100\n");
        return 2;
    }
    if (parser.isSet(QStringLiteral("runs"))) o.runs = parser.value(QStringLiteral("runs")).toInt(&ok);
    if (!ok || o.runs < 1) {
        std::fprintf(stderr, "km_bench: --runs wants a whole number of at least 1\n");
        return 2;
    }
    // An empty dir stands for the temporary folder in run and prepare.
    o.dir = parser.value(QStringLiteral("dir"));
    o.only = parser.value(QStringLiteral("only"));

    // Exceptions from check, rowOf, a missing paint or a failed mkpath all end here, print their
    // message and give status 1.
    try {
        return run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "km_bench: %s\n", e.what());
        return 1;
    }
}
