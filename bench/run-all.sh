#!/usr/bin/env bash
# Runs every benchmark of a benchmark build: the Google Benchmark programs (bench_*), then the script
# workloads side by side with Lua 5.4 and Tcl 8.6.
#    bench/run-all.sh <build directory>
set -euo pipefail
build=${1:-build/bench}
here=$(cd "$(dirname "$0")" && pwd)
for b in "$build"/bench/bench_*; do
  [[ -x "$b" ]] && "$b"
done
echo
echo "== script workloads: VarnokScript, Lua 5.4 and Tcl 8.6 (medians of 5 whole-process runs)"
/usr/bin/python3 "$here/script/compare.py" "$build/game/skelmore" 5
