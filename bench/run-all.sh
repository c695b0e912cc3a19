#!/usr/bin/env bash
# Runs every benchmark of a benchmark build: the Google Benchmark programs (bench_*), then the script
# programs side by side with Lua.
#    bench/run-all.sh <build directory>
set -euo pipefail
build=${1:-build/bench}
here=$(cd "$(dirname "$0")" && pwd)
for b in "$build"/bench/bench_*; do
  [[ -x "$b" ]] && "$b"
done
echo
echo "== script programs: VarnokScript and Lua 5.4 (best of 5 runs)"
/usr/bin/python3 "$here/script/compare.py" "$build/bench/script_bench" 5
