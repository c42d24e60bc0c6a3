#pragma once
// Record keys: new key texts and tests of texts and values for being keys.

#include "platform/Value.h"

namespace Mdl_Guid {

/// The zero GUID text: no record, nothing done, the parent of a tree's root.
QString ZeroGuid();
/// A new braced upper-case key text, never the same as the one before; the zero GUID
/// when the generator fails.
QString NewGuid();
/// True when the text is exactly 38 characters long.
bool IsGuid(const QString& i_rstGuid);
/// True when the value holds a String equal to the zero GUID text.
bool IsZeroGuid(const Value& i_vrGuid);

} // namespace Mdl_Guid
