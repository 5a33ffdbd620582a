#!/usr/bin/env bash
# Pictures of the window for a review, taken under Xvfb against simulated
# devices in a private network namespace (needs root for the namespace).
#   scripts/screenshots.sh [OUTDIR]      (default: build/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=$(realpath -m "${1:-build/screenshots}")
mkdir -p "$out"

scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZKV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zkv-window-shots zkv-devsim >/dev/null
shots="$root/$build/tools/window_shots/zkv-window-shots"
devsim="$root/$build/tools/devsim/zkv-devsim"
demo="$root/examples/demo"

# One namespace per picture: the devices of one never answer another.
# shot NAME SCENARIO DEVICES LANGUAGE [SIMULATOR OPTIONS...]
# ZKV_SHOT_ARGS adds window options (--size WxH, --filter TEXT);
# ZKV_PALETTE=dark takes the dark palette.
shot() {
  local name=$1 scenario=$2 devices=$3 language=$4; shift 4
  scripts/in-netns.sh sh -c '
    devsim=$1 shots=$2 demo=$3 file=$4 scenario=$5 devices=$6 language=$7; shift 7
    work=$(mktemp -d); cp -r "$demo" "$work/device"
    if [ "$scenario" = commands ]; then
      printf "Показать время работы\tuptime\nПерезапустить службу\tsystemctl restart zkv\nПоследние записи журнала\ttail -n 20 /var/log/zkv\n" \
        >"$work/device/commands.txt"
    fi
    "$devsim" --count "$devices" --config "$work/device" --sender 127.0.0.1 "$@" >/dev/null 2>&1 &
    sim=$!
    sleep 0.5
    # Backups of the pictured downloads and sends stay in the temporary folder.
    XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$shots" "$file" "$scenario" --devices "$devices" ${language:+--language "$language"} ${ZKV_SHOT_ARGS:-}
    status=$?
    kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -rf "$work"
    exit $status' sh "$devsim" "$shots" "$demo" "$out/$name.png" "$scenario" "$devices" "$language" "$@"
}

shot empty empty 1 ""
shot devices devices 3 ""
shot loaded loaded 1 ""
shot apply apply 1 "" --delay-ms 1500
shot error error 1 "" --fail-service
shot english-devices devices 3 English
shot editor editor 1 ""
shot dropdown dropdown 1 ""
shot array array 1 ""
shot failed failed 1 ""
shot add-object addobject 1 ""
shot rename rename 1 ""
shot device-commands commands 1 ""
ZKV_SHOT_ARGS="--size 1180x640" shot wide editor 1 ""
ZKV_SHOT_ARGS="--filter 10.20" shot filter loaded 1 ""
ZKV_PALETTE=dark ZKV_SHOT_ARGS="--size 1000x560" shot dark-editor editor 1 ""
ZKV_PALETTE=dark shot dark-failed failed 1 ""
ZKV_PALETTE=dark shot dark-devices devices 3 ""
shot change-set changeset 1 ""
shot changed changed 1 ""
shot undo undo 1 ""
shot applied applied 1 "" --reboot --reboot-ms 300
shot change-set-text changeset-text 1 ""
shot restore restore 1 ""
shot english-change-set changeset 1 English
shot english-change-set-text changeset-text 1 English
shot english-restore restore 1 English
echo "pictures in $out"
