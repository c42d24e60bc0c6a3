#pragma once
// A unit of work over the resident table modules and every other write on their
// connection: the rows written between its start and Commit reach the file together or
// not at all. A unit begun while another is open joins it (a savepoint inside the outer
// one), so the outermost unit decides what reaches the file.
//
// A unit that ends without Commit (an error thrown through its scope, or a return before
// Commit) puts the file back as it was at its start, and every resident module that wrote
// inside it reads its table again, so that memory matches the file: the module's filter
// and sort stay, its cursor goes back on the row it stood on (the first row when that row
// is gone), a pending new row or edit is dropped. Memory that only the caller holds (a
// window's list, a model's totals) is put back by what the caller gives AtRollback.
//
//     MdlTbl_Unit unit;
//     ... MdlTbl_Person::Update(); MdlTbl_NaturalPerson::Update(); ...
//     unit.Commit();
//
// The destructor never throws. All member functions are to be called from the main
// thread only.

#include "platform/ado/Connection.h"

#include <functional>
#include <optional>
#include <vector>

class MdlTbl_Resident;

class MdlTbl_Unit {
public:
    /// Begins on the connection the resident modules are open on; throws ado::Error when
    /// none is open or the file refuses.
    MdlTbl_Unit();
    /// Begins on that connection; throws ado::Error when it is not open or the file refuses.
    explicit MdlTbl_Unit(const ado::ConnectionPtr& i_robCnc);
    ~MdlTbl_Unit();
    MdlTbl_Unit(const MdlTbl_Unit&) = delete;
    MdlTbl_Unit& operator=(const MdlTbl_Unit&) = delete;

    /// Makes the unit's writes part of the file, or of the outer unit it joined. Throws
    /// ado::Error when the file refuses; the unit is then rolled back when it ends.
    void Commit();

    /// True while a unit is open.
    static bool IsActive();
    /// Runs i_obRestore when the innermost open unit, or an outer unit it joined, ends
    /// without Commit; dropped when the outermost unit commits. Without an open unit it
    /// is dropped at once. A restore that throws is ignored.
    static void AtRollback(std::function<void()> i_obRestore);
    /// Called by a resident module before it starts or writes a row: the module reads its
    /// table again when the open unit ends without Commit (which also drops a row left
    /// pending by the error).
    static void Touch(MdlTbl_Resident& i_rModule);

private:
    void Begin(const ado::ConnectionPtr& i_robCnc);
    void RestoreMemory() noexcept;

    ado::ConnectionPtr m_connection;
    std::optional<ado::Connection::Transaction> m_transaction;
    std::vector<MdlTbl_Resident*> m_touched;
    std::vector<std::function<void()>> m_restores;
    bool m_committed = false;
};
