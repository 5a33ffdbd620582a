#!/usr/bin/env bash
# A segment of 250 simulated devices (zkv-devsim --count 250 --folder-per-device,
# the demo configuration) in a private network namespace (root):
#  1. pull --all with --jobs 1, 4, 8 and 16: wall time, every device saved
#     (250 folders with device.json); target <= 20 s with --jobs 8;
#  2. one value changed in 50 of the folders, then push --all --jobs 8: wall
#     time, 50 applied and 200 unchanged by the report, and by the simulator's
#     log exactly the 50 edited devices written; target <= 30 s.
# ZKV_FLEET_DEVICES and ZKV_FLEET_EDITED change the counts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${ZKV_IN_NETNS:-}" != 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "bench: the fleet needs root for a private network namespace" >&2
    exit 1
  fi
  build=${ZKV_BENCH_BUILD:-build/release}
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZKV_BUILD_TESTS=OFF -DZKV_BUILD_GUI=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target zkv-cli zkv-devsim >/dev/null
  export ZKV_IN_NETNS=1 ZKV_BENCH_BUILD=$build
  exec scripts/in-netns.sh "$0" "$@"
fi

build=$ZKV_BENCH_BUILD
cli=$build/src/cli/zkv-cli
devsim=$build/tools/devsim/zkv-devsim
devices=${ZKV_FLEET_DEVICES:-250}
edited=${ZKV_FLEET_EDITED:-50}
work=$(mktemp -d)
# The pushes keep their backups here, not in the user's home.
export XDG_DATA_HOME=$work/data
sim=
cleanup() {
  if [ -n "$sim" ]; then kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
fail() { echo "bench: $*" >&2; exit 1; }

mkdir -p "$work/devices"
cp examples/demo/*.yaml "$work/devices/"
"$devsim" --count "$devices" --config "$work/devices" --folder-per-device --sender 127.0.0.1 --verbose \
  >"$work/sim.out" 2>"$work/sim.log" &
sim=$!
for _ in $(seq 200); do grep -qs listening "$work/sim.out" && break; sleep 0.05; done
grep -q listening "$work/sim.out" || fail "zkv-devsim did not start"
echo "$devices simulated devices, $(nproc) CPU(s)"

# 1. pull --all.
for jobs in 1 4 8 16; do
  out=$work/pull-$jobs
  begin=$(now_ms)
  "$cli" pull --all -o "$out" --jobs "$jobs" >"$work/pull.out" 2>"$work/pull.err" || fail "pull --all --jobs $jobs: $(tail -3 "$work/pull.out" "$work/pull.err")"
  took=$(( $(now_ms) - begin ))
  saved=$(find "$out" -mindepth 2 -maxdepth 2 -name device.json | wc -l)
  [ "$saved" -eq "$devices" ] || fail "pull --all --jobs $jobs saved $saved of $devices"
  printf 'pull --all --jobs %-2s  %6d ms  (%s)%s\n' "$jobs" "$took" "$(tail -1 "$work/pull.out")" \
    "$([ "$jobs" = 8 ] && echo "; target <= 20000 ms")"
done

# 2. push --all: one value changed in the first $edited folders.
fleet=$work/pull-8
mapfile -t folders < <(find "$fleet" -mindepth 1 -maxdepth 1 -type d | sort)
for folder in "${folders[@]:0:$edited}"; do
  sed -i 's/mtu: 1500/mtu: 9000/' "$folder/network.yaml"
done
written_before=$(grep -c "configuration written" "$work/sim.log" || true)
begin=$(now_ms)
"$cli" push --all "$fleet" --jobs 8 --json >"$work/push.json" 2>"$work/push.err" || fail "push --all: $(tail -3 "$work/push.err")"
took=$(( $(now_ms) - begin ))
applied=$(grep -o '"result":"applied"' "$work/push.json" | wc -l)
unchanged=$(grep -o '"result":"unchanged"' "$work/push.json" | wc -l)
[ "$applied" -eq "$edited" ] && [ "$unchanged" -eq $((devices - edited)) ] ||
  fail "push --all: $applied applied, $unchanged unchanged ($(tail -1 "$work/push.err"))"
# What the simulator wrote, by device: exactly the edited ones.
grep "configuration written" "$work/sim.log" | tail -n +$((written_before + 1)) | sed 's/.* for .*_mac-//' | tr ':' '-' | sort >"$work/written"
for folder in "${folders[@]:0:$edited}"; do basename "$folder" | sed 's/.*_//'; done | sort >"$work/expected"
cmp -s "$work/written" "$work/expected" || fail "the devices written are not the $edited edited ones: $(diff "$work/expected" "$work/written" | head -5)"
printf 'push --all --jobs 8   %6d ms  (%d applied, %d unchanged; the simulator wrote exactly the %d edited devices; target <= 30000 ms)\n' \
  "$took" "$applied" "$unchanged" "$edited"
