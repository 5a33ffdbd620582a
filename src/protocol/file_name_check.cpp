#include "protocol/file_name_check.h"

#include <unordered_set>

namespace zkv {

namespace {

bool HasDrivePrefix(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

std::optional<std::string> UnsafeFileNameError(std::string_view name) {
  const bool unsafe = name == "." || name == ".." || name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
                      HasDrivePrefix(name);
  if (!unsafe) return std::nullopt;
  return "File name \"" + std::string(name) + "\" is not a plain file name; it would be saved outside the folder";
}

std::optional<std::string> CheckFileNames(const std::vector<std::string>& configNames, std::string_view rulesName) {
  std::unordered_set<std::string_view> seen;
  if (!rulesName.empty()) {
    if (auto error = UnsafeFileNameError(rulesName)) return error;
    seen.insert(rulesName);
  }
  for (const std::string& name : configNames) {
    if (name.empty()) return std::string("A configuration file has an empty file name");
    if (auto error = UnsafeFileNameError(name)) return error;
    if (!seen.insert(name).second) return "File name \"" + name + "\" occurs more than once in the configuration";
  }
  return std::nullopt;
}

}  // namespace zkv
