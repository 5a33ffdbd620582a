// TConfigurationTexts: a configuration as bytes — what a device sent, what a
// folder holds, what will be sent. Two of them are what a change set compares.
#pragma once

#include <string>
#include <vector>

namespace zkv {
class TConfigurationSet;
}

namespace zkv::compare {

struct TFileText {
  std::string name;
  std::string bytes;
  bool operator==(const TFileText&) const = default;
};

// Files in their order; rules empty when none are loaded.
struct TConfigurationTexts {
  std::vector<TFileText> files;
  std::string rules;  // bytes of configurator.yaml
  bool operator==(const TConfigurationTexts&) const = default;
};

// What each file of `set` would be sent as (TYAMLFile::PreservedText) and the rules' bytes.
TConfigurationTexts TextsOf(TConfigurationSet& set);

}  // namespace zkv::compare
