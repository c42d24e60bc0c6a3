#pragma once
// The state and the operations that the five resident table modules share: one
// client-side recordset over the whole table, an open flag, and one field handle per
// column. Each module (MdlTbl_Item, MdlTbl_Person, ...) owns one instance and forwards
// to it; callers use the modules, never this class.
// All member functions are to be called from the main thread only.

#include "data/Cls_AdoRecordSet.h"
#include "platform/ado/Connection.h"
#include "platform/Value.h"

#include <memory>
#include <QStringList>
#include <vector>

class MdlTbl_Resident {
public:
    /// i_rstSql: the module's query; i_rstColumns: the columns opened by exact name, in
    /// order (the accessors pass their position); i_blTreePass: Open runs the tree pass.
    MdlTbl_Resident(const QString& i_rstSql, const QStringList& i_rstColumns, bool i_blTreePass);
    MdlTbl_Resident(const MdlTbl_Resident&) = delete;
    MdlTbl_Resident& operator=(const MdlTbl_Resident&) = delete;

    bool IsOpen() const { return m_open; }
    /// 0 when the recordset is open and every column has its handle; 2 otherwise, the
    /// module then closed. An error of the database reaches the caller, the module closed.
    int Open(ado::ConnectionPtr& i_robCnc);
    /// Always 0.
    int Close();
    int Requery();
    int BuildTreeInfo();
    /// Rows that pass the filter; 0 when closed.
    int32_t RecordNum() const;
    int Search(const QString& i_rstSearch);
    /// Rows that pass the new filter; -1 when closed.
    int32_t SetFilter(const QString& i_rstFilter);
    int MoveFirst();
    int MoveNext();
    int MovePrevious();
    int MoveLast();
    int AddNew();
    int Update();
    int CancelUpdate();
    int Delete();

    // Accessors by column position; 2 when closed, when there is no current row or when
    // the value is refused. A failed read leaves the out-parameter untouched.
    int InqText(int i_inColumn, QString& o_rstValue) const;
    int InqFlag(int i_inColumn, bool& o_rblValue) const;
    int InqTree(int i_inColumn, int32_t& o_rloValue) const;
    /// The caller's value decides the conversion: Empty or Null receives the column's value
    /// in the column's type (0 for Null); any other type receives it converted to that type.
    int InqValue(int i_inColumn, Value& o_rvrValue) const;
    int SetText(int i_inColumn, const QString& i_rstValue);
    int SetFlag(int i_inColumn, bool i_blValue);
    int SetTree(int i_inColumn, int32_t i_loValue);
    int SetValue(int i_inColumn, const Value& i_rvrValue);
    /// Characters (65535 for a memo); 0 when closed.
    int32_t DefinedSize(int i_inColumn) const;

    /// After a unit of work that did not commit: reads the table again, keeps the filter
    /// and the sort, drops what is pending and puts the cursor back on the row it stood on
    /// (the first row when that row is gone). Nothing while closed.
    void Reread();
    /// The connection the modules were last opened on; empty when none is open.
    static ado::ConnectionPtr ModulesConnection();

private:
    int Read(int i_inColumn, Value& io_rvrValue) const;

    ado::Query m_sql;
    QStringList m_columns;
    bool m_treePass;
    std::unique_ptr<Cls_AdoRecordSet> m_recordSet;
    bool m_open = false;
    std::vector<int32_t> m_handles;
};
