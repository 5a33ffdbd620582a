// ValidateConfiguration: every node of every file validated against the
// set's rules, the check before anything is sent; ValidateTexts: the same
// for bytes read with rules of their own (what a device checks a send with).
#pragma once

#include <string>
#include <vector>

namespace zkv {
class TConfigurationSet;
}

namespace zkv::compare {

struct TConfigurationTexts;

struct TNodeErrors {
  std::string file;
  std::string path;
  std::vector<std::string> errors;
};

// Nothing when the set has no validator (no rules loaded).
std::vector<TNodeErrors> ValidateConfiguration(TConfigurationSet& set);

// `texts` read aside with the rules `rules` (the bytes of a configurator.yaml),
// then ValidateConfiguration. Nothing when `rules` is empty.
std::vector<TNodeErrors> ValidateTexts(const TConfigurationTexts& texts, const std::string& rules);

}  // namespace zkv::compare
