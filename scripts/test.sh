#!/usr/bin/env bash
# Installs dependencies, builds with AddressSanitizer + UndefinedBehaviorSanitizer,
# runs every test with ctest, then runs each fuzz target for a while.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Each phase's wall and CPU time, printed as it ends and again as a table at
# the end, so that every log shows where the time went.
phase_report=()
TIMEFORMAT='%0R %0U %0S'
timed() {
  local name=$1 took
  shift
  { took=$( { time "$@" 1>&3 2>&4; } 2>&1 ); } 3>&1 4>&2 || { phase_line "$name" "$took" FAILED; return 1; }
  phase_line "$name" "$took"
}
phase_line() {
  local real user sys
  read -r real user sys <<<"$2"
  phase_report+=("$(printf '%-12s %6ss wall %6ss cpu%s' "$1" "$real" "$((user + sys))" "${3:+  $3}")")
  echo "phase: ${phase_report[-1]}"
}
run_start=$SECONDS

timed install scripts/install-deps.sh
source scripts/build-env.sh

jobs=$(nproc)
build=build/asan
# -O1, as AddressSanitizer advises, and line tables only (-g1), which is all a
# sanitizer's stack trace reads: about half the compile time of -O2 -g.
timed build eval 'cmake -S . -B "$build" $(generator_args "$build") -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DZKV_SANITIZE=ON -DZKV_WERROR=ON "${launcher[@]}" >/dev/null && cmake --build "$build" -j "$jobs"'

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
timed ctest ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=$?

# The Debian package: a release build of what it holds, checked by lintian
# (scripts/package.sh), then installed with apt-get, run and purged again.
# It builds in the background while the fuzz targets build and run: a
# fuzzer keeps one core busy and leaves the other to the package.
# ZKV_PACKAGE=0 skips it.
package_pid=
package_log=build/package.log
if [ "${ZKV_PACKAGE:-1}" != 0 ] && command -v dpkg-deb >/dev/null && command -v apt-get >/dev/null && command -v lintian >/dev/null; then
  mkdir -p build
  ( timed package scripts/package.sh ) >"$package_log" 2>&1 &
  package_pid=$!
fi

# Fuzzing: every target runs for ZKV_FUZZ_SECONDS (default 20) and must find nothing.
# A fixed seed makes a run repeatable: a slower machine runs a prefix of
# what a faster one ran, and a failure shows again with the same seed.
fuzz_seconds=${ZKV_FUZZ_SECONDS:-20}
fuzz_seed=${ZKV_FUZZ_SEED:-1}
if [ "$fuzz_seconds" -gt 0 ]; then
  fbuild=build/fuzz
  timed fuzz-build eval 'CXX=clang++-14 cmake -S . -B "$fbuild" $(generator_args "$fbuild") \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DZKV_BUILD_FUZZ=ON -DZKV_BUILD_TESTS=OFF -DZKV_BUILD_GUI=OFF \
    "${launcher[@]}" >/dev/null && cmake --build "$fbuild" -j "$jobs" --target zkv_fuzzers'
  fuzz_start=$SECONDS
  for target in "$fbuild"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="$fbuild/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
    echo "fuzz: $name for ${fuzz_seconds}s, seed $fuzz_seed"
    if ! "$target" -max_total_time="$fuzz_seconds" -seed="$fuzz_seed" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$fbuild/" -print_final_stats=0 "$corpus" "${seeds[@]}" >"$fbuild/$name.log" 2>&1; then
      echo "fuzz: $name FOUND A PROBLEM"; tail -n 40 "$fbuild/$name.log"; status=1
    else
      grep -E '^#[0-9]+.*DONE' "$fbuild/$name.log" | tail -n 1 || true
    fi
  done
  phase_report+=("$(printf '%-12s %6ss wall' fuzzing "$((SECONDS - fuzz_start))")")
  echo "phase: ${phase_report[-1]}"
fi

if [ -n "$package_pid" ]; then
  wait_start=$SECONDS
  if wait "$package_pid"; then
    grep '^phase: ' "$package_log" | sed 's/^phase: //' >"$package_log.phase"
    phase_report+=("$(cat "$package_log.phase")  (in the background; waited $((SECONDS - wait_start))s)")
    tail -n 1 "$package_log"
    package_status=0
    timed package-test tests/package/install_test.sh build/release/zkv-configurator_*_amd64.deb || package_status=$?
    [ "$package_status" -eq 77 ] && package_status=0
    [ "$package_status" -eq 0 ] || status=1
  else
    echo "package: building or checking the Debian package failed"; tail -n 60 "$package_log"; status=1
  fi
fi

echo "phases (wall, and CPU of the phase's processes):"
printf '  %s\n' "${phase_report[@]}"
echo "total: $((SECONDS - run_start))s wall"
exit "$status"
