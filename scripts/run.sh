#!/usr/bin/env bash
# Installs dependencies, builds a Release build and starts the configurator's main job.
# Arguments after the options are passed to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZKV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ $# -gt 0 ]; then
  exec "$build/src/cli/zkv-cli" "$@"
fi
# Until the window exists the main job is a look at the shipped example.
exec "$build/src/cli/zkv-cli" dump examples/demo/network.yaml
