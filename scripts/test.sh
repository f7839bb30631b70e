#!/usr/bin/env bash
# Builds Tervio and runs every test; builds and checks the Debian package; then builds the
# core again with AddressSanitizer and UndefinedBehaviorSanitizer and runs the core tests
# there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# Every C++ file follows the project's .clang-format.
git ls-files -z -- '*.h' '*.cpp' '*.c' | xargs -0 clang-format --dry-run -Werror
JOBS=${JOBS:-$(nproc)}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$JOBS"

# The Debian package, built with Debian's flags and checked (files, desktop entry, lintian).
bash scripts/package.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTERVIO_CORE_ONLY=ON \
  -DTERVIO_SANITIZE=ON -DTERVIO_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS" --target all
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS" -L core
