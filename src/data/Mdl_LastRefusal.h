#pragma once
// Why the last refused write was refused. The data classes whose operations end a refused
// write as a status (2) rather than an exception (the line-item builder and record, the
// unit of line-item writes, the monthly offerings table) note the error here where they
// catch it, so that the window where the user acted can say why nothing was saved.
// Clear() before the action, Take() after its refusal.
// All functions are to be called from the main thread only.

#include <exception>

namespace Mdl_LastRefusal {

/// Forgets any earlier refusal.
void Clear();
/// Called inside a catch block: keeps the exception being handled.
void Note();
/// The refusal noted since the last Clear (nullptr when none), which is then forgotten.
std::exception_ptr Take();

} // namespace Mdl_LastRefusal
