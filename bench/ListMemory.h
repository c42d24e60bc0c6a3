#pragma once
// Where the memory of a cash book list goes: the heap blocks of its rows counted one by
// one (the row's value slots, each text's block, shared texts once), by column.

#include "platform/ado/Recordset.h"

#include <cstdio>

namespace ListMemory {

/// Prints the bytes per row of the recordset's rows and what they consist of, beside
/// i_dbMeasuredBytesPerRow (the heap growth per row when the lists were loaded).
/// Moves the recordset's cursor to its first row.
void Print(std::FILE* o_file, ado::Recordset& io_rRows, double i_dbMeasuredBytesPerRow);

} // namespace ListMemory
