#include "data/MdlTbl_Unit.h"

#include "data/MdlTbl_Resident.h"

#include <algorithm>

namespace {

/// The open units, the innermost last.
std::vector<MdlTbl_Unit*>& openUnits() {
    static std::vector<MdlTbl_Unit*> s_units;
    return s_units;
}

} // namespace

MdlTbl_Unit::MdlTbl_Unit() {
    Begin(MdlTbl_Resident::ModulesConnection());
}

MdlTbl_Unit::MdlTbl_Unit(const ado::ConnectionPtr& i_robCnc) {
    Begin(i_robCnc);
}

void MdlTbl_Unit::Begin(const ado::ConnectionPtr& i_robCnc) {
    if (!i_robCnc || i_robCnc->state() != ado::adStateOpen)
        throw ado::Error(QStringLiteral("the database connection is not open"));
    m_connection = i_robCnc;
    m_transaction.emplace(*m_connection);
    openUnits().push_back(this);
}

MdlTbl_Unit::~MdlTbl_Unit() {
    auto& units = openUnits();
    units.erase(std::remove(units.begin(), units.end(), this), units.end());
    if (m_committed) return;
    // The file first, the unit still open so that its locks hold while memory is read
    // again; then the unit ends (the transaction's destructor releases it).
    try {
        m_transaction->rollback();
    } catch (...) {
        // SQLite may already have rolled the whole transaction back (a full disk, an I/O
        // error); the file is then as it was, and memory is read again all the same.
    }
    RestoreMemory();
    m_transaction.reset();
}

void MdlTbl_Unit::RestoreMemory() noexcept {
    for (MdlTbl_Resident* module : m_touched) {
        try {
            module->Reread();
        } catch (...) {
            // Nothing more can be done here; the module's next re-read brings it back.
        }
    }
    for (auto it = m_restores.rbegin(); it != m_restores.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            // A restore is the caller's own; one that fails does not stop the others.
        }
    }
}

void MdlTbl_Unit::Commit() {
    if (m_committed) return;
    m_transaction->commit();
    m_committed = true;
    m_transaction.reset();
    // Joined to an outer unit, what this one wrote is undone when that one is.
    auto& units = openUnits();
    units.erase(std::remove(units.begin(), units.end(), this), units.end());
    if (!units.empty()) {
        MdlTbl_Unit& outer = *units.back();
        for (MdlTbl_Resident* module : m_touched)
            if (std::find(outer.m_touched.begin(), outer.m_touched.end(), module) == outer.m_touched.end())
                outer.m_touched.push_back(module);
        for (auto& restore : m_restores)
            outer.m_restores.push_back(std::move(restore));
    }
    m_touched.clear();
    m_restores.clear();
}

bool MdlTbl_Unit::IsActive() {
    return !openUnits().empty();
}

void MdlTbl_Unit::AtRollback(std::function<void()> i_obRestore) {
    if (openUnits().empty() || !i_obRestore) return;
    openUnits().back()->m_restores.push_back(std::move(i_obRestore));
}

void MdlTbl_Unit::Touch(MdlTbl_Resident& i_rModule) {
    if (openUnits().empty()) return;
    auto& touched = openUnits().back()->m_touched;
    if (std::find(touched.begin(), touched.end(), &i_rModule) == touched.end()) touched.push_back(&i_rModule);
}
