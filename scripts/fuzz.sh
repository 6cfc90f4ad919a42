#!/usr/bin/env bash
# Runs every reader fuzz target of a fuzz build for the given number of seconds,
# starting from freshly generated seed files. Exits non-zero when a target
# finds a crash; the crashing input is kept in <build-dir>/fuzz/artifacts/.
#   scripts/fuzz.sh <build-dir> <seconds>
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <build-dir> <seconds>" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/fuzz/fuzz_write_seeds" "$work/seeds"

artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"
for target in fuzz_read; do
  echo "== $target for ${seconds}s"
  mkdir -p "$work/corpus-$target"
  # The largest seed is a few kilobytes; longer inputs only slow the search.
  "$build/fuzz/$target" "$work/corpus-$target" "$work/seeds" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=8192 \
    -artifact_prefix="$artifacts/$target-" -print_final_stats=1
done
