/*
 * Creates a new SQLite file for a catalogue and then adds tables to it, each as one CREATE TABLE
 * with CHECK constraints that keep values in the forms Storage.cpp reads. create() must succeed
 * before appendTables(): it keeps an open Connection in m_impl, which every later call uses.
 * Lookup indexes are made right after their table, in the same transaction as every other table of
 * the call.
 */
#include "platform/adox/Catalog.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Storage.h"

#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

namespace adox {

struct Catalog::Impl {
    ado::Connection connection;
};

Catalog::Catalog() = default;
Catalog::~Catalog() = default;

void Catalog::create(const QString& connectionString) {
    // Built aside and moved into m_impl only at the end, so a failed create() leaves the catalogue
    // as it was.
    auto impl = std::make_unique<Impl>();
    impl->connection.setConnectionString(connectionString);
    const QString path = impl->connection.dataSource();
    if (path.isEmpty()) throw ado::Error(QStringLiteral("no file named in \"%1\"").arg(connectionString));
    // Refusing an existing file keeps create() from writing tables into a database that already
    // holds data.
    if (QFileInfo::exists(path)) throw ado::Error(QStringLiteral("a file exists at %1").arg(path));
    try {
        SQLite::Database db(QFile::encodeName(path).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // An empty SQLite file is written only with its first page; make it a database now.
        db.exec("PRAGMA synchronous=OFF; PRAGMA journal_mode=DELETE; PRAGMA user_version=1;");
    } catch (const SQLite::Exception& e) {
        throw ado::Error(QStringLiteral("cannot create %1: %2").arg(path, QString::fromUtf8(e.what())));
    }
    // The temporary database above is closed at the end of its try block before this connection
    // opens the file.
    impl->connection.open();
    // synchronous belongs to each connection, not to the file, so it is set again on the
    // connection that stays open.
    impl->connection.execute(ado::Query(QStringLiteral("PRAGMA synchronous=OFF")));
    m_impl = std::move(impl);
}

QString Catalog::createTableSql(const Table& table) {
    QStringList parts;
    for (const Column& c : table.columns) {
        const QString name = ado::quoted(c.name);
        // A column "Name" of adVarWChar 50 without adColNullable becomes "Name" VARCHAR(50) NOT
        // NULL CHECK (typeof("Name") <> 'text' OR length("Name") <= 50).
        QString def = name + u' ' + ado::declaredType(c.type, c.definedSize);
        if (!(c.attributes & adColNullable)) def += QStringLiteral(" NOT NULL");
        switch (c.type) {
        case ado::adGUID:
            // GUID values must be braced, uppercase hex in the 8-4-4-4-12 groups, so lowercase or
            // unbraced keys are refused by the file.
            def += QStringLiteral(
                       " CHECK (%1 GLOB '{[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]-"
                       "[0-9A-F][0-9A-F][0-9A-F][0-9A-F]-[0-9A-F][0-9A-F][0-9A-F][0-9A-F]-"
                       "[0-9A-F][0-9A-F][0-9A-F][0-9A-F]-[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]"
                       "[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]}')")
                       .arg(name);
            break;
        case ado::adVarWChar:
            // The typeof test lets NULL and non-text values through; only text is held to the
            // length.
            def += QStringLiteral(" CHECK (typeof(%1) <> 'text' OR length(%1) <= %2)")
                       .arg(name)
                       .arg(c.definedSize);
            break;
        case ado::adLongVarWChar:
            def += QStringLiteral(" CHECK (typeof(%1) <> 'text' OR length(%1) <= 65535)").arg(name);
            break;
        case ado::adBoolean:
            def += QStringLiteral(" CHECK (%1 IN (0, 1))").arg(name);
            break;
        case ado::adInteger:
            // The range matches what readValue() accepts for adInteger, so a stored value can
            // always be read back.
            def += QStringLiteral(" CHECK (%1 BETWEEN -2147483648 AND 2147483647)").arg(name);
            break;
        case ado::adCurrency:
        case ado::adBigInt:
            // Amounts and big integers must be stored as integers; NULL still passes.
            def += QStringLiteral(" CHECK (typeof(%1) IN ('integer', 'null'))").arg(name);
            break;
        case ado::adDate:
            // The same "yyyy-MM-dd HH:mm:ss" form that bindValue() writes for years 1 to 9999.
            def += QStringLiteral(" CHECK (%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] "
                                  "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]')")
                       .arg(name);
            break;
        default:
            break;
        }
        parts << def;
    }
    for (const Index& index : table.indexes) {
        QStringList cols;
        for (const QString& c : index.columns)
            cols << ado::quoted(c);
        // An index that is not the primary key becomes a UNIQUE constraint.
        if (index.primaryKey)
            parts << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                         .arg(ado::quoted(index.name), cols.join(u", "));
        else
            parts
                << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(ado::quoted(index.name), cols.join(u", "));
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(ado::quoted(table.name), parts.join(u", "));
}

void Catalog::appendTable(const Table& table) {
    appendTables({table});
}

QStringList Catalog::createLookupIndexSql(const Table& table) {
    QStringList statements;
    for (const QStringList& columns : table.lookupIndexes) {
        QStringList quotedColumns;
        for (const QString& c : columns)
            quotedColumns << ado::quoted(c);
        // Each index is named from the table and its columns: Items with ParentGuid and Level
        // gives "Items_ParentGuid_Level" on ("ParentGuid", "Level").
        statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                          .arg(ado::quoted(table.name + QLatin1Char('_') + columns.join(QLatin1Char('_'))),
                               ado::quoted(table.name), quotedColumns.join(u", "));
    }
    return statements;
}

void Catalog::appendTables(const QList<Table>& tables) {
    // create() must have succeeded first.
    if (!m_impl) throw ado::Error(QStringLiteral("the catalogue has no file"));
    // Every table and index of the call is made inside one transaction.
    ado::Connection::Transaction transaction(m_impl->connection);
    for (const Table& table : tables) {
        m_impl->connection.execute(ado::Query(createTableSql(table)));
        for (const QString& sql : createLookupIndexSql(table))
            m_impl->connection.execute(ado::Query(sql));
    }
    // Reached only when every statement succeeded, since any failure throws before it.
    transaction.commit();
}

} // namespace adox
