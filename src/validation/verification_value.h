// TCatVerificationValue: what the validator takes from one rule path of the
// rules file — its child lists, type and range.
#pragma once

#include <string>
#include <vector>

#include "model/text.h"

namespace zkv {

struct TCatVerificationValue {
  TText RulePath;   // the rule path the entry was made from, "network.yaml:interfaces:eth0"
  TText ConfName;   // its first segment: the configuration file's name
  TText ParamName;  // its last segment: the rule key, which may hold macros
  std::vector<std::string> RequiredParams;  // cat_parameters items whose cat_required says true or yes
  std::vector<std::string> OptionalParams;  // ... false or no; any other word puts an item in neither
  TText ValueType;  // cat_type as written; "var" when the rule has none
  std::string Min;  // cat_range bounds, for int and float types only
  std::string Max;
  // Read for the editor's sake; validation does not use them.
  TText RequiredWords;
  TText RequiredSymbType;
};

}  // namespace zkv
