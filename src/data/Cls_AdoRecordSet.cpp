/*
 * Wraps one ADO recordset that it opens itself on a caller's connection. Create opens it with the
 * stored cursor settings and records one FieldEntry per column; callers then open field handles by
 * column name and read and write through them. Reads turn Null into a per-field substitute, and
 * writes go through a typed setter chosen by the column's ADO type. In the disconnected mode the
 * recordset is detached from its connection and attached again only around requery, add, update
 * and delete. Cursor settings can change only before Create succeeds, and SetDisconnectMode,
 * Requery and BuildTreeInfo act only after it.
 */
#include "data/Cls_AdoRecordSet.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Misc_Values.h"
#include "data/Mdl_TableInfoCache.h"

namespace {
// The value m_created holds once Create succeeded; SetCursor and InqCursor return 2 while it holds
// it.
constexpr int32_t Created = 2;
// Characters written to a GUID column; a longer text is cut to this length.
constexpr int32_t GuidTextLength = 38;
// Size reported for and cut to in a memo (adLongVarWChar) column, whose own defined size is not
// used.
constexpr int32_t LongTextLength = 65535;
} // namespace

Cls_AdoRecordSet::Cls_AdoRecordSet() = default;

Cls_AdoRecordSet::~Cls_AdoRecordSet() {
    try {
        CloseRecordSet();
    } catch (...) {
        // A destructor never throws; the recordset is released all the same.
    }
    m_created = 0;
}

ado::Recordset& Cls_AdoRecordSet::recordSet() const {
    if (!m_recordSet) throw ado::Error(QStringLiteral("the recordset wrapper holds no recordset"));
    return *m_recordSet;
}

// A location other than server or client is ignored. A type is taken only from an Integer or Long
// Value, so the default empty Value keeps the current type. A type outside
// adOpenForwardOnly..adOpenStatic returns 2, with the location already stored.
int Cls_AdoRecordSet::SetCursor(int32_t i_loLocation, const Value& i_vrType) {
    if (m_created == Created) return 2;
    if (i_loLocation == ado::adUseServer || i_loLocation == ado::adUseClient) m_cursorLocation = i_loLocation;
    if (i_vrType.type() == VarType::Integer || i_vrType.type() == VarType::Long) {
        const int32_t type = i_vrType.type() == VarType::Integer ? i_vrType.asInteger() : i_vrType.asLong();
        if (type < ado::adOpenForwardOnly || type > ado::adOpenStatic) return 2;
        m_cursorType = type;
    }
    return 0;
}

int Cls_AdoRecordSet::InqCursor(int32_t& o_rloLocation, int32_t& o_rloType) const {
    if (m_created == Created) return 2;
    o_rloLocation = m_cursorLocation;
    o_rloType = m_cursorType;
    return 0;
}

int Cls_AdoRecordSet::Create(ado::ConnectionPtr& i_robCnc, const ado::Query& i_rstSql) {
    // An empty SQL text or a connection that is not open is refused before anything is touched, so
    // the previous recordset stays in place.
    if (i_rstSql.sql.isEmpty() || !Mdl_TableInfoCache::IsConnectionOpen(i_robCnc)) return 2;

    // The connection is kept for attach in the disconnected mode. A new Create drops the previous
    // recordset and its field table and goes back to the connected mode.
    m_connection = i_robCnc;
    CloseRecordSet();
    // The old recordset is gone: until this Create succeeds the wrapper is not created,
    // so that no operation reaches a recordset that is no longer there.
    m_created = 0;
    m_fields.clear();
    m_disconnectMode = 0;

    m_recordSet = std::make_shared<ado::Recordset>();
    ado::Recordset& rs = *m_recordSet;
    rs.setActiveConnection(m_connection);
    rs.setSource(i_rstSql);
    rs.setCursorLocation(m_cursorLocation);
    rs.setCursorType(m_cursorType);
    rs.setLockType(m_lockType);
    rs.setProperty(QStringLiteral("IRowsetIdentity"), Value(true));
    rs.open();
    // An open that leaves the recordset closed releases it and returns 2.
    if (rs.state() != ado::adStateOpen) {
        CloseRecordSet();
        return 2;
    }

    bool refused = false;
    m_fields.resize(rs.fieldCount());
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const ado::FieldInfo& field = rs.field(i);
        FieldEntry& entry = m_fields[i];
        entry.fieldIndex = i;
        // InqFieldVarType maps the ADO column type to a Value type and fills the default
        // substitute. A negative result marks a column type the wrapper cannot handle. Any such
        // column makes Create return 2 after every column was recorded, with m_created left at 0.
        entry.varType = Mdl_Ado::InqFieldVarType(field.type, entry.substitute);
        if (entry.varType < 0) {
            entry.substitute = Value::null();
            refused = true;
        }
        // Only nullable columns take a substitute or store Null (see SetFieldSubstituteValue and
        // SetField).
        entry.nullable = (field.attributes & ado::adFldIsNullable) != 0;
        entry.name = field.name;
        // Every handle starts closed until OpenField names its column.
        entry.open = false;
    }
    if (refused) return 2;

    m_created = Created;
    m_editPending = false;
    return 0;
}

// Drops the connection and the filter text as well. The cursor settings stay, so a later Create
// reuses them.
int Cls_AdoRecordSet::Term() {
    CloseRecordSet();
    m_fields.clear();
    m_connection.reset();
    m_filter.clear();
    m_created = 0;
    m_editPending = false;
    return 0;
}

int32_t Cls_AdoRecordSet::DisconnectMode() const {
    return m_created == Created ? m_disconnectMode : 0;
}

// Refused while an added or changed row waits for Update. A server cursor cannot be disconnected:
// any requested mode becomes 0 there, and mode 0 attaches the kept connection again.
int Cls_AdoRecordSet::SetDisconnectMode(int32_t i_loMode) {
    if (m_created != Created || m_editPending) return 2;
    const int32_t mode = m_cursorLocation == ado::adUseClient ? i_loMode : 0;
    recordSet().setActiveConnection(mode != 0 ? nullptr : m_connection);
    m_disconnectMode = mode;
    return 0;
}

// Attaches only when detached, so in the connected mode this does nothing.
void Cls_AdoRecordSet::attach() {
    if (!recordSet().activeConnection()) m_recordSet->setActiveConnection(m_connection);
}

void Cls_AdoRecordSet::detachWhenDisconnected() {
    if (m_disconnectMode != 0) recordSet().setActiveConnection(nullptr);
}

// Clears the sort, requeries and lets Mdl_Ado::BuildTreeInfo run over the rows, then sorts them by
// the "Index" column.
int Cls_AdoRecordSet::BuildTreeInfo() {
    if (m_created != Created) return 2;
    try {
        recordSet().setSort(QString());
        Requery();
        Mdl_Ado::BuildTreeInfo(m_recordSet);
    } catch (...) {
        // A pass the file refused leaves the rows unfiltered and in tree order all the same,
        // for every other user of the recordset.
        m_filter.clear();
        m_recordSet->setFilter(QString());
        m_recordSet->setSort(QStringLiteral("Index"));
        throw;
    }
    m_recordSet->setSort(QStringLiteral("Index"));
    return 0;
}

// Attaches for the requery and detaches again when disconnected, so a disconnected recordset still
// reads fresh rows. A pending edit flag is cleared with it.
int Cls_AdoRecordSet::Requery() {
    if (m_created != Created) return 2;
    attach();
    m_recordSet->requery();
    detachWhenDisconnected();
    // Field handles are positions in the recordset and stay valid across a requery.
    m_editPending = false;
    return 0;
}

// Goes through recordSet(), so it throws ado::Error rather than returning 0 when nothing was
// created.
int32_t Cls_AdoRecordSet::RecordNum() const {
    return recordSet().recordCount();
}

bool Cls_AdoRecordSet::HasRows() const {
    const ado::Recordset& rs = recordSet();
    return !(rs.bof() && rs.eof());
}

// MoveFirst and MoveLast return 2 on an empty result instead of moving.
int Cls_AdoRecordSet::MoveFirst() {
    if (!HasRows()) return 2;
    m_recordSet->moveFirst();
    m_editPending = false;
    return 0;
}

int Cls_AdoRecordSet::MoveLast() {
    if (!HasRows()) return 2;
    m_recordSet->moveLast();
    m_editPending = false;
    return 0;
}

// Stops at the ends rather than leaving the cursor on BOF. From the first row the step back lands
// on BOF, so the code steps forward again and returns 2, and the first row stays current.
int Cls_AdoRecordSet::MovePrevious() {
    ado::Recordset& rs = recordSet();
    if (rs.bof()) return 2;
    rs.movePrevious();
    m_editPending = false;
    if (rs.bof()) {
        rs.moveNext();
        return 2;
    }
    return 0;
}

// Mirrors MovePrevious: from the last row it returns 2 and the last row stays current.
int Cls_AdoRecordSet::MoveNext() {
    ado::Recordset& rs = recordSet();
    if (rs.eof()) return 2;
    rs.moveNext();
    m_editPending = false;
    if (rs.eof()) {
        rs.movePrevious();
        return 2;
    }
    return 0;
}

QString Cls_AdoRecordSet::Sort() const {
    return recordSet().sort();
}

int Cls_AdoRecordSet::SetSort(const QString& i_rstSort) {
    recordSet().setSort(i_rstSort);
    return 0;
}

// Always searches from the first row, whatever row was current. When no row matches, find leaves
// the cursor at EOF and 2 is returned, so there is then no current row.
int Cls_AdoRecordSet::Search(const QString& i_rstSearch) {
    if (!HasRows()) return 2;
    m_recordSet->moveFirst();
    m_recordSet->find(i_rstSearch, 0, ado::adSearchForward);
    return m_recordSet->eof() ? 2 : 0;
}

QString Cls_AdoRecordSet::Filter() const {
    return m_filter;
}

// The text is kept as given, so Filter returns it unchanged. The count is the recordset's count
// after the filter applies.
int32_t Cls_AdoRecordSet::SetFilter(const QString& i_rstFilter) {
    ado::Recordset& rs = recordSet();
    m_filter = i_rstFilter;
    rs.setFilter(i_rstFilter);
    return rs.recordCount();
}

// AddNew leaves the recordset attached; Update or CancelUpdate detaches it again in the
// disconnected mode.
int Cls_AdoRecordSet::AddNew() {
    attach();
    m_recordSet->addNew();
    m_editPending = true;
    return 0;
}

int Cls_AdoRecordSet::Update() {
    attach();
    m_recordSet->update();
    detachWhenDisconnected();
    m_editPending = false;
    return 0;
}

int Cls_AdoRecordSet::CancelUpdate() {
    detachWhenDisconnected();
    m_recordSet->cancelUpdate();
    m_editPending = false;
    return 0;
}

int Cls_AdoRecordSet::Delete() {
    // A deletion reaches the file at once, also in the disconnected mode: a deletion kept
    // only in memory would come back with the next requery.
    attach();
    m_recordSet->deleteCurrent();
    detachWhenDisconnected();
    m_editPending = false;
    return 0;
}

// Linear search by exact name. The handle is the position in m_fields, which equals the column's
// position in the recordset. Opening a column again returns the same handle and may replace its
// substitute.
int32_t Cls_AdoRecordSet::OpenField(const QString& i_rstFieldName, const Value& i_rvrSubstitute) {
    if (i_rstFieldName.isEmpty() || m_fields.empty()) return -1;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        FieldEntry& entry = m_fields[i];
        if (entry.name != i_rstFieldName) continue;
        entry.open = true;
        // On a client cursor, ADO's dynamic Optimize property builds an index on a fixed-length
        // column, which Find and Filter use.
        if (m_cursorLocation == ado::adUseClient &&
            (recordSet().field(entry.fieldIndex).attributes & ado::adFldFixed))
            m_recordSet->setFieldProperty(entry.fieldIndex, QStringLiteral("Optimize"), Value(true));
        // An empty substitute keeps the one set by Create; a substitute given for a non-nullable
        // column is ignored.
        if (!i_rvrSubstitute.isEmpty() && entry.nullable) entry.substitute = i_rvrSubstitute;
        return int32_t(i);
    }
    return -1;
}

// An empty or Null handle resets the substitute of every field to Null. Otherwise the handle must
// be an Integer or Long within range, else 2.
int Cls_AdoRecordSet::CloseField(const Value& i_vrFldHdl) {
    if (i_vrFldHdl.isEmpty() || i_vrFldHdl.isNull()) {
        for (FieldEntry& entry : m_fields) {
            entry.substitute = Value::null();
            entry.open = true;
        }
        return 0;
    }
    if (i_vrFldHdl.type() != VarType::Integer && i_vrFldHdl.type() != VarType::Long) return 2;
    const int32_t handle =
        i_vrFldHdl.type() == VarType::Integer ? i_vrFldHdl.asInteger() : i_vrFldHdl.asLong();
    if (handle < 0 || handle >= int32_t(m_fields.size())) return 2;
    m_fields[handle].substitute = Value::null();
    m_fields[handle].open = true;
    return 0;
}

bool Cls_AdoRecordSet::IsValidOpenHandle(int32_t i_loFldHdl) const {
    return i_loFldHdl >= 0 && i_loFldHdl < int32_t(m_fields.size()) && m_fields[i_loFldHdl].open;
}

// False also when there is no recordset or no current row.
bool Cls_AdoRecordSet::IsFieldValueExist(int32_t i_loFldHdl) const {
    if (!IsValidOpenHandle(i_loFldHdl) || !m_recordSet || !m_recordSet->hasCurrentRow()) return false;
    return !m_recordSet->value(m_fields[i_loFldHdl].fieldIndex).isNull();
}

int32_t Cls_AdoRecordSet::FieldDefinedSize(int32_t i_loFldHdl) const {
    if (!IsValidOpenHandle(i_loFldHdl)) return 0;
    const ado::FieldInfo& field = recordSet().field(m_fields[i_loFldHdl].fieldIndex);
    return field.type == ado::adLongVarWChar ? LongTextLength : field.definedSize;
}

Value Cls_AdoRecordSet::FieldSubstituteValue(int32_t i_loFldHdl) const {
    if (!IsValidOpenHandle(i_loFldHdl)) return Value::null();
    return m_fields[i_loFldHdl].substitute;
}

int Cls_AdoRecordSet::SetFieldSubstituteValue(int32_t i_loFldHdl, const Value& i_vrValue) {
    if (!IsValidOpenHandle(i_loFldHdl)) return 2;
    if (m_fields[i_loFldHdl].nullable) m_fields[i_loFldHdl].substitute = i_vrValue;
    return 0;
}

// The status comes back as a Value, not an int. Null in a nullable column gives "" when the out
// value already holds a String and the substitute otherwise, so the caller's out value chooses the
// form. Null in a non-nullable column is passed through as Null.
Value Cls_AdoRecordSet::InqField(int32_t i_loFldHdl, Value& o_rvrValue) const {
    if (!IsValidOpenHandle(i_loFldHdl) || !recordSet().hasCurrentRow()) return Value(int32_t(2));
    const FieldEntry& entry = m_fields[i_loFldHdl];
    const Value& value = m_recordSet->value(entry.fieldIndex);
    if (value.isNull() && entry.nullable)
        o_rvrValue = o_rvrValue.isString() ? Value(QString()) : entry.substitute;
    else
        o_rvrValue = value;
    return Value(int32_t(0));
}

// Null or "" on a nullable column stores Null through SetFieldNull, and the edit is marked pending
// even when that returns 2. Null on a non-nullable column writes the substitute instead.
int Cls_AdoRecordSet::SetField(int32_t i_loFldHdl, const Value& i_rvrValue) {
    if (!IsValidOpenHandle(i_loFldHdl)) return 2;
    const FieldEntry& entry = m_fields[i_loFldHdl];
    if (entry.nullable &&
        (i_rvrValue.isNull() || (i_rvrValue.isString() && i_rvrValue.asString().isEmpty()))) {
        const int result = SetFieldNull(i_loFldHdl);
        m_editPending = true;
        return result;
    }
    const Value& value = i_rvrValue.isNull() && !entry.nullable ? entry.substitute : i_rvrValue;

    int result = 2;
    const ado::FieldInfo& field = recordSet().field(entry.fieldIndex);
    // The setter is chosen by the column's ADO type, not by the Value's type. A column type not
    // listed returns 2 and writes nothing.
    switch (field.type) {
    case ado::adInteger:
        result = SetFieldLong(i_loFldHdl, value);
        break;
    case ado::adCurrency:
        result = SetFieldCurrency(i_loFldHdl, value);
        break;
    case ado::adDate:
        result = SetFieldDate(i_loFldHdl, value);
        break;
    case ado::adBoolean:
        result = SetFieldBoolean(i_loFldHdl, value);
        break;
    case ado::adGUID:
        result = SetFieldString(i_loFldHdl, value, GuidTextLength);
        break;
    case ado::adVarWChar:
        result = SetFieldString(i_loFldHdl, value, field.definedSize);
        break;
    case ado::adLongVarWChar:
        result = SetFieldString(i_loFldHdl, value, LongTextLength);
        break;
    default:
        break;
    }
    if (result == 0) m_editPending = true;
    return result;
}

int Cls_AdoRecordSet::SetFieldNull(int32_t i_loFldHdl) {
    const int index = m_fields[i_loFldHdl].fieldIndex;
    if (recordSet().field(index).attributes == 0) return 2;
    m_recordSet->setValue(index, Value::null());
    return 0;
}

// Each typed setter takes its own type directly and the other listed types only when the Mdl_Misc
// check says they convert. The check runs before the write, so a refused value leaves the field
// unchanged.
int Cls_AdoRecordSet::SetFieldBoolean(int32_t i_loFldHdl, const Value& i_rvrValue) {
    switch (i_rvrValue.type()) {
    case VarType::Boolean:
        break;
    case VarType::Integer:
    case VarType::Long:
    case VarType::String:
        if (!Mdl_Misc::IsBooleanValue(i_rvrValue)) return 2;
        break;
    default:
        return 2;
    }
    // The check above ensures that toBool yields a value here; the same holds for toLong,
    // toCurrency and toDate below.
    recordSet().setValue(m_fields[i_loFldHdl].fieldIndex, Value(*i_rvrValue.toBool()));
    return 0;
}

int Cls_AdoRecordSet::SetFieldLong(int32_t i_loFldHdl, const Value& i_rvrValue) {
    switch (i_rvrValue.type()) {
    case VarType::Long:
        break;
    case VarType::Integer:
    case VarType::String:
    case VarType::Boolean:
        if (!Mdl_Misc::IsLongValue(i_rvrValue)) return 2;
        break;
    default:
        return 2;
    }
    recordSet().setValue(m_fields[i_loFldHdl].fieldIndex, Value(*i_rvrValue.toLong()));
    return 0;
}

int Cls_AdoRecordSet::SetFieldCurrency(int32_t i_loFldHdl, const Value& i_rvrValue) {
    switch (i_rvrValue.type()) {
    case VarType::Currency:
        break;
    case VarType::Integer:
    case VarType::Long:
    case VarType::String:
        if (!Mdl_Misc::IsCurrencyValue(i_rvrValue)) return 2;
        break;
    default:
        return 2;
    }
    recordSet().setValue(m_fields[i_loFldHdl].fieldIndex, Value(*i_rvrValue.toCurrency()));
    return 0;
}

int Cls_AdoRecordSet::SetFieldDate(int32_t i_loFldHdl, const Value& i_rvrValue) {
    switch (i_rvrValue.type()) {
    case VarType::Date:
        break;
    case VarType::Integer:
    case VarType::Long:
    case VarType::String:
        if (!Mdl_Misc::IsDateValue(i_rvrValue)) return 2;
        break;
    default:
        return 2;
    }
    recordSet().setValue(m_fields[i_loFldHdl].fieldIndex, Value(*i_rvrValue.toDate()));
    return 0;
}

// A value that passes the Boolean check is written as its text; any other non-string value returns
// 2.
int Cls_AdoRecordSet::SetFieldString(int32_t i_loFldHdl, const Value& i_rvrValue, int32_t i_loLimit) {
    QString text;
    if (i_rvrValue.isString())
        text = i_rvrValue.asString();
    else if (Mdl_Misc::IsBooleanValue(i_rvrValue))
        text = i_rvrValue.toString();
    else
        return 2;
    // Cut, not refused: with limit 38, a 40-character text keeps its first 38 characters.
    if (text.size() > i_loLimit) text.truncate(i_loLimit);
    recordSet().setValue(m_fields[i_loFldHdl].fieldIndex, Value(text));
    return 0;
}

// Does nothing without a recordset and closes only an open one. It then releases this wrapper's
// pointer, so callers still holding RecordSet() keep the object alive.
int Cls_AdoRecordSet::CloseRecordSet() {
    if (!m_recordSet) return 0;
    if (m_recordSet->state() == ado::adStateOpen) m_recordSet->close();
    m_recordSet.reset();
    return 0;
}
