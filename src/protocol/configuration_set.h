// TConfigurationSet: the one configuration the tool works on — the ordered
// configuration files, the rules file "configurator.yaml", the validator
// built from it and the device commands of the last package. A load (from a
// folder, a project or a device) always starts from an empty set; the files
// are registered for the script host's CatGetSubObjects... functions while
// they are loaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/yaml_file.h"
#include "protocol/command_record.h"
#include "validation/config_validator.h"

namespace zkv {

class IConfigurationView;

inline constexpr std::string_view kRulesFileName = "configurator.yaml";

// What a folder load met, for a front end to report.
struct TFolderLoadReport {
  std::string rulesPath;  // where the rules came from; empty: an empty rules text
  std::int32_t rulesCode = 0;
  struct Failure {
    std::string path;
    std::int32_t code;
  };
  std::vector<Failure> failedFiles;  // they stay in the set with whatever they hold
};

// One file of a configuration as it is saved in a folder.
struct TFolderFile {
  std::string name;
  std::string bytes;
};

class TConfigurationSet {
 public:
  TConfigurationSet() = default;
  ~TConfigurationSet();
  TConfigurationSet(const TConfigurationSet&) = delete;
  TConfigurationSet& operator=(const TConfigurationSet&) = delete;

  // Closes the configuration, then loads every "*.yaml" file of `folder` (not
  // its subfolders, in name order) with the rules of the folder's
  // configurator.yaml, else of `workingFolder`'s, else an empty rules text,
  // and builds the tree of each file. An error text when the folder cannot be
  // listed; the configuration stays closed then.
  std::optional<std::string> LoadFolder(const std::filesystem::path& folder, IConfigurationView& view,
                                        TFolderLoadReport* report = nullptr,
                                        const std::filesystem::path& workingFolder = {});
  // Clears the editor, then frees files, rules and validator. The device
  // commands stay: they belong to the device, not to what is shown.
  void Close(IConfigurationView& view);
  // Frees files, rules and validator without touching a view.
  void FreeConfiguration();

  // Writes every configuration file, and the rules file when `withRules` and
  // one is loaded, into `folder` under its own name, replacing what is there:
  // all of them or, when one cannot be written, none. Refuses (writing
  // nothing) names that would leave the folder, collide, or that a folder
  // load would not read back (CheckFolderFileNames). An error text on failure.
  std::optional<std::string> SaveAsFiles(const std::filesystem::path& folder, bool withRules);
  // The files SaveAsFiles writes, by name, with their bytes; the same refusals.
  std::optional<std::string> FolderFiles(bool withRules, std::vector<TFolderFile>& out);

  // --- Filling the set (the readers of folders, projects and packages) ---
  // Only on a set without files: each file points to the rules it was read with.
  void SetRules(std::unique_ptr<TYAMLFile> rules);
  // A new, empty configuration file at the end of the list, already registered.
  TYAMLFile& AppendFile();
  void CreateValidatorFromRules();
  void CreateValidatorFromFile(const std::string& rulesFileName);

  const std::vector<std::unique_ptr<TYAMLFile>>& Files() const noexcept { return files_; }
  TYAMLFile* Rules() const noexcept { return rules_.get(); }
  TConfigValidator* Validator() const noexcept { return validator_.get(); }
  std::vector<TCommandsForExecutor>& DeviceCommands() noexcept { return deviceCommands_; }
  const std::vector<TCommandsForExecutor>& DeviceCommands() const noexcept { return deviceCommands_; }
  // Index of the first file with this name, -1 when none.
  std::int32_t FindFileIndex(std::string_view fileName) const;

 private:
  std::unique_ptr<TYAMLFile> rules_;  // declared before the files that point to it
  std::vector<std::unique_ptr<TYAMLFile>> files_;
  std::unique_ptr<TConfigValidator> validator_;
  std::vector<TCommandsForExecutor> deviceCommands_;
};

}  // namespace zkv
