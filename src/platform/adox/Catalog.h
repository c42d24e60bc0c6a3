#pragma once
// Creates a database file and its tables: the stand-in for the catalogue objects.
// Columns carry the constraints the column types enforced: required columns are
// NOT NULL, texts keep to their size, keys to the braced upper-case GUID form.

#include "platform/ado/Ado.h"

#include <memory>
#include <QList>
#include <QStringList>

namespace adox {

enum ColumnAttribute : int { adColFixed = 1, adColNullable = 2 };

struct Column {
    QString name;
    ado::DataType type = ado::adVarWChar;
    int definedSize = 0;
    int attributes = 0; ///< adColNullable for a column that may hold Null
};

struct Index {
    QString name;
    bool primaryKey = false;
    QStringList columns;
};

struct Table {
    QString name;
    QList<Column> columns;
    QList<Index> indexes;
    /// Column lists of indexes that only speed up finding rows: no name the program uses,
    /// no constraint, nothing a caller can see but the speed of its queries.
    QList<QStringList> lookupIndexes = {};
};

class Catalog {
public:
    Catalog();
    ~Catalog();
    /// Makes a new, empty database file at the "Data Source=" of the connection text.
    /// Throws ado::Error when a file exists there or the file cannot be made. The catalogue
    /// writes the file without syncing it: a caller makes it under a name of its own and
    /// syncs it whole before it takes the name it is read under.
    void create(const QString& connectionString);
    /// Creates the table in the file.
    void appendTable(const Table& table);
    /// Creates the tables in the file in one transaction: all of them, or none.
    void appendTables(const QList<Table>& tables);
    /// The SQL that creates a table (one statement).
    static QString createTableSql(const Table& table);
    /// The SQL that creates the table's lookup indexes (one statement each).
    static QStringList createLookupIndexSql(const Table& table);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace adox
