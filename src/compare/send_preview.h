// PreviewSend: what sending the loaded configuration to a device would carry
// and change, computed in one place for every front end (diff, push, push
// --all, restore, the window's change set form), so that "equal", "unchanged",
// the change set and the bytes sent cannot disagree.
#pragma once

#include <string_view>
#include <vector>

#include "compare/change_set.h"
#include "compare/configuration_check.h"
#include "compare/configuration_texts.h"

namespace zkv {
class TConfigurationSet;
}

namespace zkv::compare {

// Said once wherever a send is previewed: the loaded rules are not the
// device's, and no send would make them so.
inline constexpr std::string_view kRulesNotSent = "the rules differ from the device's; rules are not sent";

struct TSendPreview {
  TConfigurationTexts toSend;  // what the send carries (TextsOf)
  TChangeSet changes;          // from what the device has to toSend
  // The set was read with rules of its own (a folder's or a backup's
  // configurator.yaml) that are not the device's.
  bool rulesDiffer = false;
  // Every node of toSend checked against the device's rules; empty when not asked for.
  std::vector<TNodeErrors> errors;

  // Nothing a send would change: the device has every file, byte for byte.
  bool Unchanged() const noexcept { return changes.Empty(); }
};

// `set` (what would be sent) against `device` (what it has). With
// `validate`, toSend is checked against the device's rules: the set itself
// when it was read with the same rules, else its bytes read aside with them.
TSendPreview PreviewSend(TConfigurationSet& set, const TDeviceConfiguration& device, bool validate);

}  // namespace zkv::compare
