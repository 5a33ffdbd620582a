#!/usr/bin/env bash
# The configuration exchange against zkv-devsim in a private network
# namespace (root), like the tests:
#  1. pull of a generated configuration of about 2 MB: request to loaded set
#     (zkv-cli pull --timings), and push: request to "WaitFORCFGCheckAndAply"
#     (zkv-cli push --timings); medians of ZKV_BENCH_RUNS runs against 500 ms;
#  2. --drop 10: ZKV_DROP_ROUNDS pulls and pushes each either complete (with
#     every file intact) or fail with an error, none hangs;
#  3. soak: ZKV_SOAK_CYCLES pull/push cycles (default 1000): the device's
#     files unchanged at the end, the simulator's resident memory growth,
#     open descriptors and threads before and after.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${ZKV_IN_NETNS:-}" != 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "bench: the exchange needs root for a private network namespace" >&2
    exit 1
  fi
  scripts/install-deps.sh
  build=${ZKV_BENCH_BUILD:-build/bench}
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZKV_BUILD_BENCH=ON -DZKV_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target zkv-cli zkv-devsim gen_config
  export ZKV_IN_NETNS=1 ZKV_BENCH_BUILD=$build
  exec scripts/in-netns.sh "$0" "$@"
fi

build=$ZKV_BENCH_BUILD
cli=$build/src/cli/zkv-cli
devsim=$build/tools/devsim/zkv-devsim
source bench/pin_cpu.sh
runs=${ZKV_BENCH_RUNS:-5}
drop_rounds=${ZKV_DROP_ROUNDS:-20}
cycles=${ZKV_SOAK_CYCLES:-1000}
lines=${ZKV_EXCHANGE_LINES:-90000}
mac=02:00:00:00:00:01
work=$(mktemp -d)
sims=()
cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_device() {  # FOLDER MAC [OPTIONS...]
  local folder=$1 device_mac=$2
  shift 2
  "${pin[@]}" "$devsim" --config "$folder" --mac "$device_mac" --sender 127.0.0.1 "$@" >"$work/sim-$device_mac.out" 2>&1 &
  sims+=($!)
  for _ in $(seq 100); do grep -q listening "$work/sim-$device_mac.out" && return 0; sleep 0.05; done
  echo "bench: zkv-devsim did not start" >&2
  exit 1
}
median() { sort -n | sed -n "$(( ($1 + 1) / 2 ))p"; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The device's folder, brought once through the tool so that it holds the
# files in the form the tool writes them and a cycle changes no byte.
mkdir -p "$work/device"
printf 'configurator:\n  scripts: {}\n' >"$work/device/configurator.yaml"
"$build/bench/gen_config" "$lines" "$work/device/config.yaml"
cp examples/demo/network.yaml examples/demo/system.yaml "$work/device/"
printf 'Show uptime\tuptime\n' >"$work/device/commands.txt"
start_device "$work/device" "$mac"
"$cli" pull "$mac" -o "$work/tool" >/dev/null
"$cli" push "$mac" "$work/tool" --always >/dev/null
size=$(cat "$work/device"/*.yaml | wc -c)
echo "configuration: $(ls "$work/device"/*.yaml | wc -l) files, $size bytes"

# 1. Timings.
pulls=()
pushes=()
for run in $(seq "$runs"); do
  pulls+=("$("${pin[@]}" "$cli" pull "$mac" -o "$work/tool" --timings 2>&1 >/dev/null | sed -n 's/^timing: .* \([0-9]*\) ms$/\1/p')")
  pushes+=("$("${pin[@]}" "$cli" push "$mac" "$work/tool" --always --timings 2>&1 >/dev/null | sed -n 's/^timing: .* \([0-9]*\) ms$/\1/p')")
done
pull_ms=$(printf '%s\n' "${pulls[@]}" | median "$runs")
push_ms=$(printf '%s\n' "${pushes[@]}" | median "$runs")
echo "pull, request to loaded set: ${pulls[*]} ms; median $pull_ms ms (target <= 500)"
echo "push, request to WaitFORCFGCheckAndAply: ${pushes[*]} ms; median $push_ms ms (target <= 500)"

# 2. Lost datagrams.
cp -r "$work/device" "$work/lossy"
lossy_mac=02:00:00:00:00:10
start_device "$work/lossy" "$lossy_mac" --drop 10
ok=0 failed=0 wrong=0 longest=0
for round in $(seq "$drop_rounds"); do
  for action in pull push; do
    rm -rf "$work/lossy-tool"
    [ "$action" = push ] && cp -r "$work/device" "$work/lossy-tool"
    begin=$(now_ms)
    if [ "$action" = pull ]; then
      "$cli" pull "$lossy_mac" -o "$work/lossy-tool" --timeout-ms 3000 >/dev/null 2>"$work/err" && rc=0 || rc=$?
    else
      "$cli" push "$lossy_mac" "$work/lossy-tool" --always --timeout-ms 3000 >/dev/null 2>"$work/err" && rc=0 || rc=$?
    fi
    took=$(( $(now_ms) - begin ))
    [ "$took" -gt "$longest" ] && longest=$took
    if [ "$rc" -eq 0 ]; then
      ok=$((ok + 1))
      for f in "$work/device"/*.yaml; do
        cmp -s "$f" "$work/lossy/$(basename "$f")" || { wrong=$((wrong + 1)); echo "bench: $action reported success with $(basename "$f") differing"; }
      done
    else
      failed=$((failed + 1))
      [ -s "$work/err" ] || { wrong=$((wrong + 1)); echo "bench: $action failed without a message"; }
    fi
  done
done
echo "--drop 10: $((2 * drop_rounds)) exchanges: $ok completed, $failed ended in an error, $wrong wrong; longest $longest ms"

# 3. Soak.
sim=${sims[0]}
proc_value() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$sim/status"; }
rss_before=$(proc_value VmRSS) threads_before=$(proc_value Threads) fds_before=$(ls "/proc/$sim/fd" | wc -l)
mkdir -p "$work/baseline"
cp "$work/device"/*.yaml "$work/baseline/"
soak_failed=0
begin=$(now_ms)
for cycle in $(seq "$cycles"); do
  if ! "$cli" pull "$mac" -o "$work/tool" >/dev/null 2>"$work/err" || ! "$cli" push "$mac" "$work/tool" --always >/dev/null 2>>"$work/err"; then
    soak_failed=$((soak_failed + 1))
    echo "bench: cycle $cycle failed: $(head -1 "$work/err")"
  fi
done
took=$(( $(now_ms) - begin ))
rss_after=$(proc_value VmRSS) threads_after=$(proc_value Threads) fds_after=$(ls "/proc/$sim/fd" | wc -l)
changed=0
for f in "$work/baseline"/*.yaml; do cmp -s "$f" "$work/device/$(basename "$f")" || changed=$((changed + 1)); done
echo "soak: $cycles pull/push cycles in $took ms, $soak_failed failed, $changed file(s) changed;" \
  "zkv-devsim RSS $rss_before -> $rss_after kB ($((rss_after - rss_before)) kB), threads $threads_before -> $threads_after, descriptors $fds_before -> $fds_after"
[ "$pull_ms" -le 500 ] && [ "$push_ms" -le 500 ] && [ "$wrong" -eq 0 ] && [ "$soak_failed" -eq 0 ] && [ "$changed" -eq 0 ] &&
  [ $((rss_after - rss_before)) -lt 2048 ] && [ "$threads_after" -le "$threads_before" ] && [ "$fds_after" -le "$fds_before" ]
