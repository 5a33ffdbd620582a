// ValidateConfiguration: every node of every file validated against the
// set's rules, the check before anything is sent.
#pragma once

#include <string>
#include <vector>

namespace zkv {
class TConfigurationSet;
}

namespace zkv::compare {

struct TNodeErrors {
  std::string file;
  std::string path;
  std::vector<std::string> errors;
};

// Nothing when the set has no validator (no rules loaded).
std::vector<TNodeErrors> ValidateConfiguration(TConfigurationSet& set);

}  // namespace zkv::compare
