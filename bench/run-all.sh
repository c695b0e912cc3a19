#!/usr/bin/env bash
# Runs every benchmark of a benchmark build: the Google Benchmark programs (bench_*), then the script
# workloads side by side with Lua 5.4 and Tcl 8.6, then the outpost mission's frames and server ticks.
#    bench/run-all.sh <build directory>
# BENCH_BEFORE=<an older skelmore launcher> adds that build's times to the script table, measured in the same run.
set -euo pipefail
build=${1:-build/bench}
here=$(cd "$(dirname "$0")" && pwd)
for b in "$build"/bench/bench_*; do
  [[ -x "$b" ]] && "$b"
done
echo
echo "== script workloads: VarnokScript, Lua 5.4 and Tcl 8.6 (medians of 5 whole-process runs)"
before=()
[[ -n "${BENCH_BEFORE:-}" ]] && before=(--before "$BENCH_BEFORE")
/usr/bin/python3 "$here/script/compare.py" "${before[@]}" "$build/game/skelmore" 5
echo
/usr/bin/python3 "$here/mission/missionBench.py" "$build"
