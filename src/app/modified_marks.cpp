#include "app/modified_marks.h"

#include "model/yaml_file.h"
#include "protocol/configuration_set.h"

namespace zkv::app {

TModifiedMarks::TModifiedMarks() = default;
TModifiedMarks::~TModifiedMarks() = default;

void TModifiedMarks::MarkWithAncestors(const std::string& fileName, std::string_view path, bool self) {
  if (self) changed_.emplace(fileName, std::string(path));
  // The file's own node stands above the nodes at the left margin.
  changed_.emplace(fileName, std::string());
  for (std::size_t colon = path.find(':'); colon != std::string_view::npos; colon = path.find(':', colon + 1)) {
    changed_.emplace(fileName, std::string(path.substr(0, colon)));
  }
}

void TModifiedMarks::Compute(const std::vector<std::string>& baselineTexts, const TConfigurationSet& set) {
  if (baselineTexts != baselineTexts_) {
    baselineTexts_ = baselineTexts;
    baselineFiles_.clear();
    for (const std::string& text : baselineTexts_) {
      auto file = std::make_unique<TYAMLFile>();
      file->LoadFromText(text, "baseline");
      baselineFiles_.push_back(std::move(file));
    }
  }
  changed_.clear();
  const auto& files = set.Files();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const TYAMLFile& file = *files[i];
    const TYAMLFile* before = i < baselineFiles_.size() ? baselineFiles_[i].get() : nullptr;
    for (const TText& pathText : file.PathList()) {
      const std::string_view path = pathText.view();
      const TCatYAMLNestedObject* node = file.FindNode(path);
      const TCatYAMLNestedObject* old = before != nullptr ? before->FindNode(path) : nullptr;
      if (node == nullptr) continue;
      // FindNode forgives letter case: a renamed "Vlan12" is still a change.
      if (old == nullptr || old->Name.view() != node->Name.view() || old->Value.view() != node->Value.view()) {
        MarkWithAncestors(file.FileName(), path, true);
      }
    }
    if (before == nullptr) continue;
    for (const TText& pathText : before->PathList()) {
      if (file.FindNode(pathText.view()) == nullptr) MarkWithAncestors(file.FileName(), pathText.view(), false);
    }
  }
}

bool TModifiedMarks::Contains(std::string_view fileName, std::string_view path) const {
  return changed_.find(std::make_pair(std::string(fileName), std::string(path))) != changed_.end();
}

}  // namespace zkv::app
