#!/usr/bin/env bash
# Script engine against Lua 5.4 on the same algorithms (recursive fib(27), a
# 10-million-iteration loop with mod, a 1 MiB string built by concatenation
# then searched with Copy/Pos), plus the compile time of a 20-line script and
# of scripts of 20,000 / 40,000 / 80,000 declarations (linear growth).
# Prints a Markdown table of CPU-time medians; run from anywhere.
# ZKV_BENCH_ROUNDS (default 3) sets how many times both sides run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh lua5.4

build=${ZKV_BENCH_BUILD:-build/bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZKV_BUILD_BENCH=ON -DZKV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_pascal -j "$(nproc)" >/dev/null

source bench/pin_cpu.sh
# Both sides run in each of several rounds, one right after the other, and
# every figure is the median over the rounds: on a shared machine a burst of
# load during one side's only run would otherwise decide the ratio.
rounds=${ZKV_BENCH_ROUNDS:-3}
ours="" luas=""
for ((r = 0; r < rounds; ++r)); do
  ours+=$("${pin[@]}" "$build/bench/bench_pascal" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null)$'\n'
  for script in fib sum_mod string_1mb; do
    luas+="$script $("${pin[@]}" lua5.4 "bench/lua/$script.lua" | awk '{ print $2 }')"$'\n'
  done
done
middle() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# CSV rows: "name_median",iterations,real_time,cpu_time,time_unit,...
median() { echo "$ours" | awk -F, -v n="\"BM_$1_median\"" '$1 == n { print $4 }' | middle; }
lua() { echo "$luas" | awk -v n="$1" '$1 == n { print $2 }' | middle; }

row() {  # label, our ms, lua ms
  awk -v label="$1" -v a="$2" -v b="$3" \
    'BEGIN { printf "| %s | %.1f ms | %.1f ms | %.2fx |\n", label, a, b, a / b }'
}

echo "| Algorithm | ours | Lua 5.4 | ours / Lua |"
echo "|---|---|---|---|"
row "recursive fib(27)" "$(median Fib27)" "$(lua fib)"
row "10M-iteration sum with mod" "$(median SumMod10M)" "$(lua sum_mod)"
row "1 MiB string: concatenation, Copy/Pos" "$(median String1MB)" "$(lua string_1mb)"
echo
echo "Compile of a 20-line script, median: $(median Compile20Lines) us (target 10 us)"
d20=$(median CompileDeclarations/20000)
d40=$(median CompileDeclarations/40000)
d80=$(median CompileDeclarations/80000)
awk -v a="$d20" -v b="$d40" -v c="$d80" 'BEGIN {
  printf "Compile of 20,000 / 40,000 / 80,000 declarations: %.1f / %.1f / %.1f ms (target: 40,000 under 500 ms)\n", a, b, c
  printf "Growth when the declarations double: %.2fx and %.2fx (target at most 2.2x)\n", b / a, c / b
}'
