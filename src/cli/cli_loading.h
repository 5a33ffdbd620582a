// Loading the FILE (and the optional rules file) a zkv-cli command works on.
// Every command reports an unreadable file the same way, as one line on
// standard error: "cannot open FILE: <reason>".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/yaml_file.h"

namespace zkv::cli {

// A loaded configuration file with the rules it was read with. The rules are
// declared first so that they outlive the file that points to them.
struct LoadedConfig {
  std::unique_ptr<TYAMLFile> rules;  // none without --rules
  std::unique_ptr<TYAMLFile> file;
  std::int32_t result = 0;           // load code of the file
};

// Empty when `path` can be opened and read; otherwise "cannot open PATH: <reason>".
std::optional<std::string> OpenError(const std::string& path);

// Loads the rules file (when `rulesPath` is not empty) with LoadFromFile, then
// `path` with LoadFromFileWithRules or LoadFromFile. Returns nothing, after
// printing one error line, when either file cannot be read or the rules file
// does not load; a load code of `path` itself is returned for the caller to judge.
std::optional<LoadedConfig> LoadConfig(const std::string& path, const std::string& rulesPath);

// Loads the rules file alone (same errors as LoadConfig); nullptr after an error.
std::unique_ptr<TYAMLFile> LoadRules(const std::string& rulesPath);

// Loads `path` with `rules` (which may be none) into `file`; returns the load code.
std::int32_t LoadWithRules(TYAMLFile& file, const std::string& path, TYAMLFile* rules);

// One error line on standard error.
void PrintError(const std::string& message);

}  // namespace zkv::cli
