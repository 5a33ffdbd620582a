#!/usr/bin/env bash
# Installs dependencies, builds a Release build and starts the configurator.
#   scripts/run.sh            the window
#   scripts/run.sh --demo     the window and a simulated device serving
#                             examples/demo, so that "Обнаружить" finds it at once
# Without a display the demo runs headless instead: the simulated device,
# then zkv-cli discovering it and downloading its configuration.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

demo=0
if [ "${1:-}" = "--demo" ]; then
  demo=1
  shift
fi

scripts/install-deps.sh
source scripts/build-env.sh
build=build/release
cmake -S . -B "$build" $(generator_args "$build") -DCMAKE_BUILD_TYPE=Release -DZKV_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
window="$root/$build/src/app/zkv-configurator"
devsim="$root/$build/tools/devsim/zkv-devsim"
cli="$root/$build/src/cli/zkv-cli"

if [ "$demo" -eq 0 ]; then
  exec "$window" "$@"
fi

# The demo runs in a network namespace of its own where one can be made
# (root, or an unprivileged user namespace): the simulated device's
# broadcasts then never reach the real network.
isolate=()
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  isolate=(unshare -n)
elif unshare -rn true 2>/dev/null; then
  isolate=(unshare -rn)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r examples/demo "$work/device"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display here; running the demo headless (simulated device, zkv-cli discover and pull)"
  [ ${#isolate[@]} -gt 0 ] || { echo "run.sh: the headless demo needs a private network namespace (root or unshare -rn)" >&2; exit 1; }
  "${isolate[@]}" sh -c '
    ip link set lo up && ip route add default dev lo || exit 1
    "$1" --config "$2/device" --sender 127.0.0.1 >/dev/null 2>&1 &
    sim=$!
    sleep 0.5
    "$3" discover && "$3" pull 02:00:00:00:00:01 -o "$2/pulled" && ls -l "$2/pulled"
    status=$?
    kill $sim
    exit $status' sh "$devsim" "$work" "$cli"
  exit $?
fi

if [ ${#isolate[@]} -gt 0 ]; then
  "${isolate[@]}" sh -c '
    ip link set lo up && ip route add default dev lo || exit 1
    "$1" --config "$2/device" --sender 127.0.0.1 >/dev/null 2>&1 &
    sim=$!
    shift 2
    "$@"
    status=$?
    kill $sim
    exit $status' sh "$devsim" "$work" "$window" "$@"
else
  echo "run.sh: no private network namespace here; the simulated device answers on this machine's network too"
  "$devsim" --config "$work/device" >/dev/null 2>&1 &
  sim=$!
  trap 'kill $sim 2>/dev/null; rm -rf "$work"' EXIT
  "$window" "$@"
fi
