#pragma once
// The reason a refused read or write gives the user, in Japanese and in words a treasurer
// understands: the file in use by another program, read-only, a full disk, a row changed by
// someone else, a value of another form (naming its table, column and value), an amount past
// the currency range, too little memory. Windows show it after
// their own lead ("保存できませんでした。") through ShowRefusal in the dialog layer.

#include <QString>

#include <exception>

namespace Mdl_FailureText {

/// One sentence (or two) saying why the operation failed; never empty.
QString FailureReason(const std::exception& i_rException);

/// The same for an exception caught as "...": the reason for something unforeseen.
QString UnknownFailureReason();

/// Why a window cannot show the items, the members or the cash books as a tree or a list:
/// the file holds no top row to hang them on (a damaged file, or one written by another tool).
QString ItemTreeFailureReason();
QString MemberTreeFailureReason();
QString AccountListFailureReason();

} // namespace Mdl_FailureText
