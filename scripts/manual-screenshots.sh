#!/usr/bin/env bash
# Regenerates the manual's pictures (docs/manual/images/*.png) from the running program on
# a generated fiscal year of a congregation (3,000 line items, 300 members, the initial
# item tree): the program runs from a neutral program folder under a virtual X display,
# is driven by keyboard and mouse (xdotool), and each window is taken as it stands on the
# screen (ImageMagick's import). No picture shows a path of the machine that made it: the
# program folder, the settings' folders and the home folder the file dialogs show all lie
# under the program folder (/opt/KM unless KM_MANUAL_FOLDER names another).
#
# Needs xvfb, xdotool and imagemagick (apt-get install xvfb xdotool imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
prog=${KM_MANUAL_FOLDER:-/opt/KM}
images=$repo/docs/manual/images

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install xvfb xdotool imagemagick" >&2; exit 2; }
done

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target km km_bench

# The program folder is made for the pictures alone: an existing folder is reused only
# when this script made it.
marker="$prog/.manual-screenshots"
if [ -e "$prog" ] && [ ! -e "$marker" ]; then
  echo "$prog exists and was not made by this script; set KM_MANUAL_FOLDER to another folder" >&2
  exit 2
fi
rm -rf "$prog"
mkdir -p "$prog/バックアップ" "$prog/帳票"
touch "$marker"
work=$(mktemp -d)
xvfb_pid=""
km_pid=""
cleanup() {
  [ -n "$km_pid" ] && kill "$km_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work" "$prog"
}
trap cleanup EXIT

# The generated year: the benchmark's congregation, written through the program's own
# data layer (no measurement is run).
QT_QPA_PLATFORM=offscreen build/bench/km_bench --items 3000 --dir "$work/year" --only none >/dev/null 2>&1
cp "$work/year/KM-3000-v1.mdb" "$prog/KM.mdb"
cp build/src/km "$prog/km"
mkdir -p "$work/config/Verda"
printf '[General]\nBackupFolder=%s\nExcelFolder=%s\n' "$prog/バックアップ" "$prog/帳票" \
  >"$work/config/Verda/Kanemiru.ini"

# A display of its own: the one KM_MANUAL_DISPLAY names (a number), else a free one.
if [ -n "${KM_MANUAL_DISPLAY:-}" ]; then
  Xvfb ":$KM_MANUAL_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  echo "$KM_MANUAL_DISPLAY" >"$work/display"
else
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
fi
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
(cd "$prog" && exec env HOME="$prog" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" ./km >/dev/null 2>&1) &
km_pid=$!

# --- driving -------------------------------------------------------------------------
# Stops with the screen as it was kept beside the message.
fail() {
  import -window root "${TMPDIR:-/tmp}/km-manual-failure.png" 2>/dev/null || true
  echo "$1 (the screen: ${TMPDIR:-/tmp}/km-manual-failure.png)" >&2
  exit 1
}
# The window of that caption once it shows (empty after 15 seconds).
win() { timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true; }
need() {
  local w
  w=$(win "$1")
  [ -n "$w" ] || fail "the window \"$1\" did not open"
  echo "$w"
}
# A click at a point of a window (pixels from its top-left corner).
click() { xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"; sleep 0.3; }
dblclick() { xdotool mousemove --window "$1" "$2" "$3" click --repeat 2 --delay 80 1; sleep 0.4; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.2; }
# The entry of a menu of the main window: its title's place on the menu bar and how many
# entries down (separators and disabled entries are passed over).
menu() {
  click "$main" "$1" 10
  sleep 0.4
  local keys=()
  for _ in $(seq "$2"); do keys+=(Down); done
  xdotool key --delay 80 "${keys[@]}" Return
  sleep 0.6
}
# Opens the window of that caption from a menu entry (a second try when a click was taken
# by a closing popup) and prints its id.
open_from_menu() {
  local w=""
  for _ in 1 2; do
    menu "$1" "$2"
    w=$(timeout 5 xdotool search --sync --onlyvisible --name "^$3\$" 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && break
    xdotool key Escape
    sleep 0.5
  done
  [ -n "$w" ] || fail "the window \"$3\" did not open"
  echo "$w"
}
shot() {
  sleep 0.8
  import -window "$1" "$images/$2"
  echo "  $2"
}
close_with_escape() { xdotool key Escape; sleep 0.6; }

# Menu titles on the menu bar.
File=34 Account=90 Inputting=163 Report=243 Setting=305

main=$(need "カネミル（ノルン版）")
sleep 1
mkdir -p "$images"
echo "pictures:"

shot "$main" mainwindow.png
# The item filter's list, dropped from its heading button.
click "$main" 165 75
shot "$main" mainwindow-list.png
click "$main" 140 104 # " (全表示)" closes the list and keeps every line item shown

# Cash books. The year holds the ten cash books a year can have, so that 出納帳の新規作成
# is disabled (and passed over by the keys): the first enabled entry is the change. The
# picture of a new cash book (account-adder.png, an empty form) is not renewed here.
w=$(open_from_menu $Account 1 "出納帳登録情報の変更")
shot "$w" account-modifier.png
close_with_escape

# Entry dialogs, as they open and filled in.
w=$(open_from_menu $Inputting 1 "取引データ入力")
shot "$w" general.png
close_with_escape
w=$(open_from_menu $Inputting 2 "取引データ変更")
shot "$w" change.png
close_with_escape
w=$(open_from_menu $Inputting 5 "月定献金")
shot "$w" monthly.png
close_with_escape
w=$(open_from_menu $Inputting 6 "特別献金")
click "$w" 90 122
click "$w" 160 307
type_text "30000"
click "$w" 180 370
type_text "イースター礼拝にて"
shot "$w" special.png
close_with_escape
w=$(open_from_menu $Inputting 7 "支出")
click "$w" 100 122
click "$w" 160 218
type_text "12000"
click "$w" 180 285
type_text "夏期修養会 会場費"
shot "$w" payment.png
# The amount box's own menu, opened from the keyboard as the mouse's would.
click "$w" 160 218
xdotool key Menu
sleep 0.8
popup=$(xwininfo -root -children | awk '/"km": \("km" "km"\)/ { print $1; exit }')
[ -n "$popup" ] || fail "the amount box's menu did not open"
shot "$popup" amount-menu.png
close_with_escape
close_with_escape
w=$(open_from_menu $Inputting 8 "預金預け入れ")
shot "$w" depositing.png
close_with_escape
w=$(open_from_menu $Inputting 9 "預金引き出し")
shot "$w" withdrawals.png
close_with_escape

# Register, budget and items.
w=$(open_from_menu $Setting 1 "会員情報")
shot "$w" members.png
click "$w" 280 63 # 新規会員
adder=$(need "新規会員の登録")
shot "$adder" member-adder.png
close_with_escape
close_with_escape
w=$(open_from_menu $Setting 2 "予算")
shot "$w" budget.png
close_with_escape
w=$(open_from_menu $Setting 3 "科目設定")
shot "$w" items.png
click "$w" 301 63 # 新規科目
adder=$(need "新規科目の登録")
shot "$adder" item-adder.png
close_with_escape
close_with_escape

# The monthly offerings table.
w=$(open_from_menu $Inputting 4 "月定献金")
shot "$w" monthly-table.png
click "$w" 790 94 # the amount of the second member
type_text "5000"
shot "$w" monthly-table-editing.png
# The table does not close with Esc: 閉じる, and OK to any question about the amount typed.
close_with_escape
click "$w" 797 497
sleep 1
question=$(xwininfo -root -children | awk '/"(確認|警告|KM)": \("km" "km"\)/ { print $1; exit }')
[ -n "$question" ] && xdotool key Return && sleep 0.8

# Reports: the period of the simple accounting report, its preview and the print dialog.
w=$(open_from_menu $Report 3 "集計期間の選択")
# The whole fiscal year: it opens on the day of the last line item.
click "$w" 70 33
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
type_text "2024/04/01"
shot "$w" report-options.png
xdotool key Return
preview=$(need "プレビュー")
shot "$preview" preview.png
click "$preview" 435 20
w=$(need "印刷")
shot "$w" print-dialog.png
close_with_escape
click "$preview" 768 20

# The file dialog of a backup.
w=$(open_from_menu $File 3 "ファイルを指定してください")
shot "$w" backup-dialog.png
close_with_escape
