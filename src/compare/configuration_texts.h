// TConfigurationTexts: a configuration as the bytes a send carries — what a
// device sent, what a folder holds, what will be sent. Two of them are what a
// change set compares; the rules are kept beside them, never in them, since
// no send carries the rules.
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

// The files in the order they are sent.
struct TConfigurationTexts {
  std::vector<TFileText> files;
  bool operator==(const TConfigurationTexts&) const = default;
};

// What a device holds: the files a send replaces, and the rules
// (configurator.yaml) it checks them with; rules empty when none were loaded.
struct TDeviceConfiguration {
  TConfigurationTexts texts;
  std::string rules;
  bool operator==(const TDeviceConfiguration&) const = default;
};

// What a send of `set` carries (OutgoingFiles: the bytes the package gets).
TConfigurationTexts TextsOf(TConfigurationSet& set);

// The bytes of the rules `set` was read with; empty when none are loaded.
std::string RulesTextOf(TConfigurationSet& set);

// `set` as a device holds it: TextsOf and RulesTextOf.
TDeviceConfiguration DeviceConfigurationOf(TConfigurationSet& set);

}  // namespace zkv::compare
