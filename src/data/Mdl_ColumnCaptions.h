#pragma once
// The program's tables and their columns as the user knows them: by the caption of the box or
// choice that shows them in the program's windows ("氏名", "フリガナ", "摘要一覧"), so that a
// refused backup or restore, or a value of another form met in the file, names what the user
// can open and change. Used by the backup's writers and reader and by the failure texts.
// The captions copy the windows' label and frame texts; the windows' tests hold each caption
// against the label that shows its column (tests/masterdata/ColumnCaptionsTest.cpp,
// tests/entry_ui/LineItemColumnCaptionsTest.cpp), so a renamed label is renamed here too.

#include <QString>

namespace Mdl_ColumnCaptions {

/// What the user calls a table ("取引データ" for LineItemTable); an unknown table by its name.
QString TableCaption(const QString& i_rstTable);

/// The caption of a column of a table, without its colon. A row of PersonTable is a member
/// or a group, whose windows name some columns differently ("氏名" or "名称"); i_blGroup says
/// which. A column no window shows is named by what it holds ("入力日時").
QString ColumnCaption(const QString& i_rstTable, const QString& i_rstColumn, bool i_blGroup);

} // namespace Mdl_ColumnCaptions
