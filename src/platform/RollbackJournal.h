#pragma once
// SQLite's rollback journal beside a database file ("<file>-journal"). A journal left by a
// save cut short is played back into whatever file next opens under that name: into the
// wrong file, it damages it. So a file that is to take a database's name is first sure that
// no journal waits for that name; one that does is set aside under a name that says so
// ("<journal>.stale-<yyyyMMddHHmmss>"), kept byte for byte.
// A journal is hot when SQLite would play it back: it holds bytes and its first is not 0.
// A save killed while it still wrote its journal leaves one whose header is all zeros (SQLite
// writes the header's mark last, when the journal is complete); SQLite never plays such a
// journal, and it stays beside the file until the next save reuses the name.

#include <QString>
#include <QStringList>

#include <optional>

namespace RollbackJournal {

/// The journal's path for a database path, as SQLite names it.
QString Of(const QString& i_rstDatabasePath);
/// The journals that may wait for the database path: the one beside the path and, for a path
/// that is a symbolic link, the one beside the file it leads to (where SQLite keeps it). Only
/// those that exist.
QStringList Waiting(const QString& i_rstDatabasePath);
/// True when SQLite would play the journal (at its own path) back into its database.
bool IsHot(const QString& i_rstJournalPath);
/// Renames the journal (at its own path) to "<journal>.stale-<stamp>" ("-2", "-3", ... after
/// the stamp when that name is taken), never replacing a file, and syncs the folder: the new
/// path, or nullopt when it could not be renamed.
std::optional<QString> SetAside(const QString& i_rstJournalPath);

} // namespace RollbackJournal
