#include "data/Mdl_AdoManager.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_TableInfoCache.h"
#include "platform/adox/Catalog.h"
#include "platform/DiskSync.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/RollbackJournal.h"

#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <exception>
#include <optional>

namespace Mdl_AdoManager {

namespace {

using adox::adColNullable;

const QString ConnectionPrefix = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");

adox::Column required(const char16_t* name, ado::DataType type, int size = 0) {
    return adox::Column{QString::fromUtf16(name), type, size, 0};
}

adox::Column nullable(const char16_t* name, ado::DataType type, int size = 0) {
    return adox::Column{QString::fromUtf16(name), type, size, adColNullable};
}

adox::Table table(const char16_t* name, QList<adox::Column> columns) {
    return adox::Table{QString::fromUtf16(name),
                       std::move(columns),
                       {adox::Index{QStringLiteral("PrimaryKey"), true, {QStringLiteral("Guid")}}}};
}

// Line items are read per cash book and period all the time (the cash book's list, its totals,
// the reports): an index on the two keeps those reads from scanning every line item of the year.
// It carries the two amounts as well, so the totals are added up from the index alone instead
// of looking up every line item's row.
adox::Table lineItemTable() {
    using namespace ado;
    adox::Table t =
        table(u"LineItemTable",
              {required(u"Guid", adGUID), nullable(u"TransactDate", adDate), nullable(u"EntryDate", adDate),
               nullable(u"AccountGuid", adGUID), nullable(u"ItemGuid", adGUID),
               nullable(u"OpponentGuid", adGUID), required(u"InsideFlag", adBoolean),
               nullable(u"Income", adCurrency), nullable(u"Expenditure", adCurrency),
               nullable(u"TargetDate", adDate), nullable(u"Note", adLongVarWChar)});
    t.lookupIndexes = {{QStringLiteral("AccountGuid"), QStringLiteral("TransactDate"),
                        QStringLiteral("Income"), QStringLiteral("Expenditure")}};
    return t;
}

// The file's format: the tables in their order of creation, each column in its order.
QList<adox::Table> schema() {
    using namespace ado;
    return {
        table(u"PersonTable",
              {required(u"Guid", adGUID), required(u"ParentGuid", adGUID), nullable(u"Name", adVarWChar, 255),
               nullable(u"Pronunciation", adVarWChar, 255), nullable(u"Postcode", adVarWChar, 8),
               nullable(u"Address", adVarWChar, 255), nullable(u"Tel", adVarWChar, 255),
               nullable(u"Birthday", adDate), nullable(u"ExtinctionDay", adDate),
               required(u"NaturalFlag", adBoolean), nullable(u"Note", adLongVarWChar),
               nullable(u"Index", adInteger), nullable(u"Level", adInteger)}),
        table(u"NaturalPersonTable",
              {required(u"Guid", adGUID), nullable(u"Mail", adVarWChar, 255),
               nullable(u"BaptismalDay", adDate), nullable(u"BaptismalPlace", adVarWChar, 255)}),
        table(u"ItemTable",
              {required(u"Guid", adGUID), required(u"ParentGuid", adGUID), nullable(u"Name", adVarWChar, 255),
               nullable(u"Code", adInteger), required(u"InsideFlag", adBoolean),
               required(u"OrdinaryFlag", adBoolean), required(u"PayFlag", adBoolean),
               required(u"RecordableFlag", adBoolean), required(u"OpponentFlag", adBoolean),
               required(u"MonthlyFlag", adBoolean), nullable(u"Note", adLongVarWChar),
               nullable(u"Index", adInteger), nullable(u"Level", adInteger)}),
        table(u"AccountTable", {required(u"Guid", adGUID), nullable(u"Name", adVarWChar, 255),
                                required(u"BankFlag", adBoolean), required(u"StartDate", adDate),
                                required(u"Balance", adCurrency), nullable(u"Note", adLongVarWChar)}),
        table(u"BudgetTable",
              {required(u"Guid", adGUID), nullable(u"ItemGuid", adGUID), nullable(u"Income", adCurrency),
               nullable(u"Expenditure", adCurrency), nullable(u"Note", adLongVarWChar)}),
        lineItemTable(),
    };
}

const QString UnfinishedMark = QStringLiteral(".creating-");

// A name beside the target that no file has: the file is built there and renamed into place.
QString workPath(const QString& target) {
    for (;;) {
        const QString candidate =
            target + UnfinishedMark + QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
        if (!Mdl_Misc::IsAnythingAt(candidate)) return candidate;
    }
}

void removeWorkFile(const QString& path) {
    QFile::remove(path);
    QFile::remove(RollbackJournal::Of(path));
}

// The filler's rows in one unit of work on a connection of its own to the file.
int fillRows(const QString& path, const Filler& filler) {
    ado::ConnectionPtr connection;
    int result = 2;
    try {
        if (Mdl_TableInfoCache::CreateConnection(connection, ConnectionPrefix + path) == 0) {
            // Like the catalogue, the rows go in without a sync: the whole file is synced once.
            connection->execute(ado::Query(QStringLiteral("PRAGMA synchronous=OFF")));
            ado::Connection::Transaction transaction(*connection);
            if (filler(connection) == 0) {
                transaction.commit();
                result = 0;
            }
        }
    } catch (const std::exception&) {
        result = 2;
    }
    try {
        if (connection) Mdl_Ado::CloseConnection(connection);
    } catch (const std::exception&) {
        result = 2;
    }
    return result;
}

} // namespace

int CreateDatabase(const QString& i_rstPath, const Filler& i_obFill) {
    if (i_rstPath.isEmpty() || Mdl_Misc::IsAnythingAt(i_rstPath) ||
        !RollbackJournal::Waiting(i_rstPath, i_rstPath).isEmpty())
        return 2;
    const QString work = workPath(i_rstPath);
    try {
        {
            adox::Catalog catalog;
            catalog.create(ConnectionPrefix + work);
            catalog.appendTables(schema());
        } // the catalogue's connection closes the file here
    } catch (...) {
        removeWorkFile(work);
        return 2;
    }
    // The file was written without syncs under its own name, and is synced whole before it
    // takes the name: a crash before leaves an unfinished build, never a part of a database.
    // Nothing may wait at the journal's name when the file takes the name: a journal left
    // there meanwhile would be played into it at its first opening. The rename never replaces
    // a file that took the name meanwhile either.
    if ((i_obFill && fillRows(work, i_obFill) != 0) || DiskSync::File(work) != 0 ||
        !RollbackJournal::Waiting(i_rstPath, i_rstPath).isEmpty() ||
        Mdl_Misc::RenameFile(work, i_rstPath) != 0) {
        removeWorkFile(work);
        return 2;
    }
    DiskSync::FolderOf(i_rstPath);
    return 0;
}

QString TargetOfUnfinished(const QString& i_rstFileName) {
    static const QRegularExpression unfinished(
        QStringLiteral("^(.+)%1[0-9A-F]{8}(-journal)?$").arg(QRegularExpression::escape(UnfinishedMark)));
    const QRegularExpressionMatch match = unfinished.match(i_rstFileName);
    return match.hasMatch() ? match.captured(1) : QString();
}

int CopyRecords(ado::RecordsetPtr& i_robSrcRcs, ado::RecordsetPtr& io_robDstRcs) {
    if (!Mdl_Ado::IsRecordSetOpen(i_robSrcRcs) || !Mdl_Ado::IsRecordSetOpen(io_robDstRcs)) return 2;
    ado::Recordset& source = *i_robSrcRcs;
    ado::Recordset& destination = *io_robDstRcs;

    QStringList names;
    for (int i = 0; i < source.fieldCount(); ++i)
        names << source.field(i).name;

    std::vector<ado::Recordset::Row> rows;
    if (source.recordCount() > 0) {
        source.moveFirst();
        rows = source.getRows();
    }

    if (destination.fieldCount() < source.fieldCount()) return 2;
    for (const QString& name : names)
        if (destination.fieldIndex(name) < 0) return 2;
    if (rows.empty()) return 0;

    const ado::ConnectionPtr connection = destination.activeConnection();
    std::optional<ado::Connection::Transaction> transaction;
    if (connection && connection->state() == ado::adStateOpen) transaction.emplace(*connection);
    try {
        for (const ado::Recordset::Row& row : rows)
            destination.addNew(names, QList<Value>(row.begin(), row.end()));
        destination.update();
        if (transaction) transaction->commit();
    } catch (...) {
        // The transaction rolls the file back; read the destination again so that its rows
        // in memory agree with the file.
        transaction.reset();
        if (connection) {
            try {
                if (destination.editMode() != ado::adEditNone) destination.cancelUpdate();
                destination.requery();
            } catch (...) {
                // The error that ended the copy is the one to report.
            }
        }
        throw;
    }
    return 0;
}

int Init() {
    try {
        adox::Catalog catalog;
        adox::Table table;
        adox::Index index;
        (void)table;
        (void)index;
    } catch (...) {
        return 2;
    }
    return 0;
}

} // namespace Mdl_AdoManager
