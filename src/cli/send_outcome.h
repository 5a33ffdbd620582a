// How a send to one device ended, in the words automation reads back
// (`push --json`): the result decides the exit code, the reason says why.
#pragma once

#include <string>
#include <string_view>

namespace zkv::cli {

enum class TSendResult {
  Unchanged,  // the device already had these bytes: nothing sent
  Applied,    // the device confirmed the configuration applied
  Changed,    // a dry run that would have sent
  Refused,    // the rules refused a value: nothing sent
  Failed,     // anything else: no answer, a device error, a backup or file problem
};

struct TSendOutcome {
  TSendResult result = TSendResult::Failed;
  std::string reason;
};

// "unchanged", "applied", "changed", "refused", "failed".
std::string_view ResultWord(TSendResult result);

// 0 for unchanged, applied and changed; 1 otherwise.
int ExitCode(TSendResult result);

}  // namespace zkv::cli
