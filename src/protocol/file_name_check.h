// The names of the files of one configuration. They may come from a device,
// yet each is saved as a file of its own in a folder the user chose, and the
// editor finds a file by its name: so each must be a plain, non-empty file
// name that no other file of the configuration has.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zkv {

// Why `name` cannot be saved inside a folder (a path separator, "." or "..",
// a drive prefix, a NUL byte); nothing when it can. An empty name is the
// caller's judgement.
std::optional<std::string> UnsafeFileNameError(std::string_view name);

// The first problem among the configuration files' names (`configNames`, in
// order) and the rules file's name (`rulesName`; may be empty, its record
// carries none when the file had no root); nothing when all are fine.
std::optional<std::string> CheckFileNames(const std::vector<std::string>& configNames, std::string_view rulesName);

// CheckFileNames, and each name one that a folder load reads back as what it
// is: a configuration file "*.yaml" other than "configurator.yaml", the rules
// file "configurator.yaml" (or no name: it is saved under that one). A file
// of any other name would replace a file of the user's that no load reads.
std::optional<std::string> CheckFolderFileNames(const std::vector<std::string>& configNames,
                                                std::string_view rulesName);

// Why `name` does not fit the file name field of a package or project record
// (64 bytes): cut there, it would read back as another name.
std::optional<std::string> RecordFileNameError(std::string_view name);
// RecordFileNameError for each name; nothing when all fit.
std::optional<std::string> CheckRecordFileNames(const std::vector<std::string>& names);

}  // namespace zkv
