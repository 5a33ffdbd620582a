// UnifiedDiff: the text side of a change set, in the unified format of
// `diff -u` so that engineers read it as they read any patch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zkv::compare {

struct TTextDiff {
  // "--- a/NAME\n+++ b/NAME\n@@ -1,7 +1,7 @@\n ..." with hunks exactly as
  // `diff -u` prints them; empty when the texts are equal.
  std::string unified;
  std::int32_t hunks = 0;
};

// Lines end at "\n"; a "\r" before it belongs to the line, so CR LF and LF
// lines differ. A last line without "\n" is marked "\ No newline at end of file".
TTextDiff UnifiedDiff(std::string_view oldName, std::string_view newName, std::string_view oldText,
                      std::string_view newText, std::int32_t context = 3);

}  // namespace zkv::compare
