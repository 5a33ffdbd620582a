#!/usr/bin/env bash
# Builds the benchmarks (Release), generates the 100,000- and 200,000-line
# configurations and prints one table with the figures and their targets.
# Raw results stay in bench/results/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh libyaml-cpp-dev

build=build/bench
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZKV_BUILD_BENCH=ON -DZKV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target bench_yaml bench_peer_yamlcpp gen_config peak_memory zkv-cli

source bench/pin_cpu.sh
out=bench/results
mkdir -p "$out"
small=$out/config-100k.yaml
large=$out/config-200k.yaml
"$build/bench/gen_config" 100000 "$small"
"$build/bench/gen_config" 200000 "$large"

repetitions=${ZKV_BENCH_REPETITIONS:-5}
gb_flags=(--benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true --benchmark_format=csv)
echo "bench: bench_yaml (${repetitions} repetitions)"
"${pin[@]}" "$build/bench/bench_yaml" "${gb_flags[@]}" >"$out/bench_yaml.csv" 2>/dev/null
echo "bench: bench_peer_yamlcpp"
"${pin[@]}" "$build/bench/bench_peer_yamlcpp" "${gb_flags[@]}" >"$out/bench_peer_yamlcpp.csv" 2>/dev/null

# One load in a fresh process, as a user's first load: median of three runs.
first_load_ms() {
  for _ in 1 2 3; do
    "${pin[@]}" "$build/src/cli/zkv-cli" load "$1" --repeat 1 | sed -E 's/.*"load_ms":([0-9.eE+-]+).*/\1/'
  done | sort -g | sed -n 2p
}
peak_ratio() {
  "${pin[@]}" "$build/bench/peak_memory" "$1" | tee -a "$out/peak_memory.json" | sed -E 's/.*"peak_ratio": ([0-9.]+).*/\1/'
}
: >"$out/peak_memory.json"
cold_small=$(first_load_ms "$small")
cold_large=$(first_load_ms "$large")
peak_small=$(peak_ratio "$small")
peak_large=$(peak_ratio "$large")
bytes_small=$(stat -c %s "$small")
bytes_large=$(stat -c %s "$large")

# awk helpers of the tables with one value column: a verdict and a row.
table_functions='
function verdict(ok) { return ok ? "met" : "MISSED" }
function row(figure, value, target, status) { printf "| %-58s | %12s | %-14s | %-6s |\n", figure, value, target, status }
'

# Column of the median row of one benchmark: 3 real (manual) time, 4 CPU time, 6 bytes/s, 7 items/s.
median() {
  awk -F, -v name="\"$2_median\"" -v col="$3" '$1 == name { print $col }' "$1"
}
yaml=$out/bench_yaml.csv
peer=$out/bench_peer_yamlcpp.csv
parse_t1=$(median "$yaml" BM_Parse/100000/manual_time 3)
parse_t2=$(median "$yaml" BM_Parse/200000/manual_time 3)
gen_t1=$(median "$yaml" BM_Generate/100000 4)
gen_t2=$(median "$yaml" BM_Generate/200000 4)
find_t1=$(median "$yaml" BM_FindEveryPath/100000 4)
find_t2=$(median "$yaml" BM_FindEveryPath/200000 4)
peer_t1=$(median "$peer" BM_YamlCppLoad/100000 4)
peer_t2=$(median "$peer" BM_YamlCppLoad/200000 4)
parse_b1=$(median "$yaml" BM_Parse/100000/manual_time 6)
parse_b2=$(median "$yaml" BM_Parse/200000/manual_time 6)
gen_b1=$(median "$yaml" BM_Generate/100000 6)
gen_b2=$(median "$yaml" BM_Generate/200000 6)
coll_p1=$(median "$yaml" BM_CollectionParse/10000/manual_time 3)
coll_p2=$(median "$yaml" BM_CollectionParse/20000/manual_time 3)
coll_g1=$(median "$yaml" BM_CollectionGenerate/10000 4)
coll_g2=$(median "$yaml" BM_CollectionGenerate/20000 4)
find_i1=$(median "$yaml" BM_FindEveryPath/100000 7)
find_i2=$(median "$yaml" BM_FindEveryPath/200000 7)

awk -v parse_t1="$parse_t1" -v parse_t2="$parse_t2" -v gen_t1="$gen_t1" -v gen_t2="$gen_t2" \
    -v find_t1="$find_t1" -v find_t2="$find_t2" -v peer_t1="$peer_t1" -v peer_t2="$peer_t2" \
    -v parse_b1="$parse_b1" -v parse_b2="$parse_b2" -v gen_b1="$gen_b1" -v gen_b2="$gen_b2" \
    -v find_i1="$find_i1" -v find_i2="$find_i2" -v cold1="$cold_small" -v cold2="$cold_large" \
    -v bytes1="$bytes_small" -v bytes2="$bytes_large" -v peak1="$peak_small" -v peak2="$peak_large" \
    -v coll_p1="$coll_p1" -v coll_p2="$coll_p2" -v coll_g1="$coll_g1" -v coll_g2="$coll_g2" '
function verdict(ok) { return ok ? "met" : "MISSED" }
function row(figure, a, b, c, target, status) {
  printf "| %-44s | %12s | %12s | %9s | %-22s | %-6s |\n", figure, a, b, c, target, status
}
BEGIN {
  printf "Generated configurations: %d bytes (100k lines), %d bytes (200k lines); MB = 10^6 bytes; times are CPU time.\n\n", bytes1, bytes2
  row("Figure", "100k lines", "200k lines", "200k/100k", "Target", "")
  row("--------------------------------------------", "------------", "------------", "---------", "----------------------", "------")
  row("Parse (LoadFromText), MB/s", sprintf("%.1f", parse_b1 / 1e6), sprintf("%.1f", parse_b2 / 1e6), "", ">= 100 MB/s", verdict(parse_b1 >= 1e8 && parse_b2 >= 1e8))
  row("Parse time, ms", sprintf("%.2f", parse_t1), sprintf("%.2f", parse_t2), sprintf("%.2fx", parse_t2 / parse_t1), "doubling <= 2.2x", verdict(parse_t2 / parse_t1 <= 2.2))
  row("Generate (to CR LF text), MB/s", sprintf("%.1f", gen_b1 / 1e6), sprintf("%.1f", gen_b2 / 1e6), "", ">= 100 MB/s", verdict(gen_b1 >= 1e8 && gen_b2 >= 1e8))
  row("Generate time, ms", sprintf("%.2f", gen_t1), sprintf("%.2f", gen_t2), sprintf("%.2fx", gen_t2 / gen_t1), "doubling <= 2.2x", verdict(gen_t2 / gen_t1 <= 2.2))
  row("FindNode of every path, M paths/s", sprintf("%.2f", find_i1 / 1e6), sprintf("%.2f", find_i2 / 1e6), sprintf("%.2fx", find_t2 / find_t1), "doubling <= 2.2x", verdict(find_t2 / find_t1 <= 2.2))
  row("yaml-cpp YAML::Load, ms", sprintf("%.1f", peer_t1), sprintf("%.1f", peer_t2), sprintf("%.2fx", peer_t2 / peer_t1), "", "")
  row("yaml-cpp time / our Parse time", sprintf("%.1fx", peer_t1 / parse_t1), sprintf("%.1fx", peer_t2 / parse_t2), "", ">= 10x", verdict(peer_t1 / parse_t1 >= 10 && peer_t2 / parse_t2 >= 10))
  row("First load in a fresh process, MB/s", sprintf("%.1f", bytes1 / cold1 / 1e3), sprintf("%.1f", bytes2 / cold2 / 1e3), sprintf("%.2fx", cold2 / cold1), "(zkv-cli load --repeat 1)", "")
  row("Collection of 10k / 20k items: parse, ms", sprintf("%.2f", coll_p1), sprintf("%.2f", coll_p2), sprintf("%.2fx", coll_p2 / coll_p1), "doubling <= 2.2x", verdict(coll_p2 / coll_p1 <= 2.2))
  row("Collection of 10k / 20k items: generate, ms", sprintf("%.2f", coll_g1), sprintf("%.2f", coll_g2), sprintf("%.2fx", coll_g2 / coll_g1), "doubling <= 2.2x", verdict(coll_g2 / coll_g1 <= 2.2))
  row("Peak memory growth of a load / file size", sprintf("%.2fx", peak1), sprintf("%.2fx", peak2), "", "<= 12x", verdict(peak1 <= 12 && peak2 <= 12))
}'

if [ -x bench/run_pascal.sh ]; then
  echo
  bench/run_pascal.sh
fi

# Rules: load with and without a 2,000-line rules file (50 macro keys), the
# literal per-node macro-key walk the model's cache replaces, and one check
# script run through the script host.
echo
cmake --build "$build" -j "$jobs" --target bench_rules
echo "bench: bench_rules (${repetitions} repetitions)"
"${pin[@]}" "$build/bench/bench_rules" "${gb_flags[@]}" >"$out/bench_rules.csv" 2>/dev/null
rules=$out/bench_rules.csv
load_plain=$(median "$rules" BM_LoadWithoutRules 4)
load_rules=$(median "$rules" BM_LoadWithRules 4)
macros_cached=$(median "$rules" BM_ProcessMacrosEveryNode 4)
macros_walk=$(median "$rules" BM_LiteralMacroKeyWalkEveryNode 4)
script_us=$(median "$rules" BM_RunScriptCheck20Lines 4)
awk -v plain="$load_plain" -v rules="$load_rules" -v cached="$macros_cached" -v walk="$macros_walk" \
    -v script="$script_us" "$table_functions"'
BEGIN {
  print "20,000 key nodes; rules file of 2,000 lines with 50 macro keys; times are CPU time."
  print ""
  row("Figure", "Value", "Target", "")
  row("----------------------------------------------------------", "------------", "--------------", "------")
  row("Load without rules, ms", sprintf("%.2f", plain), "", "")
  row("Load with rules, ms", sprintf("%.2f", rules), "", "")
  row("Load with rules / without", sprintf("%.2fx", rules / plain), "<= 3x", verdict(rules / plain <= 3))
  row("ProcessMacros for every node (cached macro keys), ms", sprintf("%.2f", cached), "", "")
  row("Literal macro-key walk for every node (reference), ms", sprintf("%.1f", walk), "", "")
  row("Load with rules if each node walked the rules, ms", sprintf("%.1f", rules + walk), "", "")
  row("Factor gained by the cache on a load with rules", sprintf("%.1fx", (rules + walk) / rules), "", "")
  row("RunScript, 20-line check script (compiled once), us", sprintf("%.2f", script), "<= 20 us", verdict(script <= 20))
}'

# --- Validator: every node of a 20,000-node configuration, 1,000 of them with a check script ---
echo
cmake --build "$build" -j "$jobs" --target bench_validator
echo "bench: bench_validator (${repetitions} repetitions)"
"${pin[@]}" "$build/bench/bench_validator" "${gb_flags[@]}" >"$out/bench_validator.csv" 2>/dev/null
validate_ms=$(median "$out/bench_validator.csv" BM_ValidateEveryNode/real_time 3)
awk -v ms="$validate_ms" 'BEGIN {
  printf "| %-58s | %12.2f | %-14s | %-6s |\n", "Validate 20,000 nodes (1,000 check scripts), ms", ms, "<= 200 ms",
         ms <= 200 ? "met" : "MISSED"
}'

# --- Package and project: 5 MB in 10 files packed (folder -> project) and
# unpacked (project -> folder); the zlib round trip of the container ---
echo
cmake --build "$build" -j "$jobs" --target bench_package
echo "bench: bench_package (${repetitions} repetitions)"
"${pin[@]}" "$build/bench/bench_package" "${gb_flags[@]}" >"$out/bench_package.csv" 2>/dev/null
package=$out/bench_package.csv
pack_ms=$(median "$package" BM_PackFolder 4)
load_ms=$(median "$package" BM_LoadFolder 4)
save_ms=$(median "$package" BM_SaveProject 4)
unpack_ms=$(median "$package" BM_UnpackProject 4)
zlib_bps=$(median "$package" BM_CompressDecompress 6)
awk -v pack="$pack_ms" -v load="$load_ms" -v save="$save_ms" -v unpack="$unpack_ms" -v zlib="$zlib_bps" "$table_functions"'
BEGIN {
  print "5 MB configuration in 10 files; times are CPU time (the page cache takes the files)."
  print ""
  row("Figure", "Value", "Target", "")
  row("----------------------------------------------------------", "------------", "--------------", "------")
  row("Pack: LoadFolder + SaveProject, ms", sprintf("%.1f", pack), "<= 150 ms", verdict(pack <= 150))
  row("  of which LoadFolder (10 files read with rules), ms", sprintf("%.1f", load), "", "")
  row("  of which SaveProject, ms", sprintf("%.1f", save), "", "")
  row("Unpack: LoadProject + SaveAsFiles, ms", sprintf("%.1f", unpack), "<= 150 ms", verdict(unpack <= 150))
  row("Compress (best level) + decompress of the container, MB/s", sprintf("%.1f", zlib / 1e6), ">= 20 MB/s", verdict(zlib >= 20e6))
}'

# --- Editor tree: BuildTree offscreen of the 20,000-node configuration, of a
# generated 20,000-line device configuration and of 20,000 shown objects ---
if grep -q '^ZKV_BUILD_GUI:BOOL=ON' "$build/CMakeCache.txt"; then
  echo
  cmake --build "$build" -j "$jobs" --target bench_tree
  echo "bench: bench_tree (${repetitions} repetitions)"
  QT_QPA_PLATFORM=offscreen "${pin[@]}" "$build/bench/bench_tree" "${gb_flags[@]}" >"$out/bench_tree.csv" 2>/dev/null
  tree=$out/bench_tree.csv
  build_sectioned=$(median "$tree" BM_BuildTree/0/manual_time 3)
  build_generated=$(median "$tree" BM_BuildTree/1/manual_time 3)
  build_objects=$(median "$tree" BM_BuildTree/2/manual_time 3)
  rebuild_objects=$(median "$tree" BM_RebuildTrees/2 4)
  awk -v a="$build_sectioned" -v b="$build_generated" -v c="$build_objects" -v d="$rebuild_objects" "$table_functions"'
BEGIN {
  print "Editor tree, offscreen; times are CPU time."
  print ""
  row("Figure", "Value", "Target", "")
  row("----------------------------------------------------------", "------------", "--------------", "------")
  row("BuildTree, 20,000-node configuration (50 shown), ms", sprintf("%.2f", a), "<= 300 ms", verdict(a <= 300))
  row("BuildTree, generated 20,000 lines (5,084 shown), ms", sprintf("%.2f", b), "<= 300 ms", verdict(b <= 300))
  row("BuildTree, 20,000 shown objects, ms", sprintf("%.2f", c), "<= 300 ms", verdict(c <= 300))
  row("RebuildTrees of a shown tree, 20,000 shown objects, ms", sprintf("%.2f", d), "", "")
}'

  # --- Parameter panel: a node with 500 parameters, offscreen ---
  echo
  cmake --build "$build" -j "$jobs" --target bench_panel
  echo "bench: bench_panel (${repetitions} repetitions)"
  QT_QPA_PLATFORM=offscreen "${pin[@]}" "$build/bench/bench_panel" "${gb_flags[@]}" >"$out/bench_panel.csv" 2>/dev/null
  panel=$out/bench_panel.csv
  fill=$(median "$panel" BM_PanelFill/real_time 3)
  keystroke=$(median "$panel" BM_Keystroke/real_time 3)
  awk -v a="$fill" -v b="$keystroke" "$table_functions"'
BEGIN {
  print "Parameter panel, offscreen, node with 500 parameters; times are wall-clock time."
  print ""
  row("Figure", "Value", "Target", "")
  row("----------------------------------------------------------", "------------", "--------------", "------")
  row("Panel filled and shown, ms", sprintf("%.2f", a), "<= 150 ms", verdict(a <= 150))
  row("One keystroke: save and compare passes, ms", sprintf("%.3f", b / 1000), "<= 5 ms", verdict(b <= 5000))
}'
fi
