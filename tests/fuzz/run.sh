#!/bin/sh
# Runs every fuzz target of a build for a while on a copy of its seeds:
#   run.sh BUILD_DIR SECONDS
# New inputs go into BUILD_DIR/fuzz/corpus, never into the sources; a target
# that breaks a property leaves its input in BUILD_DIR/fuzz/crashes.
set -eu
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
failed=0
mkdir -p "$build/fuzz/crashes"
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  work="$build/fuzz/corpus/$name"
  mkdir -p "$work"
  set -- -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$build/fuzz/crashes/$name-"
  [ -f "$here/$name.dict" ] && set -- "$@" -dict="$here/$name.dict"
  seeds="$here/corpus/$name"
  [ -d "$seeds" ] || seeds=
  echo "== $name ($seconds s)"
  if ! "$target" "$@" "$work" $seeds >"$build/fuzz/$name.log" 2>&1; then
    tail -n 30 "$build/fuzz/$name.log"
    failed=$((failed + 1))
  else
    grep -E "^#[0-9]+.*DONE|Done [0-9]+ runs" "$build/fuzz/$name.log" | tail -n 1 || true
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "$failed fuzz target(s) failed"
  exit 1
fi
echo "every fuzz target held"
