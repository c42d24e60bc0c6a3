#!/usr/bin/env bash
# Builds KM a second time with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan
# and runs every test there. Any report of either sanitizer fails the test that caused it.
# Line tables (-g1) are all a sanitizer's report needs to name file and line; the benchmark is
# left out (its smoke run is part of ./test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKM_TESTS=ON -DKM_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG="$flags" -DCMAKE_C_FLAGS_DEBUG="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
