// Records of the macro keys of a rules file and of the macro values a node took.
#pragma once

#include <cstdint>

#include "model/text.h"

namespace zkv {

// One macro value recorded on a node (kinds "int", "pm", "regexp", "script").
struct TCatMacro {
  bool HadLeadingZero = false;
  TText Kind;
  TText MacroValue;
  TText ScriptName;
  TText MacroText;
  double RangeMin = 0;
  double RangeMax = 0;
  std::int32_t StartPos = 0;
  std::int32_t EndPos = 0;
  bool HasRange = false;
};

// One macro key seen in the rules file, with the rules path it was seen under.
struct TMacrosParserHelper {
  TText MacroSegment;
  TText RuleParentPath;
};

}  // namespace zkv
