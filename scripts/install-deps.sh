#!/usr/bin/env bash
# Installs the Debian packages KM needs; skips what is present.
#   scripts/install-deps.sh           what building and running the program need (./run.sh)
#   scripts/install-deps.sh --tests   that, and what the tests and CI add (./test.sh, .ci/run):
#                                     GoogleTest, a print scheduler with a PDF printer for the
#                                     tests' own queues, the PDF readers the tests read jobs with,
#                                     clang-format and python3 for the house checks, a virtual
#                                     display
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache mold
  qt6-base-dev libgl-dev qt6-translations-l10n
  libcups2-dev
  libsqlite3-dev libsqlitecpp-dev
  libxlsxwriter-dev
  fonts-noto-cjk
)
test_packages=(
  libgtest-dev
  cups cups-filters
  poppler-utils
  clang-format python3
  xvfb xauth
)

case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
