// Settings an embedding host chooses for its engine.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace zkv::pascal {

// Language choices fixed when a script is compiled.
struct TPascalOptions {
  // Integer / Integer gives a truncated Integer by default, as the scripts
  // written for this dialect expect; true makes `/` always give a real.
  bool realDivision = false;
  // Boolean `and`/`or` evaluate both sides by default (complete evaluation);
  // true stops as soon as the result is known.
  bool shortCircuit = false;
};

// Budgets of one run; hitting one stops the run with a runtime error.
struct TPascalLimits {
  std::uint64_t maxStatements = 10'000'000;
  std::uint32_t maxCallDepth = 1'000;
  std::size_t maxStringLength = 64u << 20;
  std::size_t maxArrayLength = 64u << 20;
  // Bytes the run may hold at once: record and array cells (64 bytes each),
  // the text of strings stored in variables, and the frame stack.
  std::size_t maxMemory = 64u << 20;
  // Native stack the interpreter may use below the Run() call; keeps deep
  // recursion from overflowing the host thread's stack.
  std::size_t maxNativeStack = 6u << 20;
  // Wall-clock time of one run; zero sets no limit.
  std::chrono::nanoseconds maxRunTime{0};
  // Bytes the run's string and aggregate operations may write anew, summed
  // over the run: statements that each copy megabytes stay far under the
  // statement limit and would otherwise run for minutes.
  std::uint64_t maxCopiedBytes = std::uint64_t{4} << 30;
};

}  // namespace zkv::pascal
