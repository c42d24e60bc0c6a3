#!/usr/bin/env bash
# Installs what is missing, builds KM (Release) into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKM_TESTS=OFF >/dev/null
cmake --build build --target km
# The settings file holds the two remembered folders; the program opens it but never creates it.
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Verda/Kanemiru.ini"
[ -f "$settings" ] || { mkdir -p "$(dirname "$settings")"; printf '[General]\n' > "$settings"; }
exec ./build/src/km "$@"
