/*
 * Parses INI text into a map of sections, each a map from key to raw value, and answers lookups
 * from it. FromFile reads the whole file and hands it to FromText, which fills sections_ in one
 * pass. The public lookups go through Find, so a missing section and a missing key look the same
 * to them.
 */
#include "app/ini_file.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zkv::app {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The result is a view into the caller's buffer and lasts only as long as that buffer does.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

}  // namespace

TIniFile TIniFile::FromText(std::string_view text) {
  TIniFile file;
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  // Keys that stand before the first header land in this starting section. The pointer survives
  // later insertions because std::map does not move its nodes.
  TSection* section = &file.sections_[""];
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    // Only one line-end character is removed, so "a\r\nb" gives "a", an empty line and "b"; the
    // empty one is skipped below.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') continue;
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      const std::string_view name = Trim(trimmed.substr(1, trimmed.size() - 2));
      auto found = file.sections_.find(name);
      if (found == file.sections_.end()) found = file.sections_.emplace(std::string(name), TSection{}).first;
      section = &found->second;
      continue;
    }
    // The untrimmed line is split, so "key = a " gives the key "key" and the value " a ".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty()) continue;
    // emplace keeps an existing entry: the first occurrence wins.
    section->emplace(std::string(key), std::string(line.substr(equals + 1)));
  }
  return file;
}

TIniFile TIniFile::FromFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return {};
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  return FromText(text);
}

const std::string* TIniFile::Find(std::string_view section, std::string_view key) const {
  const auto foundSection = sections_.find(section);
  if (foundSection == sections_.end()) return nullptr;
  const auto foundKey = foundSection->second.find(key);
  return foundKey == foundSection->second.end() ? nullptr : &foundKey->second;
}

bool TIniFile::HasKey(std::string_view section, std::string_view key) const { return Find(section, key) != nullptr; }

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  const std::string* value = Find(section, key);
  return value ? *value : std::string(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  const std::string* value = Find(section, key);
  if (!value) return defaultValue;
  const std::string_view number = Trim(*value);
  long long parsed = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  // The number must use up the whole trimmed text: "12x" and a value too large for long long both
  // give the default, while "-1" is true.
  if (error != std::errc() || end != number.data() + number.size() || number.empty()) return defaultValue;
  return parsed != 0;
}

}  // namespace zkv::app
