/*
 * Judges the file names of a configuration and returns the first problem as a text, or nothing.
 * The checks build on each other: a single name must be plain, the names together must be
 * distinct, and for a folder each must also be one that a load reads back in its role. The length
 * check for records stands apart, so a caller that needs both has to call both.
 */
#include "protocol/file_name_check.h"

#include <filesystem>
#include <unordered_set>

#include "model/file_record.h"
#include "protocol/configuration_set.h"

namespace zkv {

namespace {

bool HasDrivePrefix(std::string_view name) {
  // On Windows a drive prefix leads out of the folder even without a slash, so "C:a.yaml" matches;
  // "1:a" does not.
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// As a folder load tells its files: by the extension std::filesystem sees,
// so ".yaml" alone (a hidden file without one) is not read.
bool IsReadAsYaml(std::string_view name) {
  return std::filesystem::path(std::string(name)).extension() == ".yaml";
}

}  // namespace

std::optional<std::string> UnsafeFileNameError(std::string_view name) {
  // The length 3 is given because a plain literal would end at its NUL, and that byte would not be
  // searched for.
  const bool unsafe = name == "." || name == ".." || name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
                      HasDrivePrefix(name);
  if (!unsafe) return std::nullopt;
  return "File name \"" + std::string(name) + "\" is not a plain file name; it would be saved outside the folder";
}

std::optional<std::string> CheckFileNames(const std::vector<std::string>& configNames, std::string_view rulesName) {
  std::unordered_set<std::string_view> seen;
  if (!rulesName.empty()) {
    if (auto error = UnsafeFileNameError(rulesName)) return error;
    // Entered ahead of the configuration files, so one that shares the rules file's name is
    // reported as a duplicate. The set holds views, which stay valid because the arguments outlive
    // it.
    seen.insert(rulesName);
  }
  for (const std::string& name : configNames) {
    if (name.empty()) return std::string("A configuration file has an empty file name");
    if (auto error = UnsafeFileNameError(name)) return error;
    if (!seen.insert(name).second) return "File name \"" + name + "\" occurs more than once in the configuration";
  }
  return std::nullopt;
}

std::optional<std::string> CheckFolderFileNames(const std::vector<std::string>& configNames,
                                                std::string_view rulesName) {
  if (auto error = CheckFileNames(configNames, rulesName)) return error;
  if (!rulesName.empty() && rulesName != kRulesFileName) {
    return "The rules file is named \"" + std::string(rulesName) + "\"; a folder load reads the rules only from \"" +
           std::string(kRulesFileName) + "\"";
  }
  for (const std::string& name : configNames) {
    // True only when `rulesName` is empty: otherwise it equals kRulesFileName by now, and the
    // duplicate check in CheckFileNames has already returned.
    if (name == kRulesFileName) {
      return "Configuration file \"" + name + "\" has the rules file's name; a folder load would read it as the rules";
    }
    if (!IsReadAsYaml(name)) {
      return "File name \"" + name + "\" does not end in \".yaml\"; a folder load would never read it";
    }
  }
  return std::nullopt;
}

std::optional<std::string> RecordFileNameError(std::string_view name) {
  // Counted in bytes: 64 fit and 65 do not, so a name of 33 Cyrillic letters in UTF-8, 66 bytes,
  // is refused.
  if (name.size() <= FileRecordHeader::kFileNameCapacity) return std::nullopt;
  return "File name \"" + std::string(name) + "\" is longer than " + std::to_string(FileRecordHeader::kFileNameCapacity) +
         " bytes; a package or project cannot hold it";
}

std::optional<std::string> CheckRecordFileNames(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (auto error = RecordFileNameError(name)) return error;
  }
  return std::nullopt;
}

}  // namespace zkv
