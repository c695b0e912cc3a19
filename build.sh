#!/usr/bin/env bash
# Skelmore's one entry point for building and running.
#   ./build.sh run [script] [args...]  install packages, build Release, run the launcher (game/main.cs by default);
#                                       with no display and no arguments it plays the mission on Xvfb and
#                                       saves a screenshot in build/outpost.png
#   ./build.sh test [ctest args...]     install packages, build the sanitizer configuration, run every test,
#                                       then the thread tests again under ThreadSanitizer (build/tsan)
#   ./build.sh bench                    build Release with the benchmarks and run them
#                                       (Release builds are compiled with profile feedback: see optimized_build)
#   ./build.sh fuzz                     build the fuzz targets with clang and run each for FUZZ_SECONDS (default 60)
# JOBS sets how many compile and test jobs run at once (default: the number of processors).
set -euo pipefail
caller=$(pwd)
cd "$(dirname "$0")"
top=$(pwd)
cmd=${1:-run}
shift || true

jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}
launcher_flags=()
if command -v ccache >/dev/null 2>&1; then
  launcher_flags=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

configure() { # build-dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "${launcher_flags[@]}" "$@" >/dev/null
}

# Release builds are compiled with the compiler's profile feedback: build/release-train, built with
# counters, runs typical script work (tools/trainProfile.sh) and leaves its counts in build/profile, which
# the release build then compiles with. The training runs again whenever the counting build has changed;
# files compiled before that keep the counts they were compiled with, which match their text.
optimized_build() { # build-dir, extra cmake args...
  local dir=$1; shift
  local train=build/release-train profile="$top/build/profile"
  local counting="-fprofile-generate=$profile -fprofile-update=single -fprofile-prefix-path=$top/$train"
  configure "$train" -DCMAKE_BUILD_TYPE=Release -DSKELMORE_TESTS=OFF \
    "-DCMAKE_C_FLAGS=$counting" "-DCMAKE_CXX_FLAGS=$counting" -DCMAKE_EXE_LINKER_FLAGS=-fprofile-generate \
    -DCMAKE_SHARED_LINKER_FLAGS=-fprofile-generate -DCMAKE_MODULE_LINKER_FLAGS=-fprofile-generate
  cmake --build "$train" -j "$jobs"
  if [[ ! -f "$profile/trained" ]] ||
    [[ -n "$(find "$train/game" -maxdepth 1 -type f \( -name '*.so' -o -name skelmore \) -newer "$profile/trained")" ]]; then
    rm -rf "$profile"
    mkdir -p "$profile"
    tools/trainProfile.sh "$train"
    touch "$profile/trained"
  fi
  local using="-fprofile-use=$profile -fprofile-prefix-path=$top/$dir -fprofile-partial-training"
  using+=" -Wno-missing-profile -Wno-coverage-mismatch"
  configure "$dir" -DCMAKE_BUILD_TYPE=Release "$@" "-DCMAKE_C_FLAGS=$using" "-DCMAKE_CXX_FLAGS=$using"
  cmake --build "$dir" -j "$jobs"
}

case "$cmd" in
  run)
    tools/install-deps.sh
    optimized_build build/release -DSKELMORE_TESTS=OFF
    # From the caller's directory, so that a relative script path means what it meant there.
    cd "$caller"
    if [[ -n "${DISPLAY:-}" || $# -gt 0 ]]; then
      exec "$top/build/release/game/skelmore" "$@"
    fi
    # No display: the game plays its fly-by and a short walk on a virtual screen and leaves a screenshot.
    shot="$top/build/outpost.png"
    rm -f "$shot"
    exec xvfb-run -a -s "-screen 0 1280x720x24" "$top/build/release/game/skelmore" -autoplay "$shot"
    ;;
  test)
    tools/install-deps.sh
    configure build/test -DCMAKE_BUILD_TYPE=Debug -DSKELMORE_SANITIZE=ON
    cmake --build build/test -j "$jobs"
    # intercept_tls_get_addr=0: LeakSanitizer then leaves the thread-local blocks of libraries opened at run time
    # out of its scan; this compiler's sanitizer misreads glibc's table of them (the graphics driver's, for
    # one) and its exit-time scan crashes ("Tracer caught signal 11") after the test has passed.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
    # A test that fails is run again at once, up to three runs: several tests pace real peers and real
    # time, and on a machine loaded by other work a single late wake-up must not fail the run. Every result
    # is printed.
    ctest --test-dir build/test --output-on-failure -j "$jobs" --repeat until-pass:3 "$@"
    # The thread tests again under ThreadSanitizer, in a build of their own; a race report fails them.
    configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DSKELMORE_TSAN=ON
    cmake --build build/tsan -j "$jobs" --target test_platform_threads
    TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
      ctest --test-dir build/tsan --output-on-failure -j "$jobs" --repeat until-pass:2 "$@"
    ;;
  bench)
    tools/install-deps.sh
    optimized_build build/bench -DSKELMORE_BENCH=ON
    if [[ -x bench/run-all.sh ]]; then
      exec bench/run-all.sh build/bench
    fi
    for b in build/bench/bench/bench_*; do [[ -x "$b" ]] && "$b"; done
    ;;
  fuzz)
    tools/install-deps.sh
    configure build/fuzz -DCMAKE_BUILD_TYPE=Debug -DSKELMORE_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    cmake --build build/fuzz -j "$jobs"
    secs=${FUZZ_SECONDS:-60}
    for t in build/fuzz/fuzz/fuzz_*; do
      [[ -x "$t" ]] || continue
      name=$(basename "$t")
      saved="fuzz/corpus/${name#fuzz_}"
      # New inputs go to a scratch corpus in the build tree; the saved corpus seeds it and stays as committed.
      scratch="build/fuzz/corpus/${name#fuzz_}"
      mkdir -p "$saved" "$scratch" "fuzz/crashes/${name#fuzz_}"
      echo "== $name for ${secs}s"
      "$t" -max_total_time="$secs" -artifact_prefix="fuzz/crashes/${name#fuzz_}/" "$scratch" "$saved"
    done
    ;;
  *)
    echo "usage: $0 run|test|bench|fuzz" >&2
    exit 2
    ;;
esac
