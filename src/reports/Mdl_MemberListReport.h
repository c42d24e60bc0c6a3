#pragma once
// The member list (会員名簿): one row per member (natural person) in the order of the
// readings, with the columns the user ticked. Main thread only.

#include "platform/ado/Recordset.h"
#include "reportoutput/Cls_CellMatrix.h"

#include <memory>

namespace Mdl_MemberListReport {

/// Builds the list into a new page model in `o_rCellMatrix`, with the columns whose flag is
/// set, in this order: name, reading, postcode, address, telephone, mail, birthday, day of
/// death, baptismal day, baptismal place, note. 0, also for the pages that say no column was
/// chosen or no member exists; 2 when the member query cannot be opened.
int BuildMemberListReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, bool i_blNameFlag,
                          bool i_blPronunciationFlag, bool i_blPostcodeFlag, bool i_blAddressFlag,
                          bool i_blTelFlag, bool i_blMailFlag, bool i_blBirthdayFlag,
                          bool i_blExtinctionDayFlag, bool i_blBaptismaDayFlag, bool i_blBaptismaPlaceFlag,
                          bool i_blNoteFlag);
/// Empties the variable and opens the members with their natural-person data, by reading;
/// 0, or 2 when the query cannot be opened.
int OpenMemberRecordSet(ado::RecordsetPtr& io_rRcs);

} // namespace Mdl_MemberListReport
