/*
 * Takes the set's bytes once and uses that same copy for the comparison and, when the rules
 * differ, for the check against the device's rules.
 */
#include "compare/send_preview.h"

#include <string>

#include "model/script_host_interface.h"

namespace zkv::compare {

TSendPreview PreviewSend(TConfigurationSet& set, const TDeviceConfiguration& device, bool validate) {
  TSendPreview preview;
  preview.toSend = TextsOf(set);
  preview.changes = BuildChangeSet(device.texts, preview.toSend, device.rules);
  const std::string rules = RulesTextOf(set);
  // A folder without a rules file brings none to differ.
  preview.rulesDiffer = !rules.empty() && rules != device.rules;
  if (validate) {
    const TScriptOperation validation;
    // Byte-equal rules spare a second parse: the loaded set is checked as it stands.
    preview.errors = rules == device.rules ? ValidateConfiguration(set) : ValidateTexts(preview.toSend, device.rules);
  }
  return preview;
}

}  // namespace zkv::compare
