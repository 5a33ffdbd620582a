#include "app/modified_marks.h"

#include <cstddef>
#include <map>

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

namespace {

// Each path of `file` in document order with its position-named twin: the
// items of a list carry ids drawn at random on every read ("name(4711)"), so
// the same item has another path in the baseline's reading. The twin names an
// item by its place among the items of its parent ("name[2]").
std::map<std::string, std::string, std::less<>> PositionPaths(const TYAMLFile& file) {
  std::map<std::string, std::string, std::less<>> byOriginal;
  std::map<std::string, std::map<std::string, std::size_t, std::less<>>, std::less<>> itemNumbers;
  for (const TText& pathText : file.PathList()) {
    const std::string_view path = pathText.view();
    std::string twin;
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t end = path.find(':', start);
      if (end == std::string_view::npos) end = path.size();
      std::string_view segment = path.substr(start, end - start);
      const std::size_t open = segment.rfind('(');
      if (!segment.empty() && segment.back() == ')' && open != std::string_view::npos) {
        auto& numbers = itemNumbers[twin];
        const std::string id(segment.substr(open + 1, segment.size() - open - 2));
        const auto [it, added] = numbers.try_emplace(id, numbers.size() + 1);
        segment = segment.substr(0, open);
        twin += std::string(segment) + "[" + std::to_string(it->second) + "]";
      } else {
        twin += segment;
      }
      if (end == path.size()) break;
      twin += ':';
      start = end + 1;
    }
    byOriginal.emplace(std::string(path), std::move(twin));
  }
  return byOriginal;
}

std::string_view WithoutItemId(std::string_view name) {
  const std::size_t open = name.rfind('(');
  if (name.empty() || name.back() != ')' || open == std::string_view::npos) return name;
  return name.substr(0, open);
}

}  // namespace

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
    std::map<std::string, const TCatYAMLNestedObject*, std::less<>> oldByTwin;
    if (before != nullptr) {
      for (const auto& [path, twin] : PositionPaths(*before)) oldByTwin.emplace(twin, before->FindNode(path));
    }
    std::map<std::string, std::string, std::less<>> pathByTwin;
    for (const auto& [path, twin] : PositionPaths(file)) {
      pathByTwin.emplace(twin, path);
      const TCatYAMLNestedObject* node = file.FindNode(path);
      if (node == nullptr) continue;
      const auto old = oldByTwin.find(twin);
      // FindNode forgives letter case: a renamed "Vlan12" is still a change.
      if (old == oldByTwin.end() || old->second == nullptr ||
          WithoutItemId(old->second->Name.view()) != WithoutItemId(node->Name.view()) ||
          old->second->Value.view() != node->Value.view()) {
        MarkWithAncestors(file.FileName(), path, true);
      }
    }
    // A deleted node marks the nearest of its ancestors that is still there.
    for (const auto& [twin, old] : oldByTwin) {
      if (pathByTwin.contains(twin)) continue;
      std::string_view up = twin;
      bool marked = false;
      for (std::size_t colon = up.rfind(':'); colon != std::string_view::npos; colon = up.rfind(':')) {
        up = up.substr(0, colon);
        const auto kept = pathByTwin.find(up);
        if (kept != pathByTwin.end()) {
          MarkWithAncestors(file.FileName(), kept->second, true);
          marked = true;
          break;
        }
      }
      if (!marked) changed_.emplace(file.FileName(), std::string());
    }
  }
}

bool TModifiedMarks::Contains(std::string_view fileName, std::string_view path) const {
  return changed_.find(std::make_pair(std::string(fileName), std::string(path))) != changed_.end();
}

}  // namespace zkv::app
