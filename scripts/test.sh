#!/usr/bin/env bash
# Installs dependencies, builds with AddressSanitizer + UndefinedBehaviorSanitizer,
# runs every test with ctest, then runs each fuzz target for a while.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh

jobs=$(nproc)
# A machine that has ccache rebuilds a fresh clone from its cache.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
build=build/asan
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZKV_SANITIZE=ON -DZKV_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=$?

# The Debian package: a release build of what it holds, checked by lintian
# (scripts/package.sh), then installed with apt-get, run and purged again.
# It builds in the background while the fuzz targets build and run: a
# fuzzer keeps one core busy and leaves the other to the package.
# ZKV_PACKAGE=0 skips it.
package_pid=
package_log=build/package.log
if [ "${ZKV_PACKAGE:-1}" != 0 ] && command -v dpkg-deb >/dev/null && command -v apt-get >/dev/null && command -v lintian >/dev/null; then
  mkdir -p build
  scripts/package.sh >"$package_log" 2>&1 &
  package_pid=$!
fi

# Fuzzing: every target runs for ZKV_FUZZ_SECONDS (default 20) and must find nothing.
# A fixed seed makes a run repeatable: a slower machine runs a prefix of
# what a faster one ran, and a failure shows again with the same seed.
fuzz_seconds=${ZKV_FUZZ_SECONDS:-20}
fuzz_seed=${ZKV_FUZZ_SEED:-1}
if [ "$fuzz_seconds" -gt 0 ]; then
  fbuild=build/fuzz
  CXX=clang++-14 cmake -S . -B "$fbuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZKV_BUILD_FUZZ=ON \
    -DZKV_BUILD_TESTS=OFF -DZKV_BUILD_GUI=OFF "${launcher[@]}" >/dev/null
  cmake --build "$fbuild" -j "$jobs"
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
fi

if [ -n "$package_pid" ]; then
  if wait "$package_pid"; then
    tail -n 1 "$package_log"
    package_status=0
    tests/package/install_test.sh build/release/zkv-configurator_*_amd64.deb || package_status=$?
    [ "$package_status" -eq 77 ] && package_status=0
    [ "$package_status" -eq 0 ] || status=1
  else
    echo "package: building or checking the Debian package failed"; tail -n 60 "$package_log"; status=1
  fi
fi

exit "$status"
