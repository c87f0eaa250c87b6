#!/usr/bin/env bash
# Runs every fuzz target of a KELVO_FUZZ build for a bounded time, all at once, each from
# its seed corpus in tests/fuzz/corpus/ (which it reads, never writes).
#
#   tests/fuzz/run.sh BUILD [SECONDS]
#
# BUILD is the build folder (`cmake --build BUILD --target fuzz` first); SECONDS the time
# per target (default 30). A target that finds a crash or a broken check leaves the input
# in BUILD/fuzz-findings/ and the run fails.
set -euo pipefail
build=$1
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
findings=$build/fuzz-findings
mkdir -p "$findings"
pids=()
names=()
for target in "$build"/fuzz/*_fuzz; do
  name=$(basename "$target")
  work=$build/fuzz-corpus/$name
  mkdir -p "$work"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix="$findings/$name-" "$work" "$here/corpus/$name" \
    >"$findings/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
[ ${#pids[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: $(grep -o 'Done [0-9]* runs' "$findings/${names[$i]}.log" | tail -1)"
  else
    echo "fuzz ${names[$i]}: FAILED, see $findings/${names[$i]}.log" >&2
    tail -20 "$findings/${names[$i]}.log" >&2
    failed=1
  fi
done
exit $failed
