#pragma once
// The reason a refused read or write gives the user, in Japanese and in words a treasurer
// understands: the file in use by another program, read-only, a full disk, a row changed by
// someone else, a value of another form (naming its table, column and value), an amount past
// the currency range, too little memory. Windows show it after
// their own lead ("保存できませんでした。") through ShowRefusal in the dialog layer.

#include <QString>

#include <exception>

namespace Mdl_FailureText {

/// One sentence (or two) saying why the operation failed; never empty. A file SQLite cannot
/// open or write where the books' journal of a save cut short is what stops it (the journal
/// cannot be opened for reading and writing, and no save holds the books: a save under way
/// keeps its journal to itself) names that journal, not the books.
QString FailureReason(const std::exception& i_rException);
/// The same for a read of the books by the main window that failed for good: nothing in the
/// running program reads them again. Where their journal is what stops it, the user is told to
/// mend it and start the program again, which plays the journal back.
QString BooksNotReadReason(const std::exception& i_rException);
/// The same for a start of the program that ends on the failure: where the books' journal is
/// what stops it, the user is told to mend it and start the program again.
QString StartupFailureReason(const std::exception& i_rException);

/// Why a save of the books that was cut short cannot be played back into them because of its
/// journal (the file at i_rstJournalPath, which the system refused with the errno), named.
QString JournalFailureReason(const QString& i_rstJournalPath, int i_inErrno);
/// The same for an exception caught as "...": the reason for something unforeseen.
QString UnknownFailureReason();

/// True when the failure is another program holding the database file, the one failure that
/// ends by itself once that program lets go.
bool IsHeldByAnotherProgram(const std::exception& i_rException);
/// The reason for a read of the books that the main window tries again by itself while another
/// program holds the file: what the program will do, in place of asking to try again later.
QString HeldBooksReadAgainReason();

/// Why a window cannot show the items, the members or the cash books as a tree or a list:
/// the file holds no top row to hang them on (a damaged file, or one written by another tool).
QString ItemTreeFailureReason();
QString MemberTreeFailureReason();
QString AccountListFailureReason();

} // namespace Mdl_FailureText
