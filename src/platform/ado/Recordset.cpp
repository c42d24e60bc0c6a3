/*
 * Implements an in-memory recordset. Its rows are read once from a SQLite query, or built through
 * appendField and addNew when there is no connection, and are then browsed, filtered, sorted and
 * searched without going back to the database. m_rows holds every row read or added, and
 * m_rowDeleted marks the removed ones. m_view lists the visible row indexes in filter and sort
 * order, m_viewPos maps a row index back to its view position, and m_pos is a position in m_view.
 * Edits collect in m_edit and reach the table only through update, which writes through the
 * connection when the rows come from one table with a Guid column. Moving, filtering, sorting,
 * finding and adding each save a pending edit first.
 */
#include "platform/ado/Recordset.h"

#include "platform/ado/Criteria.h"
#include "platform/ado/Storage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <QRegularExpression>
#include <sqlite3.h>
#include <string>

namespace ado {

namespace {

StatementHandle prepare(sqlite3* db, const QString& sql) {
    sqlite3_stmt* raw = nullptr;
    // The length is given in bytes, two per UTF-16 unit. The error is captured before
    // sqlite3_finalize so that the message describes the failed prepare.
    if (sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * 2), &raw, nullptr) != SQLITE_OK) {
        Error failure = sqliteError(db);
        sqlite3_finalize(raw);
        throw failure;
    }
    // A text with no statement in it, such as blanks only, prepares without error but yields no
    // statement.
    if (!raw) throw Error(QStringLiteral("empty SQL text"));
    return StatementHandle(raw);
}

void bindAll(sqlite3_stmt* s, const QList<Value>& values) {
    // The counts must match exactly; the values are bound to placeholders 1, 2, and so on.
    if (sqlite3_bind_parameter_count(s) != values.size())
        throw Error(QStringLiteral("the query has %1 placeholders for %2 values")
                        .arg(sqlite3_bind_parameter_count(s))
                        .arg(values.size()));
    for (int i = 0; i < values.size(); ++i)
        bindValue(s, i + 1, values[i]);
}

QString text16(const void* p) {
    return p ? QString::fromUtf16(static_cast<const char16_t*>(p)) : QString();
}

// Recent texts of one text column, so that a value repeated down the rows (the cash book's
// key on every line item, item and opponent names and keys) is held once and shared, not
// converted and allocated for each row. A column whose values hardly repeat (a row key)
// stops being looked up after a trial.
class TextInterner {
public:
    QString text(sqlite3_stmt* s, int c) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        const int n = sqlite3_column_bytes(s, c);
        if (!p) return QString();
        // An empty text gives an empty but non-null QString, so it stays distinct from the null
        // QString returned for a null pointer.
        if (n == 0) return QString(reinterpret_cast<const QChar*>(u""), 0);
        if (!m_enabled || n > MaxLength) return QString::fromUtf8(p, n);
        // Each slot holds one text, chosen by the low eight bits of the hash; a different text
        // landing in the same slot replaces it.
        Slot& slot = m_slots[hash(p, n) & (SlotCount - 1)];
        ++m_lookups;
        if (slot.bytes.size() == size_t(n) && std::memcmp(slot.bytes.data(), p, size_t(n)) == 0) {
            ++m_hits;
            return slot.text;
        }
        QString t = QString::fromUtf8(p, n);
        slot.bytes.assign(p, size_t(n));
        slot.text = t;
        // For example, 100 hits in 512 lookups: 400 < 512, so this column stops being interned and
        // its slots are freed.
        if (m_lookups == TrialLookups && m_hits * 4 < m_lookups) {
            m_enabled = false;
            m_slots = {};
        }
        return t;
    }

private:
    static constexpr int SlotCount = 256;
    static constexpr int MaxLength = 256;
    static constexpr int TrialLookups = 512;
    struct Slot {
        std::string bytes;
        QString text;
    };
    // A byte-wise xor-multiply hash with the length folded into the seed. The final shift mixes
    // the high bits into the low eight that pick the slot.
    static uint32_t hash(const char* p, int n) {
        uint32_t h = 2166136261u ^ uint32_t(n);
        for (int i = 0; i < n; ++i)
            h = (h ^ uint8_t(p[i])) * 16777619u;
        return h ^ (h >> 16);
    }
    std::array<Slot, SlotCount> m_slots;
    int m_lookups = 0;
    int m_hits = 0;
    bool m_enabled = true;
};

bool isTextColumn(DataType t) {
    return t == adGUID || t == adVarWChar || t == adLongVarWChar || t == adBSTR;
}

const QRegularExpression& bareName() {
    // A source that is one identifier, with optional blanks around it, is taken as a table name
    // rather than as SQL.
    static const QRegularExpression re(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*\\s*$"));
    return re;
}
} // namespace

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

void Recordset::appendField(const QString& name, DataType type, int definedSize, int attributes) {
    // Fixed-length types are marked, and every field defined this way is updatable.
    if (m_open) throw Error(QStringLiteral("fields cannot be appended to an open recordset"));
    if (isFixedLength(type)) attributes |= adFldFixed;
    m_fields.push_back(FieldInfo{name, type, definedSize, attributes | adFldUpdatable, QString()});
}

void Recordset::requireOpen() const {
    if (!m_open) throw Error(QStringLiteral("the recordset is closed"));
}

// Without a connection the appended fields stay and the rows start empty; with one, the fields are
// rebuilt from the query. The filter and sort are dropped on every open. With an empty view, m_pos
// 0 is both BOF and EOF.
void Recordset::open() {
    if (m_open) throw Error(QStringLiteral("the recordset is already open"));
    m_rows.clear();
    m_rowDeleted.clear();
    m_baseTable.clear();
    m_editMode = adEditNone;
    m_currentDeleted = false;
    if (m_connection) {
        if (m_connection->state() != adStateOpen) throw Error(QStringLiteral("the connection is closed"));
        m_fields.clear();
        loadRows();
    } else if (m_fields.empty()) {
        throw Error(QStringLiteral("the recordset has no connection and no fields"));
    }
    m_open = true;
    m_filter.reset();
    m_filterText.clear();
    m_sortKeys.clear();
    m_sortText.clear();
    rebuildView();
    m_pos = 0;
}

void Recordset::loadRows() {
    m_insertSql.clear();
    sqlite3* db = m_connection->sqliteHandle();
    QString sql = m_source.sql;
    // For example, " Items " becomes SELECT * FROM followed by the quoted name Items.
    if (bareName().match(sql).hasMatch()) sql = QStringLiteral("SELECT * FROM ") + quoted(sql.trimmed());
    StatementHandle statement = prepare(db, sql);
    sqlite3_stmt* s = statement.get();
    bindAll(s, m_source.params);

    const int columns = sqlite3_column_count(s);
    std::vector<FieldInfo> fields(columns);
    std::vector<char> inferred(columns, 0);
    QString table;
    bool singleTable = columns > 0;
    for (int c = 0; c < columns; ++c) {
        FieldInfo& f = fields[c];
        f.name = text16(sqlite3_column_name16(s, c));
        const char* decl = sqlite3_column_decltype(s, c);
        const char* origin = sqlite3_column_origin_name(s, c);
        const char* tableName = sqlite3_column_table_name(s, c);
        // Only a column with a declared type and an originating table column counts toward the
        // base table. An expression column, or a column from a second table, turns singleTable
        // off.
        if (decl && origin && typeFromDeclared(QString::fromUtf8(decl), f.type, f.definedSize)) {
            f.baseColumn = QString::fromUtf8(origin);
            const QString t = QString::fromUtf8(tableName);
            if (table.isEmpty())
                table = t;
            else if (table != t)
                singleTable = false;
            int notNull = 0;
            if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(s, c), tableName, origin,
                                              nullptr, nullptr, &notNull, nullptr, nullptr) != SQLITE_OK)
                notNull = 0;
            if (!notNull) f.attributes |= adFldIsNullable | adFldMayBeNull;
        } else {
            singleTable = false;
            f.attributes |= adFldIsNullable | adFldMayBeNull;
            const auto hint = m_source.columnTypes.find(f.name);
            if (hint != m_source.columnTypes.end()) {
                f.type = *hint;
                // A type given by columnTypes gets a size of 255 for text and 8 for any other
                // type.
                f.definedSize = f.type == adVarWChar ? 255 : 8;
            } else {
                f.type = adEmpty; // decided by the first value read
                inferred[c] = 1;
            }
        }
        if (isFixedLength(f.type)) f.attributes |= adFldFixed;
    }

    // Texts are shared once a query proves to be more than a handful of rows.
    constexpr size_t InternFromRow = 32;
    std::vector<std::unique_ptr<TextInterner>> interners(columns);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (m_rows.size() == InternFromRow)
            for (int c = 0; c < columns; ++c)
                if (isTextColumn(fields[c].type)) interners[c] = std::make_unique<TextInterner>();
        Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            // SQL NULLs always go through readValue.
            if (interners[c] && sqlite3_column_type(s, c) != SQLITE_NULL)
                row.emplace_back(interners[c]->text(s, c));
            else
                row.push_back(readValue(s, c, fields[c].type));
        }
        m_rows.push_back(std::move(row));
    }
    // Any step result other than done throws after some rows are already in m_rows. open then
    // never sets m_open, and requery puts back the earlier rows.
    if (rc != SQLITE_DONE) throw sqliteError(db);
    m_rowDeleted.assign(m_rows.size(), 0);

    // The first non-null value decides the type: Long gives adInteger, Double gives adDouble, and
    // anything else keeps adVarWChar. A column with only nulls also stays adVarWChar.
    for (int c = 0; c < columns; ++c) {
        if (!inferred[c]) continue;
        FieldInfo& f = fields[c];
        f.type = adVarWChar;
        f.definedSize = 255;
        for (const Row& row : m_rows) {
            const VarType t = row[c].type();
            if (t == VarType::Null) continue;
            if (t == VarType::Long)
                f.type = adInteger, f.definedSize = 4, f.attributes |= adFldFixed;
            else if (t == VarType::Double)
                f.type = adDouble, f.definedSize = 8, f.attributes |= adFldFixed;
            break;
        }
    }
    m_fields = std::move(fields);
    // The rows can be written back only if every column came from one table and that table's Guid
    // column is among them. Otherwise m_baseTable stays empty, and setValue, addNew and
    // deleteCurrent refuse to change rows.
    if (singleTable && !table.isEmpty()) {
        m_baseTable = table;
        if (keyField() < 0) m_baseTable.clear();
    }
    if (!m_baseTable.isEmpty())
        for (FieldInfo& f : m_fields)
            f.attributes |= adFldUpdatable;
}

void Recordset::close() {
    // The filter and sort are left in place here and cleared by the next open.
    m_open = false;
    m_rows.clear();
    m_rowDeleted.clear();
    m_view.clear();
    m_viewPos.clear();
    m_edit.clear();
    m_editMode = adEditNone;
    m_pos = -1;
    if (m_connection) m_fields.clear(); // fields built in memory stay defined
    m_find.reset();
    m_findText.clear();
}

void Recordset::requery() {
    requireOpen();
    m_editMode = adEditNone;
    m_currentDeleted = false;
    if (m_connection) {
        // A refused read keeps the rows read before: memory stays as it was, never empty.
        std::vector<Row> before = std::move(m_rows);
        m_rows.clear();
        try {
            loadRows();
        } catch (...) {
            m_rows = std::move(before);
            throw;
        }
    } else {
        // Rows built in memory are the data; a requery drops only deleted ones.
        std::vector<Row> kept;
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (!m_rowDeleted[i]) kept.push_back(std::move(m_rows[i]));
        m_rows = std::move(kept);
        m_rowDeleted.assign(m_rows.size(), 0);
    }
    // The filter is read again against the new fields, since Criteria holds field positions and a
    // pointer to m_fields. The find criteria are simply dropped.
    if (!m_filterText.isEmpty()) m_filter = std::make_unique<Criteria>(m_filterText, m_fields);
    m_find.reset();
    m_findText.clear();
    rebuildView();
    m_pos = 0;
}

int Recordset::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == name) return int(i);
    return -1;
}

void Recordset::rebuildView() {
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rowDeleted[i] && (!m_filter || m_filter->matches(m_rows[i]))) m_view.push_back(int(i));
    if (!m_sortKeys.empty()) {
        // stable_sort keeps read order among rows whose keys compare equal. A descending key
        // reverses compareValues, so nulls come last.
        std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) {
            for (const auto& [field, descending] : m_sortKeys) {
                const int c = compareValues(m_rows[a][field], m_rows[b][field], m_fields[field].type);
                if (c != 0) return descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    placeViewIndex();
    m_currentDeleted = false;
}

void Recordset::placeViewIndex() {
    // Rows not in the view map to -1, which setBookmark uses to refuse hidden rows.
    m_viewPos.assign(m_rows.size(), -1);
    for (size_t p = 0; p < m_view.size(); ++p)
        m_viewPos[m_view[p]] = int(p);
}

bool Recordset::bof() const {
    requireOpen();
    // While a row is being added, or just after a delete, neither BOF nor EOF is true; an empty
    // view makes both true.
    if (m_editMode == adEditAdd || m_currentDeleted) return false;
    return m_view.empty() || m_pos < 0;
}

bool Recordset::eof() const {
    requireOpen();
    if (m_editMode == adEditAdd || m_currentDeleted) return false;
    return m_view.empty() || m_pos >= int(m_view.size());
}

bool Recordset::hasCurrentRow() const {
    if (!m_open) return false;
    if (m_editMode == adEditAdd) return true;
    return !m_currentDeleted && m_pos >= 0 && m_pos < int(m_view.size());
}

int Recordset::recordCount() const {
    requireOpen();
    return int(m_view.size());
}

const Value& Recordset::value(int index) const {
    requireOpen();
    if (index < 0 || index >= fieldCount()) throw Error(QStringLiteral("no field at position %1").arg(index));
    // During an edit the buffer is read, so a value set with setValue shows before update.
    if (m_editMode != adEditNone) return m_edit[index];
    if (!hasCurrentRow()) throw Error(QStringLiteral("there is no current row"));
    return m_rows[rowAt(m_pos)][index];
}

const Value& Recordset::value(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("no field \"%1\"").arg(name));
    return value(i);
}

Recordset::Row& Recordset::editBuffer() {
    // The first setValue copies the current row into the buffer. After addNew the buffer already
    // exists and is kept.
    if (m_editMode == adEditNone) {
        if (!hasCurrentRow()) throw Error(QStringLiteral("there is no current row"));
        m_edit = m_rows[rowAt(m_pos)];
        m_editMode = adEditInProgress;
    }
    return m_edit;
}

void Recordset::setValue(int index, const Value& value) {
    requireOpen();
    if (index < 0 || index >= fieldCount()) throw Error(QStringLiteral("no field at position %1").arg(index));
    // Rows built without a connection are always writable.
    if (m_connection && m_baseTable.isEmpty())
        throw Error(QStringLiteral("the rows of this query cannot be changed"));
    // The value is converted before editBuffer is called, so a value that does not fit does not
    // start an edit.
    const auto converted = coerce(value, m_fields[index].type);
    if (!converted)
        throw Error(QStringLiteral("the value \"%1\" does not fit the field \"%2\"")
                        .arg(value.toString(), m_fields[index].name));
    editBuffer()[index] = *converted;
}

void Recordset::setValue(const QString& name, const Value& value) {
    const int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("no field \"%1\"").arg(name));
    setValue(i, value);
}

void Recordset::savePendingEdit() {
    // If update throws, the caller stops before m_pos changes and the edit stays pending.
    if (m_editMode != adEditNone) update();
}

void Recordset::moveFirst() {
    requireOpen();
    savePendingEdit();
    m_currentDeleted = false;
    m_pos = 0;
}

void Recordset::moveLast() {
    requireOpen();
    savePendingEdit();
    m_currentDeleted = false;
    // An empty view gives 0, which is EOF.
    m_pos = m_view.empty() ? 0 : int(m_view.size()) - 1;
}

void Recordset::moveNext() {
    requireOpen();
    savePendingEdit();
    if (m_currentDeleted) {
        // For example, with view rows [3, 5, 7], deleting at position 1 leaves [3, 7], and
        // position 1 now names row 7.
        m_currentDeleted = false; // the row that followed the deleted one now stands at m_pos
        return;
    }
    if (eof()) throw Error(QStringLiteral("the cursor is already after the last row"));
    ++m_pos;
}

void Recordset::movePrevious() {
    requireOpen();
    savePendingEdit();
    if (m_currentDeleted) {
        m_currentDeleted = false;
        // Continuing that example, the cursor goes to position 0 and row 3. From position 0 it
        // goes to -1, which is BOF.
        --m_pos;
        return;
    }
    if (bof()) throw Error(QStringLiteral("the cursor is already before the first row"));
    --m_pos;
}

Value Recordset::bookmark() const {
    requireOpen();
    if (m_editMode == adEditAdd || !hasCurrentRow()) throw Error(QStringLiteral("there is no current row"));
    // The bookmark is the row index in m_rows plus one, so it does not change when the filter or
    // sort changes, and 0 is never a bookmark.
    return Value(int32_t(rowAt(m_pos) + 1));
}

void Recordset::setBookmark(const Value& bookmark) {
    requireOpen();
    const auto mark = bookmark.toLong();
    const int row = mark ? *mark - 1 : -1;
    // A row that is deleted or hidden by the filter is refused before any pending edit is saved.
    if (row < 0 || row >= int(m_rows.size()) || m_viewPos[row] < 0)
        throw Error(QStringLiteral("the bookmark names no visible row"));
    savePendingEdit();
    m_currentDeleted = false;
    m_pos = m_viewPos[row];
}

void Recordset::setFilter(const QString& criteria) {
    requireOpen();
    savePendingEdit();
    const QString text = criteria.trimmed();
    std::unique_ptr<Criteria> parsed;
    // A text that cannot be read throws before m_filter changes. A blank text removes the filter.
    if (!text.isEmpty()) parsed = std::make_unique<Criteria>(text, m_fields);
    m_filter = std::move(parsed);
    m_filterText = text;
    rebuildView();
    m_pos = 0;
}

// Each comma-separated part is a name with an optional ASC or DESC, for example "Name DESC,
// [Kind]". A name counts as bracketed only when the whole word is. An empty text clears the sort.
// All parts are checked before the pending edit is saved or the sort changes.
void Recordset::setSort(const QString& sort) {
    requireOpen();
    std::vector<std::pair<int, bool>> keys;
    for (const QString& part : sort.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(u' ');
        if (words.isEmpty() || words.size() > 2)
            throw Error(QStringLiteral("sort \"%1\" cannot be read").arg(sort));
        bool descending = false;
        if (words.size() == 2) {
            if (words[1].compare(u"DESC", Qt::CaseInsensitive) == 0)
                descending = true;
            else if (words[1].compare(u"ASC", Qt::CaseInsensitive) != 0)
                throw Error(QStringLiteral("sort \"%1\" cannot be read").arg(sort));
        }
        QString name = words[0];
        if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
        const int f = fieldIndex(name);
        if (f < 0) throw Error(QStringLiteral("sort \"%1\": no field \"%2\"").arg(sort, name));
        keys.emplace_back(f, descending);
    }
    savePendingEdit();
    m_sortKeys = std::move(keys);
    m_sortText = sort;
    rebuildView();
    m_pos = 0;
}

void Recordset::find(const QString& criteria, int skip, int direction) {
    requireOpen();
    // The criteria are read again only when the text changes.
    if (m_findText != criteria || !m_find) {
        m_find = std::make_unique<Criteria>(criteria, m_fields);
        m_findText = criteria;
    }
    savePendingEdit();
    const int n = int(m_view.size());
    // After a delete the cursor already names the following row, so a forward search with skip 0
    // starts there, and a backward search steps back first.
    if (m_currentDeleted) {
        m_currentDeleted = false;
        if (direction == adSearchBackward) --m_pos;
    }
    // For example, at position 2 a forward search with skip 1 starts at 3. A search that finds
    // nothing leaves the cursor at BOF (-1) going backward or at EOF (n) going forward.
    int p = m_pos + (direction == adSearchBackward ? -skip : skip);
    if (direction == adSearchBackward) {
        for (; p >= 0; --p) {
            if (p < n && m_find->matches(m_rows[m_view[p]])) {
                m_pos = p;
                return;
            }
        }
        m_pos = -1;
    } else {
        for (p = std::max(p, 0); p < n; ++p) {
            if (m_find->matches(m_rows[m_view[p]])) {
                m_pos = p;
                return;
            }
        }
        m_pos = n;
    }
}

void Recordset::addNew() {
    requireOpen();
    if (m_connection && m_baseTable.isEmpty())
        throw Error(QStringLiteral("rows cannot be added to this query"));
    savePendingEdit();
    // Remembered so that cancelUpdate can go back to it; the new row starts with every field Null.
    m_posBeforeAdd = m_pos;
    m_edit.assign(m_fields.size(), Value::null());
    m_editMode = adEditAdd;
}

void Recordset::addNew(const QStringList& fieldNames, const QList<Value>& values) {
    // Every name is resolved before addNew, so an unknown name leaves no edit started. A value
    // that fails setValue cancels the new row.
    if (fieldNames.size() != values.size())
        throw Error(QStringLiteral("field names and values differ in number"));
    std::vector<int> indexes;
    for (const QString& name : fieldNames) {
        const int i = fieldIndex(name);
        if (i < 0) throw Error(QStringLiteral("no field \"%1\"").arg(name));
        indexes.push_back(i);
    }
    addNew();
    try {
        for (size_t k = 0; k < indexes.size(); ++k)
            setValue(indexes[k], values[int(k)]);
    } catch (...) {
        cancelUpdate();
        throw;
    }
}

// Returns the first field whose base column is exactly "Guid"; writeUpdate and writeDelete locate
// rows by that field.
int Recordset::keyField() const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].baseColumn == u"Guid") return int(i);
    return -1;
}

void Recordset::writeInsert(const Row& row) {
    // The text is the same for every row added: made once, so the connection reuses its statement.
    if (m_insertSql.isEmpty()) {
        QStringList columns, marks;
        // Every field is written in field order, nulls included, so the values line up with the
        // row. loadRows clears m_insertSql because the fields and table can change.
        for (const FieldInfo& f : m_fields) {
            columns << quoted(f.baseColumn);
            marks << QStringLiteral("?");
        }
        m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoted(m_baseTable), columns.join(u", "), marks.join(u", "));
    }
    m_connection->execute(Query(m_insertSql, QList<Value>(row.begin(), row.end())));
}

// Only changed columns are set, and the WHERE clause requires the key and each changed column to
// still hold its original value. IS makes a null match a null. Changing Price from 10 to 12 binds
// 12, then the key, then 10. A count other than 1 throws Changed, and update then leaves the row
// in memory as it was.
void Recordset::writeUpdate(const Row& original, const Row& changed) {
    QStringList sets, checks;
    QList<Value> setValues, checkValues;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (original[i] == changed[i]) continue;
        sets << quoted(m_fields[i].baseColumn) + QStringLiteral(" = ?");
        setValues << changed[i];
        checks << quoted(m_fields[i].baseColumn) + QStringLiteral(" IS ?");
        checkValues << original[i];
    }
    if (sets.isEmpty()) return;
    const int key = keyField();
    checks.prepend(quoted(m_fields[key].baseColumn) + QStringLiteral(" = ?"));
    checkValues.prepend(original[key]);
    const int changedRows =
        m_connection->execute(Query(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                        .arg(quoted(m_baseTable), sets.join(u", "), checks.join(u" AND ")),
                                    setValues + checkValues));
    if (changedRows != 1)
        throw Error(
            QStringLiteral(
                "the row cannot be located for updating: it was changed or deleted since it was read"),
            ErrorCause::Changed);
}

void Recordset::writeDelete(const Row& row) {
    // The row is located by its key alone.
    const int key = keyField();
    const int changedRows =
        m_connection->execute(Query(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                        .arg(quoted(m_baseTable), quoted(m_fields[key].baseColumn)),
                                    {row[key]}));
    if (changedRows != 1)
        throw Error(QStringLiteral("the row to delete no longer exists"), ErrorCause::Changed);
}

void Recordset::update() {
    requireOpen();
    if (m_editMode == adEditNone) return;
    if (m_editMode == adEditAdd) {
        // The database is written before memory changes, so a refused write keeps the edit
        // pending.
        if (m_connection) writeInsert(m_edit);
        m_rows.push_back(std::move(m_edit));
        m_rowDeleted.push_back(0);
        // An added row goes to the end of the view whatever the filter or sort, until the next
        // rebuildView places it.
        m_view.push_back(int(m_rows.size()) - 1);
        m_viewPos.push_back(int(m_view.size()) - 1);
        m_pos = int(m_view.size()) - 1;
    } else {
        Row& current = m_rows[rowAt(m_pos)];
        if (m_connection) writeUpdate(current, m_edit);
        current = std::move(m_edit);
    }
    m_edit.clear();
    m_editMode = adEditNone;
    m_currentDeleted = false;
}

void Recordset::cancelUpdate() {
    requireOpen();
    // Cancelling an added row returns to the position before addNew; cancelling an edit keeps the
    // current position.
    if (m_editMode == adEditAdd) m_pos = m_posBeforeAdd;
    m_edit.clear();
    m_editMode = adEditNone;
}

void Recordset::deleteCurrent() {
    requireOpen();
    if (m_editMode == adEditAdd) {
        cancelUpdate();
        return;
    }
    // A pending edit of an existing row is discarded, not saved.
    m_edit.clear();
    m_editMode = adEditNone;
    if (!hasCurrentRow()) throw Error(QStringLiteral("there is no current row to delete"));
    const int row = rowAt(m_pos);
    if (m_connection) {
        if (m_baseTable.isEmpty()) throw Error(QStringLiteral("the rows of this query cannot be deleted"));
        writeDelete(m_rows[row]);
    }
    m_rowDeleted[row] = 1;
    m_view.erase(m_view.begin() + m_pos);
    m_viewPos[row] = -1;
    // Each row after the deleted one moves up one view position. m_pos stays the same number and
    // so names the following row.
    for (size_t p = m_pos; p < m_view.size(); ++p)
        m_viewPos[m_view[p]] = int(p);
    m_currentDeleted = true;
}

std::vector<Recordset::Row> Recordset::getRows() {
    requireOpen();
    savePendingEdit();
    std::vector<Row> rows;
    // Rows are copied from the current row to the end. After a delete this starts at the following
    // row, and from BOF it starts at 0. The cursor is then left at EOF.
    int p = m_currentDeleted ? m_pos : std::max(m_pos, 0);
    for (; p < int(m_view.size()); ++p)
        rows.push_back(m_rows[m_view[p]]);
    m_currentDeleted = false;
    m_pos = int(m_view.size());
    return rows;
}

} // namespace ado
