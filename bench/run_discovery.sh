#!/usr/bin/env bash
# Discovery on a busy segment: 250 simulated devices (one zkv-devsim
# --count 250) answer one "zkv-cli discover". Each run counts the devices
# listed, checks that none is listed twice, and takes the wall time of the
# whole command (start, bind, request, every answer listed) with --expect 250,
# so the time is an upper bound of request-to-last-row. Prints the median of
# the runs. Runs in a private network namespace (root), like the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${ZKV_IN_NETNS:-}" != 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "bench: discovery needs root for a private network namespace" >&2
    exit 1
  fi
  scripts/install-deps.sh
  build=${ZKV_BENCH_BUILD:-build/bench}
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZKV_BUILD_BENCH=ON -DZKV_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target zkv-cli zkv-devsim
  export ZKV_IN_NETNS=1 ZKV_BENCH_BUILD=$build
  exec scripts/in-netns.sh "$0" "$@"
fi

build=$ZKV_BENCH_BUILD
# Tool and simulator share the pinned CPU, as they would share a busy workstation.
source bench/pin_cpu.sh
devices=${ZKV_BENCH_DEVICES:-250}
runs=${ZKV_BENCH_RUNS:-5}
limit_ms=2000
"${pin[@]}" "$build/tools/devsim/zkv-devsim" --count "$devices" >/dev/null &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null || true' EXIT
sleep 0.5

times=()
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  rows=$("${pin[@]}" "$build/src/cli/zkv-cli" discover --expect "$devices" --timeout-ms "$limit_ms")
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  listed=$(printf '%s' "$rows" | grep -c . || true)
  unique=$(printf '%s\n' "$rows" | cut -f1,2 | grep . | sort -u | wc -l)
  echo "run $run: $listed listed ($unique distinct) in $ms ms"
  if [ "$listed" -ne "$devices" ] || [ "$unique" -ne "$devices" ]; then
    echo "bench: run $run listed $listed of $devices devices ($unique distinct)"; times+=(99999)
  else
    times+=("$ms")
  fi
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "discovery of $devices devices: median $median ms over $runs runs (target: all listed, each once, within $limit_ms ms)"
[ "$median" -le "$limit_ms" ]
