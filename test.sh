#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite.
#   ./test.sh              the normal build in build/
#   ./test.sh --sanitize   a second build in build-asan/ with ASan and UBSan, then the
#                          fuzz targets for about 30 s each (tools/fuzz.sh, build-fuzz/)
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh

dir=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags=(-DSUMVERA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  # A leak in our own code fails the run; tools/lsan.supp lists only leaks
  # inside system libraries (the session bus library, font configuration).
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
(cd "$dir" && ctest --output-on-failure -j"$(nproc)")
if [ "$dir" = build-asan ]; then
  ./tools/fuzz.sh
fi
