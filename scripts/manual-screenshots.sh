#!/usr/bin/env bash
# Regenerates the manual's pictures (docs/manual/images/*.png) from the program's own
# windows: the look tests open each window over a small sample congregation under a
# virtual X display and save its picture; this script keeps the ones the manual shows.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target test_mainwindow test_entry_ui test_masterdata test_reportoutput_ui test_platform_ui \
  test_startup_ui

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
export KM_SCREENSHOT_DIR="$shots" KM_DIALOG_LOOK_DIR="$shots" KM_REPORT_SAMPLE_DIR="$shots"
run() {
  xvfb-run -a -s "-screen 0 1280x1024x24" "build/tests/$1" --gtest_filter="$2" >/dev/null
}
run test_mainwindow 'LookTest.*:FileTest.TheStandardFileDialogIsSetUpForEachDirection'
run test_entry_ui 'LookTest.*:MonthlyLookTest.*'
run test_masterdata 'Fixture.WindowsOpenWithEveryControlInside:Fixture.TreeWindowsAndRecordDialogsOpenWithEveryControlInside'
run test_reportoutput_ui 'Fom_ReportViewerLookTest.*:ReportOptionDialogsLookTest.*'
run test_platform_ui 'JapaneseQtTextsTest.*'
run test_startup_ui 'MoneyBoxTest.MenuPasteReplacesTheSelection'

images=docs/manual/images
mkdir -p "$images"
keep() { cp "$shots/$1" "$images/$2"; }
keep account_book.png mainwindow.png
keep account_book_list.png mainwindow-list.png
keep payment_filled.png payment.png
keep special_filled.png special.png
keep general_first.png general.png
keep change.png change.png
keep monthly_dialog.png monthly.png
keep table.png monthly-table.png
keep table_editing.png monthly-table-editing.png
keep depositing.png depositing.png
keep withdrawals.png withdrawals.png
keep Fom_AccountAdder.png account-adder.png
keep Fom_AccountModifier.png account-modifier.png
keep Fom_Member.png members.png
keep Fom_MemberAdder.png member-adder.png
keep Fom_Item.png items.png
keep Fom_ItemAdder.png item-adder.png
keep Fom_Budget.png budget.png
keep period.png report-options.png
keep preview-whole.png preview.png
keep print_dialog.png print-dialog.png
keep backup_dialog.png backup-dialog.png
keep amount_context_menu.png amount-menu.png
echo "pictures written to $images"
