#!/usr/bin/env bash
# Checks the floors of the house: each folder under src/ includes only from the floors below
# it (platform <- data, seed <- dialogs <- the window folders <- mainwindow <- app), the
# windows hold no SQL, no two source or test files share a name, and no two files of one target
# bring names into one unity batch that clash there (scripts/check-unity-names.py, which its
# self-test, scripts/tests/check-unity-names-test.py, tries first). Run by CI.
set -euo pipefail
cd "$(dirname "$0")/.."

fail=0
bad() {
    echo "house: $*" >&2
    fail=1
}
# includes PATTERN FOLDER-or-FILES...: the include lines under them that match.
includes() {
    local pattern=$1
    shift
    grep -rnE "^\s*#\s*include\s+\"($pattern)" "$@" 2>/dev/null || true
}
check() {
    local what=$1 hits=$2
    [[ -z $hits ]] || bad "$what:"$'\n'"$hits"
}

windows='entry|masterdata|reportoutput|reports|interchange'
mapfile -t core_platform < <(find src/platform -type f \( -name '*.h' -o -name '*.cpp' \) \
    ! -path 'src/platform/forms/*' ! -path 'src/platform/gdi/*')
check "the platform core includes from above" \
    "$(includes "data/|seed/|dialogs/|($windows)/|mainwindow/|app/|platform/forms/|platform/gdi/" "${core_platform[@]}")"
check "platform/forms or gdi includes from above" \
    "$(includes "data/|seed/|dialogs/|($windows)/|mainwindow/|app/" src/platform/forms src/platform/gdi)"
check "src/data includes from above" \
    "$(includes "seed/|dialogs/|($windows)/|mainwindow/|app/|platform/forms/|platform/gdi/" src/data)"
check "src/seed includes from above" \
    "$(includes "dialogs/|($windows)/|mainwindow/|app/|platform/forms/|platform/gdi/" src/seed)"
check "src/dialogs includes a window folder or above" "$(includes "($windows)/|mainwindow/|app/" src/dialogs)"
for w in ${windows//|/ }; do
    check "src/$w includes the main window or above" "$(includes "mainwindow/|app/" "src/$w")"
done
check "src/mainwindow includes the top" "$(includes "app/" src/mainwindow)"

# Windows ask the data layer; they never hold SQL of their own.
check "a window holds SQL" "$(grep -rnE '"(SELECT|INSERT INTO|UPDATE|DELETE FROM|CREATE TABLE) ' \
    src/dialogs src/mainwindow src/masterdata src/entry/ui src/reportoutput/ui src/interchange/ui src/app || true)"

dups=$(git ls-files src | sed 's#.*/##' | LC_ALL=C sort | uniq -d)
[[ -z $dups ]] || bad "source files share a name: $dups"
dups=$(git ls-files tests | grep -E '\.(cpp|h)$' | sed 's#.*/##' | LC_ALL=C sort | uniq -d)
[[ -z $dups ]] || bad "test files share a name: $dups"

# Each target is compiled a batch of files at a time as one translation unit.
python3 scripts/tests/check-unity-names-test.py || bad "the unity-name check's self-test fails (above)"
python3 scripts/check-unity-names.py || bad "files of one target bring names that clash in a batch (above)"

((fail == 0)) || exit 1
echo "house: every floor includes only from below, no window holds SQL, file names are unique," \
    "no two files of a target bring names that clash in a batch"
