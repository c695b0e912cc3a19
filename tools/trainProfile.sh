#!/usr/bin/env bash
# Runs typical script work through a build made with -fprofile-generate, so that its counters (written into
# the build's profile directory when each process exits) tell the compiler which paths are hot.
#    tools/trainProfile.sh <training build directory>
# The work: the script workloads of bench/script (calls, recursion, loops, objects, arrays, named objects,
# strings, an empty start-up) and the language and array test scripts, run from a copy of their own.
set -euo pipefail
build=$1
top=$(cd "$(dirname "$0")/.." && pwd)
launcher="$build/game/skelmore"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for script in "$top"/bench/script/*.cs; do
  "$launcher" "$script" >/dev/null 2>&1 || true
done

# The test scripts run one after another in one process, named from the working directory ("./").
cp -r "$top/tests/scripts/language" "$top/tests/scripts/arrays" "$work/"
{
  for script in "$work"/language/*.cs "$work"/arrays/*.cs; do
    echo "exec(\"./${script#"$work"/}\");"
  done
  echo "quit();"
} >"$work/train.cs"
(cd "$work" && "$launcher" train.cs >/dev/null 2>&1) || true
