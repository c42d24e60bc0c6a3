#pragma once
// Small conversions between user input, database values and text, and the
// recursive worker of the tree pass. (File and folder services: platform/Mdl_Misc_Files.h.)

#include "platform/ado/Recordset.h"
#include "platform/Value.h"

namespace Mdl_Misc {

/// A validated date from year, month and day; 0, or 2 with o_rdtDate undefined.
int MakeDate(DateTime& o_rdtDate, const Value& i_vrYear, const Value& i_vrMonth, const Value& i_vrDay);
bool IsBooleanValue(const Value& i_vrValue);
bool IsCurrencyValue(const Value& i_vrValue);
bool IsDateValue(const Value& i_vrValue);
bool IsLongValue(const Value& i_vrValue);
/// "" for Null, else the value as text.
QString NullToEmpty(const Value& i_vrValue);
/// For a nullable text column: the first 65535 characters, trimmed of U+0020 blanks; Null when nothing is
/// left.
Value TextToFieldValue(const QString& i_rstText);
/// The tree pass's worker: numbers the children of i_rstParentGuid and their subtrees. For
/// the zero GUID (the whole table) the rows no root reaches follow, each at Level -1.
int SetTreeInfo(ado::RecordsetPtr& i_robRcs, const QString& i_rstParentGuid, int32_t& io_rloIndex,
                int32_t i_loLevel);

} // namespace Mdl_Misc
