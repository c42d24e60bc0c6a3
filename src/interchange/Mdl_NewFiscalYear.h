#pragma once
// The new fiscal year: a fresh database built in the work file (Mdl_ImportExport) for a new
// start date, taking over from the open database, as chosen, the cash books with their
// balances carried forward, the tree of items and the members with their personal data,
// under their own keys; budgets and line items start empty. The built file then replaces
// the database file, whose old file stays beside it under its dated name. The open database
// is only read until the replacement. Shows no message: the window (Fom_FileCreator) tells
// the user what the outcome means.
// All functions are to be called from the main thread only.

#include "platform/ado/Connection.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <QHash>
#include <QString>

namespace Mdl_NewFiscalYear {

/// What the new year takes over from the open database.
struct TakeOver {
    bool Members = false;  ///< PersonTable and NaturalPersonTable, else a new member root only
    bool Accounts = false; ///< AccountTable, balances carried forward, else one cash book "現金"
    bool Items = false;    ///< ItemTable unchanged, else a new item root "科目" only
};

/// The table whose opening or copying stopped a build.
enum class Fault {
    None,
    /// "口座情報のオープンに失敗しました。"
    AccountOpen,
    /// "口座情報の引継ぎに失敗しました。" (also a balance that cannot be carried forward)
    AccountCopy,
    /// "科目情報のオープンに失敗しました。"
    ItemOpen,
    /// "科目情報の引継ぎに失敗しました。"
    ItemCopy,
    /// "会員情報のオープンに失敗しました。"
    MemberOpen,
    /// "会員情報の引継ぎに失敗しました。" (also the root's name)
    MemberCopy,
    /// "個人情報の引継ぎに失敗しました。"
    NaturalPersonCopy,
};

/// How CreateNewYear ended.
enum class Outcome {
    /// The new database is the database file and open.
    Created,
    /// The work database could not be made (the work file held by another program, or not
    /// created): nothing changed. LastFaultReason() tells which.
    NotStarted,
    /// A table could not be opened or taken over (see the fault): the work file is deleted,
    /// the open database unchanged.
    NotBuilt,
    /// Another program holds the database file: the old database is open again, unchanged,
    /// and the work file is discarded (Mdl_ImportExport::DiscardWorkFile).
    DatabaseInUse,
    /// The replacement failed (another program took the work file, a rename failed, the new
    /// file did not open): the old database is open again, unchanged, and the work file is
    /// discarded. LastFaultReason() tells why.
    NotReplaced,
    /// The old database could not be opened again: no database is open. The work file is
    /// discarded. LastFaultReason() says to start the program again.
    NotReopened,
};

/// The income less the expenditure of the cash book over all its line items in the open
/// database (Mdl_Main::Connection), whatever their dates: the income sum, when there is one,
/// replaces the amount and the expenditure sum, when there is one, is subtracted from it (the
/// caller sets the amount to 0 first). 2, the amount untouched, for a key that is not 38
/// characters long or is the zero GUID, or when the sums cannot be read.
int InqBalanceChange(const QString& i_rstAccountGuid, Currency& io_rcyAmount);
/// The balance changes of every cash book with line items, by key, from one query; 0 or 2.
int InqBalanceChanges(QHash<QString, Currency>& o_rBalanceChanges);

/// Why the last FillWorkDatabase stopped at its fault, in the user's words (Mdl_FailureText),
/// or why the last CreateNewYear was NotStarted, NotReplaced or NotReopened
/// (Mdl_ImportExport::WorkFileRefusal, SwapFailure); empty when the fault has no reason
/// beyond its own text.
QString LastFaultReason();
/// Fills the empty tables of the work database through its connection from the open
/// database, as one transaction: every table done, or nothing written (2, with the fault of
/// the first table that failed). Cash books taken over get the new start date and their
/// balance plus their balance change; the first member row whose ParentGuid is the zero
/// GUID gets the name (cut to the column's 255 characters).
int FillWorkDatabase(ado::ConnectionPtr& i_robWorkCnc, const DateTime& i_dtStartDate,
                     const QString& i_rstName, const TakeOver& i_rTakeOver, Fault& o_rFault);

/// The whole creation: the work database (Mdl_ImportExport::OpenWorkDatabase), its rows
/// (FillWorkDatabase), and the replacement of the database file
/// (Mdl_ImportExport::SwapDatabase). o_rFault tells the table of NotBuilt, else None.
Outcome CreateNewYear(const DateTime& i_dtStartDate, const QString& i_rstName, const TakeOver& i_rTakeOver,
                      Fault& o_rFault);

} // namespace Mdl_NewFiscalYear
