// The compiled form of a script: immutable once compiled, so one program can
// be run any number of times, by the engine that compiled it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "pascal/calls.h"
#include "pascal/options.h"
#include "pascal/types.h"

namespace zkv::pascal {

class TPascalProgram {
 public:
  std::deque<TType> types;                         // declared by the script; addresses stay put
  std::vector<std::unique_ptr<TRoutine>> routines;
  TRoutine main;
  std::vector<const TType*> globals;
  std::deque<TSignature> hostSignatures;  // copies, so the engine's table may grow
  TPascalOptions options;
  std::uint64_t hostTableId = 0;
  std::size_t hostCount = 0;  // host slots the program may use
};

}  // namespace zkv::pascal
