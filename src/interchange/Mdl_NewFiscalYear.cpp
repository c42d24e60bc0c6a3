/*
 * Builds the database for a new fiscal year. CreateNewYear opens the work database,
 * FillWorkDatabase fills it, and then the work file is either swapped in or removed.
 * FillWorkDatabase runs fillAccounts, fillItems and fillMembers in that order within one
 * transaction on the work connection. Each helper opens a work/open table pair through openTable
 * and either copies the open rows or writes a single fresh row. Source rows are read from
 * Mdl_Main::Connection(). One static reason text is shared by all of this code. It is cleared on
 * entry to the two public builders and overwritten by noteFault or by refusals from the swap.
 */
#include "interchange/Mdl_NewFiscalYear.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_AdoManager.h"
#include "data/Mdl_FailureText.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/ScopedRecordSet.h"
#include "interchange/Mdl_ImportExport.h"
#include "platform/ado/Recordset.h"

#include <vector>

namespace Mdl_NewFiscalYear {

namespace {

// Why the last build stopped, in the user's words; empty when nothing was caught.
QString& lastFaultReason() {
    // Shared by every function here; LastFaultReason returns it.
    static QString text;
    return text;
}

// Overwrites the text, so the last exception caught is the one reported.
void noteFault(const std::exception& i_rException) {
    lastFaultReason() = Mdl_FailureText::FailureReason(i_rException);
}

// The table of the work database and the same table of the open database.
bool openTable(const QString& i_rstTable, ado::ConnectionPtr& i_robWorkCnc, ado::RecordsetPtr& o_robWork,
               ado::RecordsetPtr& o_robOpen) {
    // `&&` short-circuits: when the work table fails to open, the open database's table is not
    // tried. An exception is recorded and turned into false.
    try {
        return Mdl_Ado::OpenRecordSet(o_robWork, i_robWorkCnc, ado::Query(i_rstTable), false) == 0 &&
               Mdl_Ado::OpenClientRecordSet(o_robOpen, Mdl_Main::Connection(), ado::Query(i_rstTable),
                                            false) == 0;
    } catch (const std::exception& e) {
        noteFault(e);
        return false;
    }
}

// Part of the formula the two balance queries share: the income sum replaces the amount,
// the expenditure sum is taken off it; a sum over no amounts is Null and changes nothing.
void applySums(const Value& i_vrIncome, const Value& i_vrExpenditure, Currency& io_rcyAmount) {
    // Example: income 5000 and expenditure 1200 give 5000, then 3800. With a Null income and an
    // expenditure of 1200, an amount of 0 becomes -1200. `value()` throws std::bad_optional_access
    // on a non-currency sum, and the callers' catch blocks take it.
    if (!i_vrIncome.isNull()) io_rcyAmount = i_vrIncome.toCurrency().value();
    if (!i_vrExpenditure.isNull()) io_rcyAmount -= i_vrExpenditure.toCurrency().value();
}

// Types both sum columns as adCurrency, so applySums can read them with toCurrency.
ado::Query sumsQuery(const QString& i_rstSql, QList<Value> i_vrParams = {}) {
    ado::Query query(i_rstSql, std::move(i_vrParams));
    query.type(QStringLiteral("IncomeSum"), ado::adCurrency)
        .type(QStringLiteral("ExpenditureSum"), ado::adCurrency);
    return query;
}

// Without takeover, writes one cash book with a new key, a default Currency balance and the start
// date. With takeover, copies every account and then adds each account's balance change.
Fault fillAccounts(ado::ConnectionPtr& i_robWorkCnc, const DateTime& i_dtStartDate, bool i_blTakeOver) {
    ScopedRecordSet work, open;
    if (!openTable(QStringLiteral("AccountTable"), i_robWorkCnc, work, open)) return Fault::AccountOpen;
    try {
        if (!i_blTakeOver) {
            work->addNew({QStringLiteral("Guid"), QStringLiteral("Name"), QStringLiteral("BankFlag"),
                          QStringLiteral("StartDate"), QStringLiteral("Balance"), QStringLiteral("Note")},
                         {Value(Mdl_Guid::NewGuid()), Value(u"現金"), Value(false), Value(i_dtStartDate),
                          Value(Currency()), Value::null()});
            work->update();
            return Fault::None;
        }
        // The rows are copied first, so the loop below edits only the work table and the open
        // database is only read.
        if (Mdl_AdoManager::CopyRecords(open, work) != 0) return Fault::AccountCopy;
        QHash<QString, Currency> changes;
        // Accounts without line items are absent from the hash and get a default Currency change
        // through the fallback below.
        if (InqBalanceChanges(changes) != 0) return Fault::AccountCopy;
        if (work->recordCount() <= 0) return Fault::None;
        work->moveFirst();
        while (!work->eof()) {
            // A Null or non-currency balance gives an empty optional, which stops the copy with
            // AccountCopy.
            const std::optional<Currency> balance = work->value(QStringLiteral("Balance")).toCurrency();
            if (!balance) return Fault::AccountCopy;
            const Currency change = changes.value(work->value(QStringLiteral("Guid")).toString(), Currency());
            // Checked: a sum beyond the amount range fails here, never wraps.
            work->setValue(QStringLiteral("Balance"), Value(*balance + change));
            work->setValue(QStringLiteral("StartDate"), Value(i_dtStartDate));
            work->moveNext(); // saves the row
        }
    } catch (const std::exception& e) {
        noteFault(e);
        return Fault::AccountCopy;
    }
    return Fault::None;
}

// With takeover, copies ItemTable unchanged. Otherwise, writes only the root item, with the zero
// GUID as parent and OrdinaryFlag true.
Fault fillItems(ado::ConnectionPtr& i_robWorkCnc, bool i_blTakeOver) {
    ScopedRecordSet work, open;
    if (!openTable(QStringLiteral("ItemTable"), i_robWorkCnc, work, open)) return Fault::ItemOpen;
    try {
        if (i_blTakeOver) return Mdl_AdoManager::CopyRecords(open, work) == 0 ? Fault::None : Fault::ItemCopy;
        work->addNew({QStringLiteral("Guid"), QStringLiteral("ParentGuid"), QStringLiteral("Name"),
                      QStringLiteral("InsideFlag"), QStringLiteral("OrdinaryFlag"), QStringLiteral("PayFlag"),
                      QStringLiteral("RecordableFlag"), QStringLiteral("OpponentFlag"),
                      QStringLiteral("MonthlyFlag")},
                     {Value(Mdl_Guid::NewGuid()), Value(Mdl_Guid::ZeroGuid()), Value(u"科目"), Value(false),
                      Value(true), Value(false), Value(false), Value(false), Value(false)});
        work->update();
    } catch (const std::exception& e) {
        noteFault(e);
        return Fault::ItemCopy;
    }
    return Fault::None;
}

Fault fillMembers(ado::ConnectionPtr& i_robWorkCnc, const QString& i_rstName, bool i_blTakeOver) {
    ScopedRecordSet workPerson, openPerson, workNatural, openNatural;
    // Both pairs are opened before anything is written, and a failure on either gives MemberOpen.
    if (!openTable(QStringLiteral("PersonTable"), i_robWorkCnc, workPerson, openPerson) ||
        !openTable(QStringLiteral("NaturalPersonTable"), i_robWorkCnc, workNatural, openNatural))
        return Fault::MemberOpen;
    try {
        if (i_blTakeOver) {
            if (Mdl_AdoManager::CopyRecords(openPerson, workPerson) != 0) return Fault::MemberCopy;
        } else {
            workPerson->addNew(
                {QStringLiteral("Guid"), QStringLiteral("ParentGuid"), QStringLiteral("NaturalFlag")},
                {Value(Mdl_Guid::NewGuid()), Value(Mdl_Guid::ZeroGuid()), Value(false)});
            workPerson->update();
        }
    } catch (const std::exception& e) {
        noteFault(e);
        return Fault::MemberCopy;
    }
    // Natural persons are copied only with takeover. Without it, no NaturalPersonTable row is
    // written.
    try {
        if (i_blTakeOver && Mdl_AdoManager::CopyRecords(openNatural, workNatural) != 0)
            return Fault::NaturalPersonCopy;
    } catch (const std::exception& e) {
        noteFault(e);
        return Fault::NaturalPersonCopy;
    }
    try {
        // The congregation's name goes to the first root found; the others keep theirs.
        if (workPerson->recordCount() <= 0) return Fault::None;
        workPerson->moveFirst();
        // The search starts from the first row. An eof result means no root exists, and the name
        // is not set.
        workPerson->find(QStringLiteral("ParentGuid = ") + Mdl_Guid::ZeroGuid());
        if (workPerson->eof()) return Fault::None;
        const int nameField = workPerson->fieldIndex(QStringLiteral("Name"));
        // A missing Name field, or a size of 0, means no cut. Example: a defined size of 255 keeps
        // the first 255 characters of a 300-character name.
        const int size = nameField >= 0 ? workPerson->field(nameField).definedSize : 0;
        workPerson->setValue(QStringLiteral("Name"), Value(size > 0 ? i_rstName.left(size) : i_rstName));
        workPerson->update();
    } catch (const std::exception& e) {
        noteFault(e);
        return Fault::MemberCopy;
    }
    return Fault::None;
}

} // namespace

// Works on a copy of the amount, so io_rcyAmount changes only after both sums have been applied
// without an exception.
int InqBalanceChange(const QString& i_rstAccountGuid, Currency& io_rcyAmount) {
    if (!Mdl_Guid::IsGuid(i_rstAccountGuid) || Mdl_Guid::IsZeroGuid(Value(i_rstAccountGuid))) return 2;
    ScopedRecordSet sums;
    if (Mdl_Ado::OpenClientRecordSet(
            sums, Mdl_Main::Connection(),
            sumsQuery(QStringLiteral("SELECT SUM(\"Income\") AS \"IncomeSum\", "
                                     "SUM(\"Expenditure\") AS \"ExpenditureSum\" "
                                     "FROM \"LineItemTable\" WHERE \"AccountGuid\" = ?"),
                      {Value(i_rstAccountGuid)}),
            true) != 0)
        return 2;
    try {
        // An empty result returns 2 and leaves the amount as it was.
        if (sums->recordCount() <= 0) return 2;
        sums->moveFirst();
        Currency amount = io_rcyAmount;
        applySums(sums->value(QStringLiteral("IncomeSum")), sums->value(QStringLiteral("ExpenditureSum")),
                  amount);
        io_rcyAmount = amount;
    } catch (const std::exception&) {
        return 2;
    }
    return 0;
}

// The map is cleared first, so a failure to open the query also returns 2 with an empty map.
int InqBalanceChanges(QHash<QString, Currency>& o_rBalanceChanges) {
    o_rBalanceChanges.clear();
    ScopedRecordSet sums;
    if (Mdl_Ado::OpenClientRecordSet(
            sums, Mdl_Main::Connection(),
            sumsQuery(QStringLiteral("SELECT \"AccountGuid\", SUM(\"Income\") AS \"IncomeSum\", "
                                     "SUM(\"Expenditure\") AS \"ExpenditureSum\" "
                                     "FROM \"LineItemTable\" WHERE \"AccountGuid\" IS NOT NULL "
                                     "GROUP BY \"AccountGuid\"")),
            true) != 0)
        return 2;
    try {
        // No line items at all returns 0 with an empty map.
        if (sums->recordCount() <= 0) return 0;
        sums->moveFirst();
        for (; !sums->eof(); sums->moveNext()) {
            // Each account starts from a default Currency, so its change is the income sum minus
            // the expenditure sum.
            Currency amount;
            applySums(sums->value(QStringLiteral("IncomeSum")), sums->value(QStringLiteral("ExpenditureSum")),
                      amount);
            o_rBalanceChanges.insert(sums->value(QStringLiteral("AccountGuid")).toString(), amount);
        }
    } catch (const std::exception& e) {
        noteFault(e);
        // Entries added before the exception are dropped, so a failure never returns a partial
        // map.
        o_rBalanceChanges.clear();
        return 2;
    }
    return 0;
}

QString LastFaultReason() {
    return lastFaultReason();
}

int FillWorkDatabase(ado::ConnectionPtr& i_robWorkCnc, const DateTime& i_dtStartDate,
                     const QString& i_rstName, const TakeOver& i_rTakeOver, Fault& o_rFault) {
    o_rFault = Fault::None;
    lastFaultReason().clear();
    // A closed work connection is reported as AccountOpen, the first step's fault.
    if (!Mdl_TableInfoCache::IsConnectionOpen(i_robWorkCnc)) {
        o_rFault = Fault::AccountOpen;
        return 2;
    }
    // The first step whose writing could not start or end takes the blame.
    Fault fault = Fault::AccountOpen;
    try {
        ado::Connection::Transaction transaction(*i_robWorkCnc);
        // A helper that returns a fault skips the later steps and commit, so its rows are not
        // committed.
        fault = fillAccounts(i_robWorkCnc, i_dtStartDate, i_rTakeOver.Accounts);
        if (fault == Fault::None) fault = fillItems(i_robWorkCnc, i_rTakeOver.Items);
        if (fault == Fault::None) fault = fillMembers(i_robWorkCnc, i_rstName, i_rTakeOver.Members);
        if (fault == Fault::None) {
            // Set before commit, so an exception thrown by commit is reported as MemberCopy.
            fault = Fault::MemberCopy;
            transaction.commit();
            fault = Fault::None;
        }
    } catch (const std::exception& e) {
        noteFault(e);
    }
    o_rFault = fault;
    return fault == Fault::None ? 0 : 2;
}

Outcome CreateNewYear(const DateTime& i_dtStartDate, const QString& i_rstName, const TakeOver& i_rTakeOver,
                      Fault& o_rFault) {
    o_rFault = Fault::None;
    lastFaultReason().clear();
    ado::ConnectionPtr work;
    // The reason comes from Mdl_ImportExport::WorkFileRefusal and replaces the text cleared just
    // above.
    if (Mdl_ImportExport::OpenWorkDatabase(work) != 0) {
        lastFaultReason() = Mdl_ImportExport::WorkFileRefusal();
        return Outcome::NotStarted;
    }
    const int filled = FillWorkDatabase(work, i_dtStartDate, i_rstName, i_rTakeOver, o_rFault);
    // The work connection is closed on both paths, before the file is deleted or swapped in.
    Mdl_Ado::CloseConnection(work);
    if (filled != 0) {
        Mdl_ImportExport::DeleteWorkFile();
        return Outcome::NotBuilt;
    }
    const QString built = Mdl_ImportExport::WorkFilePath();
    // The file path is read before the swap and is also passed to SwapFailure for the message.
    const Mdl_ImportExport::SwapOutcome swapped = Mdl_ImportExport::SwapDatabase(built);
    if (swapped == Mdl_ImportExport::SwapOutcome::Replaced) return Outcome::Created;
    // The held database has a message of its own, which names the file.
    if (swapped != Mdl_ImportExport::SwapOutcome::DatabaseInUse)
        lastFaultReason() = Mdl_ImportExport::SwapFailure(swapped, built);
    // A year the user is told was not made leaves nothing start-up could take for the books.
    Mdl_ImportExport::DiscardWorkFile();
    // Any swap outcome other than DatabaseInUse or NotReopened becomes NotReplaced.
    switch (swapped) {
    case Mdl_ImportExport::SwapOutcome::DatabaseInUse:
        return Outcome::DatabaseInUse;
    case Mdl_ImportExport::SwapOutcome::NotReopened:
        return Outcome::NotReopened;
    default:
        return Outcome::NotReplaced;
    }
}

} // namespace Mdl_NewFiscalYear
