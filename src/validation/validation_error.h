// TCatValidationError: one error template of the rules file
// ("configurator:validatorerr"), a number and the text shown for it.
#pragma once

#include <cstdint>

#include "model/text.h"

namespace zkv {

struct TCatValidationError {
  std::int32_t Code = 0;
  TText Text;
};

}  // namespace zkv
