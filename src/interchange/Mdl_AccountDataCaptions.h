#pragma once
// The columns of the backup's tables as the user knows them: by the caption of the box or
// choice that shows them in the program's windows ("氏名", "フリガナ", "摘要一覧"), so that a
// refused backup or restore names what the user can open and change. Used by the backup's
// writers and by its reader.

#include <QString>

namespace Mdl_AccountDataCaptions {

/// The caption of a column of a table, without its colon. A row of PersonTable is a member
/// or a group, whose windows name some columns differently ("氏名" or "名称"); i_blGroup says
/// which. A column no window shows is named by what it holds ("入力日時").
QString ColumnCaption(const QString& i_rstTable, const QString& i_rstColumn, bool i_blGroup);

} // namespace Mdl_AccountDataCaptions
