#!/usr/bin/env bash
# Runs each fuzz target for a bounded time on its seed corpus, in a clang build of its own
# (build-fuzz/). ./test.sh --sanitize calls it, so CI runs it.
#   tools/fuzz.sh            every target, SUMVERA_FUZZ_SECONDS (default 30) each
#   tools/fuzz.sh TARGET...  only those (checksum-file, clipboard-text, command-line)
# A crash, a sanitizer report or a broken invariant fails the run. The input that did it is
# kept in build-fuzz/crashes/; add it to tests/fuzz/corpus/<target>/ with the fix, so that
# every later run replays it first.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${SUMVERA_FUZZ_SECONDS:-30}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(checksum-file clipboard-text command-line)

dir=build-fuzz
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DSUMVERA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]/#/fuzz-}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$dir/crashes"
status=0
for target in "${targets[@]}"; do
  # New inputs go to a scratch folder: the seeds in the tree stay as they are.
  scratch=$(mktemp -d)
  echo "fuzzing $target for ${seconds} s"
  if ! "$dir/tests/fuzz/fuzz-$target" -max_total_time="$seconds" -max_len=65536 -timeout=60 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$PWD/$dir/crashes/$target-" \
      "$scratch" "tests/fuzz/corpus/$target" >"$dir/fuzz-$target.log" 2>&1; then
    tail -n 60 "$dir/fuzz-$target.log"
    echo "fuzz-$target failed: add the input kept in $dir/crashes/ to tests/fuzz/corpus/$target/" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$dir/fuzz-$target.log" || true
  fi
  rm -rf "$scratch"
done
exit $status
