// The configuration files loaded in the current configuration set. Scripts
// read other files of the set by name (CatGetSubObjects...); whoever loads a
// configuration (the window, zkv-cli) registers its files here and clears the
// set when it closes the configuration.
#pragma once

#include <string_view>
#include <vector>

namespace zkv {

class TYAMLFile;

class TLoadedConfigurations {
 public:
  static TLoadedConfigurations& Instance();

  void Add(TYAMLFile* file);
  void Remove(const TYAMLFile* file);
  void Clear() { files_.clear(); }
  // The first registered file with this FileName, or nullptr.
  TYAMLFile* Find(std::string_view fileName) const;
  const std::vector<TYAMLFile*>& Files() const { return files_; }

 private:
  std::vector<TYAMLFile*> files_;  // not owned
};

}  // namespace zkv
