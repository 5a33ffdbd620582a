/*
 * Maps a send's result to its report word and its process exit code.
 */
#include "cli/send_outcome.h"

namespace zkv::cli {

std::string_view ResultWord(TSendResult result) {
  switch (result) {
    case TSendResult::Unchanged: return "unchanged";
    case TSendResult::Applied: return "applied";
    case TSendResult::Changed: return "changed";
    case TSendResult::Refused: return "refused";
    case TSendResult::Failed: return "failed";
  }
  // Reached only by a value outside the enumerators, which ExitCode counts as a failure too.
  return "failed";
}

int ExitCode(TSendResult result) {
  return result == TSendResult::Unchanged || result == TSendResult::Applied || result == TSendResult::Changed ? 0 : 1;
}

}  // namespace zkv::cli
