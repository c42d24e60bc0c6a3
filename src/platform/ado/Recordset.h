#pragma once
// A client-side recordset: every row of its query held in memory, with a filter,
// a sort, forward find and bookmarks evaluated there. Rows of a query over one
// table can be added, changed and deleted; each change is written to the file at
// once, optimistically (a row changed or deleted behind our back is an error).
// A recordset without a connection holds rows built in memory from appended fields.
// All member functions are to be called from the main thread only.

#include "platform/ado/Ado.h"
#include "platform/ado/Connection.h"

#include <memory>
#include <QStringList>
#include <vector>

namespace ado {

class Criteria;

struct FieldInfo {
    QString name;
    DataType type = adVarWChar;
    int definedSize = 0; ///< characters for text columns, bytes for the others
    int attributes = 0;  ///< FieldAttribute bits
    QString baseColumn;  ///< the table column it comes from; empty for an expression
};

class Recordset {
public:
    using Row = std::vector<Value>;

    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // --- settings taken before open() ---
    void setActiveConnection(ConnectionPtr connection) { m_connection = std::move(connection); }
    ConnectionPtr activeConnection() const { return m_connection; }
    void setSource(Query source) { m_source = std::move(source); }
    const Query& source() const { return m_source; }
    void setCursorLocation(int location) { m_cursorLocation = location; }
    int cursorLocation() const { return m_cursorLocation; }
    void setCursorType(int type) { m_cursorType = type; }
    int cursorType() const { return m_cursorType; }
    void setLockType(int type) { m_lockType = type; }
    int lockType() const { return m_lockType; }
    /// Dynamic provider properties ("IRowsetIdentity", "Optimize") are accepted and have no effect.
    void setProperty(const QString&, const Value&) {}
    /// Dynamic field properties ("Optimize") likewise: accepted, no effect.
    void setFieldProperty(int, const QString&, const Value&) {}
    /// Defines a field of a recordset built in memory (before open() without a connection).
    void appendField(const QString& name, DataType type, int definedSize = 0, int attributes = 0);

    /// Runs the source on the connection, or opens the appended fields empty when there
    /// is no connection. Throws Error when the query is refused.
    void open();
    void close();
    int state() const { return m_open ? adStateOpen : adStateClosed; }
    /// Reads the rows again; the filter and the sort stay in force; the first row becomes current.
    void requery();

    // --- fields ---
    int fieldCount() const { return int(m_fields.size()); }
    const FieldInfo& field(int index) const { return m_fields.at(index); }
    /// Position of the field of that exact name (case-sensitive), or -1.
    int fieldIndex(const QString& name) const;
    /// Value of a field in the current row (the pending edit when one is open).
    /// Throws Error when there is no current row.
    const Value& value(int index) const;
    const Value& value(const QString& name) const;
    /// Writes a field of the current row (or of the row that addNew() started), converted
    /// to the field's type; throws Error when the value does not convert.
    void setValue(int index, const Value& value);
    void setValue(const QString& name, const Value& value);

    // --- position ---
    bool bof() const;
    bool eof() const;
    bool hasCurrentRow() const;
    /// Rows that pass the filter.
    int recordCount() const;
    /// Moves save a pending edit first, as the original access layer did.
    void moveFirst();
    void moveLast();
    void moveNext();     ///< throws Error when already after the last row
    void movePrevious(); ///< throws Error when already before the first row
    /// Stable key of the current row (a Long from 1 in the order rows were read or added),
    /// usable with setBookmark() while the recordset is open.
    Value bookmark() const;
    void setBookmark(const Value& bookmark);
    /// Position of the current row in the visible rows, 0-based; -1 before the first, recordCount() after the
    /// last.
    int absolutePosition() const { return m_pos; }

    // --- filter, sort, find ---
    /// Criteria such as "ParentGuid = {…} AND Level < 2"; "" removes the filter.
    /// Throws Error for a text it cannot read. The first passing row becomes current.
    void setFilter(const QString& criteria);
    QString filter() const { return m_filterText; }
    /// "Index" or "Code DESC, Name"; Null sorts first. "" restores the query's order.
    void setSort(const QString& sort);
    QString sort() const { return m_sortText; }
    /// Finds forward (or backward) from the current row, after skipping `skip` rows, the first
    /// row that matches; none leaves the cursor after the last row (before the first backward).
    void find(const QString& criteria, int skip = 0, int direction = adSearchForward);

    // --- editing ---
    void addNew();
    /// Adds a row with the named fields set at once (the others Null); it is pending until update().
    void addNew(const QStringList& fieldNames, const QList<Value>& values);
    /// Writes the pending new or changed row (to the file when the recordset has a table).
    void update();
    void cancelUpdate();
    /// Deletes the current row. The cursor stays on its place with no current row until moved:
    /// moveNext() goes on to the row that followed it.
    void deleteCurrent();
    int editMode() const { return m_editMode; }

    /// Every visible row from the current one to the last; leaves the cursor after the last row.
    std::vector<Row> getRows();

private:
    void requireOpen() const;
    void loadRows();
    void rebuildView();
    void placeViewIndex();
    void savePendingEdit();
    int rowAt(int pos) const { return m_view[pos]; }
    Row& editBuffer();
    void writeInsert(const Row& row);
    void writeUpdate(const Row& original, const Row& changed);
    void writeDelete(const Row& row);
    int keyField() const;

    ConnectionPtr m_connection;
    Query m_source;
    int m_cursorLocation = adUseServer;
    int m_cursorType = adOpenForwardOnly;
    int m_lockType = adLockReadOnly;
    bool m_open = false;

    std::vector<FieldInfo> m_fields;
    std::vector<Row> m_rows;        // every row ever read or added; bookmarks index it
    std::vector<char> m_rowDeleted; // parallel to m_rows
    std::vector<int> m_view;        // rows passing the filter, in sort order
    std::vector<int> m_viewPos;     // per row: its index in m_view, or -1
    QString m_baseTable;            // the table rows are written to; empty when read-only
    QString m_insertSql;            // the INSERT of added rows, made at the first one

    QString m_filterText;
    std::unique_ptr<Criteria> m_filter;
    QString m_sortText;
    std::vector<std::pair<int, bool>> m_sortKeys; // field, descending

    int m_pos = -1;                // index into m_view; -1 BOF, m_view.size() EOF
    bool m_currentDeleted = false; // the row at m_pos was deleted; the cursor sits between rows
    int m_editMode = adEditNone;
    Row m_edit; // the pending row
    int m_posBeforeAdd = -1;
    QString m_findText; // the last find criteria, read once
    std::unique_ptr<Criteria> m_find;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace ado
