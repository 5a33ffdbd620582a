/*
 * Keeps one process-wide list of file pointers in registration order, searched linearly by name.
 */
#include "validation/loaded_configurations.h"

#include <algorithm>

#include "model/yaml_file.h"

namespace zkv {

TLoadedConfigurations& TLoadedConfigurations::Instance() {
  static TLoadedConfigurations instance;
  return instance;
}

void TLoadedConfigurations::Add(TYAMLFile* file) {
  // Duplicates are compared by address, so a single Remove undoes repeated Adds.
  if (file != nullptr && std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
}

void TLoadedConfigurations::Remove(const TYAMLFile* file) { std::erase(files_, file); }

TYAMLFile* TLoadedConfigurations::Find(std::string_view fileName) const {
  for (TYAMLFile* f : files_) {
    // Needs no null test, because Add never stores null.
    if (f->FileName() == fileName) return f;
  }
  return nullptr;
}

}  // namespace zkv
