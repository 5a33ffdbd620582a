# Sourced by the benchmark scripts. Sets `pin` to a command prefix that keeps
# a timed program on one CPU: moving between cores of unequal speed (virtual
# machines often have them) mixes fast and slow samples into one median, and
# makes the ratios of one run (doubling, ours against a peer) meaningless.
# ZKV_BENCH_CPU picks the CPU; the default is the last one, away from CPU 0,
# where device interrupts usually land. Empty when taskset is missing.
pin=()
if command -v taskset >/dev/null 2>&1; then
  pin=(taskset -c "${ZKV_BENCH_CPU:-$(($(nproc) - 1))}")
fi
