/*
 * Owns the loaded configuration and moves it between a folder and memory. Loading empties the set,
 * picks a rules file, reads the other files against those rules and builds the validator last.
 * Saving collects names and bytes, checks all names, then stages the files and commits them
 * together. Files keep pointing to the rules object, so rules are set before the first file is
 * read and freed after the last.
 */
#include "protocol/configuration_set.h"

#include <algorithm>
#include <system_error>

#include "protocol/configuration_view.h"
#include "protocol/file_name_check.h"
#include "protocol/file_set_writer.h"
#include "validation/loaded_configurations.h"

namespace zkv {

namespace fs = std::filesystem;

TConfigurationSet::~TConfigurationSet() { FreeConfiguration(); }

void TConfigurationSet::FreeConfiguration() {
  TLoadedConfigurations& registry = TLoadedConfigurations::Instance();
  // The registry holds plain pointers, so each file is taken out before clear() destroys it; the
  // rules go last because files point to them.
  for (const auto& file : files_) registry.Remove(file.get());
  files_.clear();
  validator_.reset();
  rules_.reset();
}

void TConfigurationSet::Close(IConfigurationView& view) {
  // The view must let go first: its tree and panels may still point into the files freed next.
  view.ClearEditor();
  FreeConfiguration();
}

void TConfigurationSet::SetRules(std::unique_ptr<TYAMLFile> rules) { rules_ = std::move(rules); }

TYAMLFile& TConfigurationSet::AppendFile() {
  files_.push_back(std::make_unique<TYAMLFile>());
  TLoadedConfigurations::Instance().Add(files_.back().get());
  return *files_.back();
}

void TConfigurationSet::CreateValidatorFromRules() {
  // Without rules the current validator stays as it is.
  if (rules_) validator_ = std::make_unique<TConfigValidator>(*rules_);
}

void TConfigurationSet::CreateValidatorFromFile(const std::string& rulesFileName) {
  validator_ = std::make_unique<TConfigValidator>(rulesFileName);
}

std::int32_t TConfigurationSet::FindFileIndex(std::string_view fileName) const {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i]->FileName() == fileName) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::optional<std::string> TConfigurationSet::LoadFolder(const fs::path& folder, IConfigurationView& view,
                                                         TFolderLoadReport* report, const fs::path& workingFolder) {
  const TScriptOperation load;  // every file of the folder on one script budget
  Close(view);
  TFolderLoadReport local;
  TFolderLoadReport& out = report != nullptr ? *report : local;
  out = TFolderLoadReport{};

  std::vector<fs::path> listed;
  std::error_code ec;
  // A subfolder named "x.yaml" is passed over by the regular-file test, and an entry whose type
  // cannot be read is skipped without ending the listing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && it->path().extension() == ".yaml") listed.push_back(it->path());
  }
  // Covers a folder that cannot be opened and a listing that breaks off midway; no file has been
  // loaded yet, so a partial list is never used.
  if (ec) return "cannot open " + folder.string() + ": " + ec.message();
  // Name order, so that the tree and every output do not depend on the file system.
  std::sort(listed.begin(), listed.end());

  const auto own = std::find_if(listed.begin(), listed.end(),
                                [](const fs::path& p) { return p.filename() == kRulesFileName; });
  // With the default empty workingFolder this is the bare file name, looked up in the process's
  // current directory.
  const fs::path working = workingFolder / kRulesFileName;
  if (own != listed.end()) {
    out.rulesPath = own->string();
  } else if (fs::is_regular_file(working, ec)) {
    out.rulesPath = working.string();
  }
  auto rules = std::make_unique<TYAMLFile>();
  if (out.rulesPath.empty()) {
    out.rulesCode = rules->LoadFromText("", std::string(kRulesFileName));
  } else {
    out.rulesCode = rules->LoadFromFile(out.rulesPath);
  }
  // Must come before the loop, which hands rules_.get() to every file.
  SetRules(std::move(rules));

  for (const fs::path& path : listed) {
    if (path.filename() == kRulesFileName) continue;
    TYAMLFile& file = AppendFile();
    const std::int32_t code = file.LoadFromFileWithRules(path.string(), rules_.get());
    // A failing code is only reported; the file stays in the set and still gets its tree.
    if (code != 0) out.failedFiles.push_back({path.string(), code});
    view.BuildTree(file);
  }

  if (out.rulesPath.empty()) {
    CreateValidatorFromRules();
  } else {
    CreateValidatorFromFile(out.rulesPath);
  }
  return std::nullopt;
}

std::optional<std::string> TConfigurationSet::FolderFiles(bool withRules, std::vector<TFolderFile>& out) {
  const bool saveRules = withRules && rules_ != nullptr;
  // A rules file read without a root has lost its name; it is still the rules file.
  const std::string rulesName =
      saveRules ? (rules_->FileName().empty() ? std::string(kRulesFileName) : rules_->FileName()) : std::string();
  std::vector<std::string> names;
  names.reserve(files_.size());
  for (const auto& file : files_) names.push_back(file->FileName());
  // Checked before out is cleared, so a refusal leaves the caller's list untouched.
  if (auto error = CheckFolderFileNames(names, rulesName)) return error;
  out.clear();
  for (const auto& file : files_) out.push_back({file->FileName(), file->PreservedText()});
  if (saveRules) out.push_back({rulesName, rules_->PreservedText()});
  return std::nullopt;
}

std::optional<std::string> TConfigurationSet::SaveAsFiles(const fs::path& folder, bool withRules) {
  std::vector<TFolderFile> files;
  if (auto error = FolderFiles(withRules, files)) return error;
  // Staged first, so that a file that cannot be written leaves the folder as it was.
  TFileSetWriter writer(folder);
  for (const TFolderFile& file : files) {
    if (auto error = writer.Stage(file.name, file.bytes)) return error;
  }
  return writer.Commit();
}

}  // namespace zkv
