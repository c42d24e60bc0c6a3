#include "data/MdlTbl_Resident.h"

#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Unit.h"

namespace {
std::weak_ptr<ado::Connection>& modulesConnection() {
    static std::weak_ptr<ado::Connection> s_connection;
    return s_connection;
}
} // namespace

MdlTbl_Resident::MdlTbl_Resident(const QString& i_rstSql, const QStringList& i_rstColumns, bool i_blTreePass)
    : m_sql(i_rstSql), m_columns(i_rstColumns), m_treePass(i_blTreePass) {
}

int MdlTbl_Resident::Open(ado::ConnectionPtr& i_robCnc) {
    m_open = false;
    if (!Mdl_TableInfoCache::IsConnectionOpen(i_robCnc)) return 2;
    Close();
    m_recordSet = std::make_unique<Cls_AdoRecordSet>();
    try {
        if (m_recordSet->SetCursor(ado::adUseClient, Value(int32_t(ado::adOpenStatic))) != 0 ||
            m_recordSet->Create(i_robCnc, m_sql) != 0) {
            Close();
            return 2;
        }
        m_open = true;
        m_handles.assign(m_columns.size(), -1);
        // Every column is tried, so that one missing column does not hide another.
        for (int i = 0; i < m_columns.size(); ++i) {
            m_handles[i] = m_recordSet->OpenField(m_columns[i]);
            if (m_handles[i] == -1) m_open = false;
        }
        if (!m_open) {
            Close();
            return 2;
        }
        modulesConnection() = i_robCnc;
        // The pass's status does not change the result. When the database refuses its writes
        // the module closes before the error goes on, rather than stay open on the filter of
        // a half-done pass.
        if (m_treePass) m_recordSet->BuildTreeInfo();
    } catch (...) {
        Close();
        throw;
    }
    return 0;
}

int MdlTbl_Resident::Close() {
    if (m_recordSet) {
        m_recordSet->Term();
        m_recordSet.reset();
    }
    m_open = false;
    m_handles.clear();
    return 0;
}

int MdlTbl_Resident::Requery() {
    if (!m_open) return 2;
    m_recordSet->Requery();
    return 0;
}

int MdlTbl_Resident::BuildTreeInfo() {
    if (!m_open) return 2;
    MdlTbl_Unit::Touch(*this);
    // The wrapper's pass re-reads the table itself before it numbers the rows.
    return m_recordSet->BuildTreeInfo();
}

int32_t MdlTbl_Resident::RecordNum() const {
    return m_open ? m_recordSet->RecordNum() : 0;
}

int MdlTbl_Resident::Search(const QString& i_rstSearch) {
    return m_open ? m_recordSet->Search(i_rstSearch) : 2;
}

int32_t MdlTbl_Resident::SetFilter(const QString& i_rstFilter) {
    return m_open ? m_recordSet->SetFilter(i_rstFilter) : -1;
}

int MdlTbl_Resident::MoveFirst() {
    return m_open ? m_recordSet->MoveFirst() : 2;
}
int MdlTbl_Resident::MoveNext() {
    return m_open ? m_recordSet->MoveNext() : 2;
}
int MdlTbl_Resident::MovePrevious() {
    return m_open ? m_recordSet->MovePrevious() : 2;
}
int MdlTbl_Resident::MoveLast() {
    return m_open ? m_recordSet->MoveLast() : 2;
}
int MdlTbl_Resident::AddNew() {
    if (!m_open) return 2;
    MdlTbl_Unit::Touch(*this);
    return m_recordSet->AddNew();
}
int MdlTbl_Resident::Update() {
    if (!m_open) return 2;
    MdlTbl_Unit::Touch(*this);
    return m_recordSet->Update();
}
int MdlTbl_Resident::CancelUpdate() {
    return m_open ? m_recordSet->CancelUpdate() : 2;
}
int MdlTbl_Resident::Delete() {
    if (!m_open) return 2;
    MdlTbl_Unit::Touch(*this);
    return m_recordSet->Delete();
}

void MdlTbl_Resident::Reread() {
    if (!m_open) return;
    // What is pending goes first, so that the cursor stands on a row of the file again (a
    // new row gives the place back to the row current before it); should the read below be
    // refused too, memory then still holds nothing the file does not.
    m_recordSet->CancelUpdate();
    QString guid;
    bool onRow = false;
    try {
        onRow = InqText(0, guid) == 0 && !guid.isEmpty();
    } catch (const ado::Error&) {
        // No current row with a key: there is no row to go back to.
    }
    m_recordSet->Requery();
    if (onRow && m_recordSet->Search(QStringLiteral("Guid = ") + guid) != 0) m_recordSet->MoveFirst();
}

ado::ConnectionPtr MdlTbl_Resident::ModulesConnection() {
    return modulesConnection().lock();
}

int MdlTbl_Resident::Read(int i_inColumn, Value& io_rvrValue) const {
    if (!m_open) return 2;
    return m_recordSet->InqField(m_handles[i_inColumn], io_rvrValue).toLong().value_or(2) == 0 ? 0 : 2;
}

int MdlTbl_Resident::InqText(int i_inColumn, QString& o_rstValue) const {
    Value value{QString()};
    if (Read(i_inColumn, value) != 0) return 2;
    if (value.isString()) {
        o_rstValue = value.asString();
        return 0;
    }
    const auto text = value.convertedTo(VarType::String);
    if (!text) throw ado::Error(QStringLiteral("invalid use of Null in \"%1\"").arg(m_columns[i_inColumn]));
    o_rstValue = text->asString();
    return 0;
}

int MdlTbl_Resident::InqFlag(int i_inColumn, bool& o_rblValue) const {
    Value value{false};
    if (Read(i_inColumn, value) != 0) return 2;
    // Only a row just begun with AddNew holds Null in a flag; a Boolean cannot take it.
    const auto flag = value.toBool();
    if (!flag) throw ado::Error(QStringLiteral("invalid use of Null in \"%1\"").arg(m_columns[i_inColumn]));
    o_rblValue = *flag;
    return 0;
}

int MdlTbl_Resident::InqTree(int i_inColumn, int32_t& o_rloValue) const {
    Value value{int32_t(0)};
    if (Read(i_inColumn, value) != 0) return 2;
    const auto number = value.toLong();
    if (!number) throw ado::Error(QStringLiteral("invalid use of Null in \"%1\"").arg(m_columns[i_inColumn]));
    o_rloValue = *number;
    return 0;
}

int MdlTbl_Resident::InqValue(int i_inColumn, Value& o_rvrValue) const {
    Value value = o_rvrValue;
    if (Read(i_inColumn, value) != 0) return 2;
    if (o_rvrValue.isEmpty() || o_rvrValue.isNull()) {
        o_rvrValue = value;
        return 0;
    }
    const auto converted = value.convertedTo(o_rvrValue.type());
    if (!converted)
        throw ado::Error(QStringLiteral("the value of \"%1\" does not convert to the caller's type")
                             .arg(m_columns[i_inColumn]));
    o_rvrValue = *converted;
    return 0;
}

int MdlTbl_Resident::SetText(int i_inColumn, const QString& i_rstValue) {
    if (!m_open) return 2;
    MdlTbl_Unit::Touch(*this);
    return m_recordSet->SetField(m_handles[i_inColumn], Value(i_rstValue));
}

int MdlTbl_Resident::SetFlag(int i_inColumn, bool i_blValue) {
    if (!m_open) return 2;
    MdlTbl_Unit::Touch(*this);
    return m_recordSet->SetField(m_handles[i_inColumn], Value(i_blValue));
}

int MdlTbl_Resident::SetTree(int i_inColumn, int32_t i_loValue) {
    if (!m_open) return 2;
    MdlTbl_Unit::Touch(*this);
    return m_recordSet->SetField(m_handles[i_inColumn], Value(i_loValue));
}

int MdlTbl_Resident::SetValue(int i_inColumn, const Value& i_rvrValue) {
    if (!m_open) return 2;
    MdlTbl_Unit::Touch(*this);
    return m_recordSet->SetField(m_handles[i_inColumn], i_rvrValue);
}

int32_t MdlTbl_Resident::DefinedSize(int i_inColumn) const {
    return m_open ? m_recordSet->FieldDefinedSize(m_handles[i_inColumn]) : 0;
}
