/*
 * Reads a boolean word and writes one back in the same style. Both functions compare a trimmed,
 * lower-case copy; BooleanWordLike also looks at the original letters to choose the case of its
 * answer.
 */
#include "editor/boolean_words.h"

#include <algorithm>
#include <cctype>

#include "model/key_compare.h"

namespace zkv::editor {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool IsUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::optional<bool> BooleanWordValue(std::string_view text) {
  const std::string word = Lower(TrimBlanks(text));
  if (word == "true" || word == "yes") return true;
  if (word == "false" || word == "no") return false;
  return std::nullopt;
}

std::string BooleanWordLike(std::string_view committed, bool ticked) {
  const std::string_view word = TrimBlanks(committed);
  const std::string lower = Lower(word);
  // An empty text leaves here too, so word.front() below has a character to read.
  if (lower != "true" && lower != "false" && lower != "yes" && lower != "no") return ticked ? "true" : "false";
  const bool yesNo = lower == "yes" || lower == "no";
  std::string out = yesNo ? (ticked ? "yes" : "no") : (ticked ? "true" : "false");
  // "YES" unticked gives "NO"; otherwise the first letter decides, so "TRue" unticked gives
  // "False" and "tRUE" gives "false".
  if (std::all_of(word.begin(), word.end(), IsUpper)) {
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  } else if (IsUpper(word.front())) {
    out.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(out.front())));
  }
  return out;
}

}  // namespace zkv::editor
