#!/usr/bin/env bash
# compare-md5sum.sh FILE [ROUNDS]
# Runs digest-bench (one run each) and md5sum on FILE in turn, ROUNDS times
# (default 7), and prints the median speed of each in MB/s (10^6 bytes).
# Read FILE once beforehand if the figures are to be for a cached file.
set -euo pipefail
file=$1
rounds=${2:-7}
bench=${DIGEST_BENCH:-$(dirname "$0")/../build/bench/digest-bench}
bytes=$(stat -c %s "$file")

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

engine=() ratio=() md5=()
for ((i = 0; i < rounds; i++)); do
  out=$("$bench" "$file" --repeat 1)
  engine+=("$(awk '/^engine_mb_s:/ { print $2 }' <<<"$out")")
  ratio+=("$(awk '/^ratio:/ { print $2 }' <<<"$out")")
  start=$(date +%s.%N)
  md5sum "$file" >/dev/null
  end=$(date +%s.%N)
  md5+=("$(awk -v b="$bytes" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", b / (e - s) / 1e6 }')")
done

echo "rounds: $rounds"
echo "engine_mb_s: $(printf '%s\n' "${engine[@]}" | median)"
echo "ratio: $(printf '%s\n' "${ratio[@]}" | median)"
echo "md5sum_mb_s: $(printf '%s\n' "${md5[@]}" | median)"
