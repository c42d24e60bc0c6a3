#pragma once
// Start-up's look for the books when no file is at the database path but files of an earlier
// replacement lie beside it: the dated copies of replaced database files ("KM" + fourteen
// digits + ".mdb", or with "-" and a number before ".mdb" for a second copy in the same
// second) and the work file Temp.mdb. Looking changes nothing on disk; putting a file in
// place never lets a rollback journal left at the database path meet it (the journal is set
// aside under a name that says so), brings a dated copy back as a copy, so that it stays the
// snapshot it was, and names the file only once it is complete, checked and on disk.
// Which of a complete work file and a complete dated copy holds the books cannot be told
// for certain from times (clocks set back, time zones, copies that take new times): the user
// chooses. The texts are the user's, in Japanese.
// All functions are to be called from the main thread only.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Mdl_ImportExport {

/// A file that may hold the books, as read without changing it.
struct BooksCandidate {
    QString Path;
    /// The work file Temp.mdb (else a dated copy).
    bool WorkFile = false;
    /// The file's last write, local time.
    QDateTime LastWritten;
    /// The calendar year in which the books' fiscal year starts; 0 when the file gives none.
    int FiscalYear = 0;
    qint64 LineItems = 0;
};

/// What start-up found where the database file should be.
struct BooksLook {
    enum class Finding {
        /// A file is at the database path, or no replacement ever ran here: nothing to do.
        Nothing,
        /// One file holds the books without doubt: Candidates[0].
        Take,
        /// A complete work file and a complete dated copy: the user chooses between
        /// Candidates[0] (the work file) and Candidates[1] (the newest complete dated copy).
        Choose,
        /// Another program holds a file that would have to be looked at (HeldPath): start-up
        /// stops and changes nothing.
        InUse,
        /// Dated copies or a work file are there, but none opens as books.
        NoneUsable,
    };
    Finding What = Finding::Nothing;
    QList<BooksCandidate> Candidates;
    QString HeldPath;
    /// The names of the files looked at that do not open as books (incomplete, damaged, or
    /// with a rollback journal of their own beside them).
    QStringList Unusable;
};

/// Looks for the books beside a missing database file (a symbolic link is looked at where it
/// leads); the work file is looked for in the folder of the database path. Changes nothing.
BooksLook LookForBooks(const QString& i_rstDatabasePath);

/// How putting the books back ended.
struct Recovery {
    /// A file is at the database path again.
    bool Recovered = false;
    /// Start-up must not go on (nothing could be put in place, or a file is held): the
    /// message says why and what to do.
    bool Stop = false;
    /// For the user: what happened and which file is now used.
    QString Message;
};

/// Puts the candidate at the database path (where a symbolic link leads): the work file is
/// moved there (copied, then removed, when it lies on another file system), a dated copy is
/// copied; a rollback journal of the database path is first renamed to its own name with
/// ".stale-" and the date and time. The copy is checked (SQLite's quick check, the rows the
/// program needs) before it takes the name. A file at the path is never replaced.
Recovery PutBooksInPlace(const QString& i_rstDatabasePath, const BooksCandidate& i_rstCandidate);

/// Asks the user which of the candidates holds the books (the lead says what start-up found):
/// the index of the file chosen, or -1 for none.
using BooksChooser =
    std::function<int(const QString& i_rstLead, const QList<BooksCandidate>& i_rstCandidates)>;
/// Start-up's step before it would make a missing database file: LookForBooks, then
/// PutBooksInPlace of the file found, or of the one the chooser gives where the choice is the
/// user's. A held file, a choice of none (always so without a chooser) and a file that could
/// not be put in place stop start-up; where nothing opens as books the message says so and
/// start-up makes an empty database. Nothing found gives an empty Recovery.
Recovery RecoverDatabaseFile(const QString& i_rstDatabasePath, const BooksChooser& i_obChooser = {});

/// A test's seam: called with the name of each step of PutBooksInPlace just before it
/// ("set journal aside", "copy", "put in place", "remove work file"). Empty calls nothing.
void SetRecoveryStepHook(std::function<void(const char* i_szStep)> i_obHook);

/// The candidate in one line for the user: its name, last write, fiscal year and line items.
QString DescribeCandidate(const BooksCandidate& i_rstCandidate);
/// The lead of every recovery text: the database file is missing.
QString MissingDatabaseLead(const QString& i_rstDatabasePath);
/// Start-up stopped on a file another program holds.
QString HeldFileText(const QString& i_rstDatabasePath, const QString& i_rstHeldPath);
/// Nothing opens as books: an empty database is made, the files found stay as they are.
QString NoneUsableText(const QString& i_rstDatabasePath, const BooksLook& i_rstLook);
/// The user chose none: which files are there and what to do.
QString NotChosenText(const QString& i_rstDatabasePath, const BooksLook& i_rstLook);

} // namespace Mdl_ImportExport
