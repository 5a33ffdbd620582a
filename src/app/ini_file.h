// TIniFile: read-only reader of the options file and the language files.
// Values are taken exactly as they stand after the first "=", leading and
// trailing spaces included, because language texts such as "Сеть " carry
// meaningful blanks.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace zkv::app {

// Text rules (UTF-8, never written back):
// - a byte-order mark at the start is skipped; CR LF, LF and a lone CR all
//   end a line;
// - "[name]" opens a section (blanks around the line and the name ignored);
// - "key=value": the key is trimmed of blanks and matched with case, the
//   value is everything after the first "=";
// - lines whose first non-blank character is ";" or "#" are comments; a ";"
//   inside a value belongs to the value;
// - the first occurrence of a key in a section wins, as with the Windows
//   profile functions these files were first written for; a section that
//   appears twice is one section;
// - any other line is ignored, so a missing or unreadable file or garbage
//   reads as no keys at all.
class TIniFile {
 public:
  TIniFile() = default;
  static TIniFile FromText(std::string_view text);
  static TIniFile FromFile(const std::filesystem::path& path);

  bool HasKey(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // A decimal integer ("1", " 0 "); any non-zero number is true. A value that
  // is not a number gives the default.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

 private:
  using TSection = std::map<std::string, std::string, std::less<>>;
  const std::string* Find(std::string_view section, std::string_view key) const;

  std::map<std::string, TSection, std::less<>> sections_;
};

}  // namespace zkv::app
