/*
 * Swaps punctuation and blanks in a name for word markers, and back. Both directions walk the same
 * table with ReplaceAll, one pass over the whole text per pair, so each pass sees the result of
 * the one before.
 */
#include "editor/control_names.h"

#include <array>
#include <utility>

namespace zkv::editor {
namespace {

// Applied from the top in both directions, so "_DDOT_" is turned back before
// "_DOT_" could take its tail.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kMarkers = {{
    {"-", "_DEFICE_"},
    {"/", "_SLASH_"},
    {"\\", "_BLASH_"},
    {"|", "_VLASH_"},
    {":", "_DDOT_"},
    {".", "_DOT_"},
    {" ", "_SPACE_"},
    {"(", "_BRACKETOPEN_"},
    {")", "_BRACKETCLOSE_"},
    {"$", "_DOLLAR_"},
}};

// `from` must not be empty, or the search would never advance. Inserted text is not searched again
// within the same call.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  std::size_t found = text.find(from);
  if (found == std::string::npos) return;
  out.reserve(text.size());
  for (; found != std::string::npos; found = text.find(from, start)) {
    out.append(text, start, found - start);
    out.append(to);
    start = found + from.size();
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

}  // namespace

// "a:b.c" becomes "a_DDOT_b_DOT_c". No marker contains a character from the table, so later passes
// leave earlier markers whole.
std::string EncodeControlName(std::string_view name) {
  std::string text(name);
  for (const auto& [character, marker] : kMarkers) ReplaceAll(text, character, marker);
  return text;
}

std::string DecodeControlName(std::string_view name) {
  std::string text(name);
  for (const auto& [character, marker] : kMarkers) ReplaceAll(text, marker, character);
  return text;
}

}  // namespace zkv::editor
