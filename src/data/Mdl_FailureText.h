#pragma once
// The reason a refused read or write gives the user, in Japanese and in words a treasurer
// understands: the file in use by another program, read-only, a full disk, a row changed by
// someone else, an amount past the currency range, too little memory. Windows show it after
// their own lead ("保存できませんでした。") through ShowRefusal in the dialog layer.

#include <QString>

#include <exception>

namespace Mdl_FailureText {

/// One sentence (or two) saying why the operation failed; never empty.
QString FailureReason(const std::exception& i_rException);

/// The same for an exception caught as "...": the reason for something unforeseen.
QString UnknownFailureReason();

} // namespace Mdl_FailureText
