/*
 * Turns a list of items into one comma-joined text and back. Both splits use ReadQuoted, which
 * undoes the quote doubling done by Join; they differ in unquoted text, where SplitDelimited ends
 * an item only at a comma and SplitDelimitedWords at a blank as well.
 */
#include "model/delimited_text.h"

#include "model/key_compare.h"

namespace zkv {
namespace {

bool NeedsQuotes(std::string_view item) {
  if (item.empty()) return true;
  for (char c : item) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ',') return true;
  }
  return false;
}

template <typename Items>
std::string Join(const Items& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_back(',');
    const std::string_view item = items[i];
    if (!NeedsQuotes(item)) {
      out.append(item);
      continue;
    }
    out.push_back('"');
    for (char c : item) {
      // The item a"b is written as "a""b", so a lone quote can only be the closing one.
      if (c == '"') out.push_back('"');
      out.push_back(c);
    }
    out.push_back('"');
  }
  return out;
}

// Reads the quoted item whose opening quote is at `i`; returns the position
// after its closing quote (or the end of a text that never closes it).
std::size_t ReadQuoted(std::string_view text, std::size_t i, std::string& item) {
  for (++i; i < text.size(); ++i) {
    if (text[i] != '"') {
      item.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == '"') {
      item.push_back('"');
      ++i;
    } else {
      return i + 1;
    }
  }
  return i;
}

// A NUL stays part of an item here, although NeedsQuotes, which counts every byte up to the space,
// quotes an item holding one.
bool IsSeparatingBlank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string JoinDelimited(const std::vector<std::string_view>& items) { return Join(items); }
std::string JoinDelimited(const std::vector<std::string>& items) { return Join(items); }

std::vector<std::string> SplitDelimited(std::string_view text) {
  std::vector<std::string> items;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::string item;
    if (i < text.size() && text[i] == '"') {
      i = ReadQuoted(text, i, item);
      while (i < text.size() && text[i] != ',') ++i;  // nothing but blanks belongs after the closing quote
    } else {
      const auto comma = text.find(',', i);
      item = TrimSpaces(text.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i));
      i = comma == std::string_view::npos ? text.size() : comma;
    }
    items.push_back(std::move(item));
    // Here i is at a comma or at the end. For "a," it is at the comma, so one more round runs on
    // the empty rest and adds an empty item.
    if (i >= text.size()) break;
    ++i;  // the comma
  }
  return items;
}

std::vector<std::string> SplitDelimitedWords(std::string_view text) {
  std::vector<std::string> items;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && IsSeparatingBlank(text[i])) ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    std::string item;
    if (text[i] == '"') {
      i = ReadQuoted(text, i, item);
    } else {
      const std::size_t start = i;
      while (i < text.size() && !IsSeparatingBlank(text[i]) && text[i] != ',') ++i;
      // Empty when the item starts on a comma: in "a,,b" the first comma is consumed after "a",
      // and the second, met here, yields "" before "b". That comma is consumed below, so the loop
      // still advances.
      item.assign(text.substr(start, i - start));
    }
    items.push_back(std::move(item));
    skipBlanks();
    if (i < text.size() && text[i] == ',') {
      ++i;
      skipBlanks();
      if (i >= text.size()) items.emplace_back();  // a trailing comma ends with an empty item
    }
  }
  return items;
}

}  // namespace zkv
