#!/usr/bin/env bash
# Installs the Debian packages KM builds, runs and tests with; skips what is present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config clang-format ccache
  qt6-base-dev libgl-dev qt6-translations-l10n
  libcups2-dev cups
  libsqlite3-dev libsqlitecpp-dev
  libxlsxwriter-dev
  fonts-noto-cjk
  libgtest-dev libbenchmark-dev
  xvfb xauth poppler-utils
)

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
