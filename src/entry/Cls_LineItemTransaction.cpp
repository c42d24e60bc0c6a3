#include "entry/Cls_LineItemTransaction.h"

#include "data/Mdl_LastRefusal.h"
#include "data/MdlTbl_LineItem.h"
#include "platform/ado/Ado.h"

namespace {

// A name of its own, so that the unit nests inside the connection's transactions.
const QString kName = QStringLiteral("\"km_line_items\"");

} // namespace

Cls_LineItemTransaction::Cls_LineItemTransaction() {
    try {
        m_active = MdlTbl_LineItem::Execute(ado::Query(QStringLiteral("SAVEPOINT ") + kName)) == 0;
    } catch (const ado::Error&) {
        Mdl_LastRefusal::Note();
        m_active = false;
    }
}

Cls_LineItemTransaction::~Cls_LineItemTransaction() {
    RollBack();
}

int Cls_LineItemTransaction::Commit() {
    if (!m_active) return 2;
    try {
        MdlTbl_LineItem::Execute(ado::Query(QStringLiteral("RELEASE ") + kName));
    } catch (const ado::Error&) {
        Mdl_LastRefusal::Note();
        RollBack();
        return 2;
    }
    m_active = false;
    return 0;
}

void Cls_LineItemTransaction::RollBack() {
    if (!m_active) return;
    m_active = false;
    try {
        MdlTbl_LineItem::Execute(ado::Query(QStringLiteral("ROLLBACK TO ") + kName));
        MdlTbl_LineItem::Execute(ado::Query(QStringLiteral("RELEASE ") + kName));
    } catch (const ado::Error&) {
        // The connection is broken: SQLite drops what was not committed.
    }
}
