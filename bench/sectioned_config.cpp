/*
 * Generates a rules text and a matching configuration text from the same section count and key
 * counts. Both take their section names from one helper and use the same key names, so the rules
 * apply to the generated nodes. Changing a name or an indent on one side alone would break that
 * match.
 */
#include "sectioned_config.h"

namespace zkv::bench {

namespace {

// Pads to two digits: 7 gives "section07", 12 gives "section12".
std::string SectionName(int i) { return "section" + std::string(i < 10 ? "0" : "") + std::to_string(i); }

}  // namespace

// 40 lines per section: the section with four attributes, seven literal keys
// with three attributes each, and one macro key with six; 2,000 lines in all
// before the scripts.
std::string GenerateSectionedRules() {
  std::string text = std::string(kSectionedFileName) + ":\n";
  for (int s = 0; s < kSectionCount; ++s) {
    text += "  " + SectionName(s) + ":\n";
    text += "    cat_visiblename: Section " + std::to_string(s) + "\n";
    text += "    cat_iconindex: 3\n";
    text += "    cat_hint: Generated section\n";
    // The literal keys are spelled out here, so this list has to change together with
    // kSectionLiteralKeys.
    text += "    cat_parameters: key0,key1,key2,key3,key4,key5,key6,slot$INT(1..4094)\n";
    for (int k = 0; k < kSectionLiteralKeys; ++k) {
      text += "    key" + std::to_string(k) + ":\n";
      text += "      cat_type: int\n";
      text += "      cat_range: 0,1000\n";
      text += "      cat_hint: Literal key " + std::to_string(k) + "\n";
    }
    text += "    slot$INT(1..4094):\n";
    text += "      cat_type: int\n";
    text += "      cat_range: 0,65535\n";
    text += "      cat_visiblename: Slot $PARENTMACRO\n";
    text += "      cat_required: false\n";
    text += "      cat_hint: Numbered slot\n";
    text += "      cat_defval: 0\n";
  }
  text += "configurator:\n";
  text += "  scripts:\n";
  text += "    none: |\n";
  text += "      begin\n";
  text += "      end.\n";
  return text;
}

// Values stay inside the ranges of the rules: literal keys reach 60 of 1000, and slots reach 392 *
// 7 = 2744 of 65535.
std::string GenerateSectionedConfig() {
  std::string text;
  for (int s = 0; s < kSectionCount; ++s) {
    text += SectionName(s) + ":\n";
    for (int k = 0; k < kSectionLiteralKeys; ++k) text += "  key" + std::to_string(k) + ": " + std::to_string(k * 10) + "\n";
    for (int n = 1; n <= kSectionSlots; ++n) text += "  slot" + std::to_string(n) + ": " + std::to_string(n * 7) + "\n";
  }
  return text;
}

}  // namespace zkv::bench
