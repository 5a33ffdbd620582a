// TModifiedMarks: which nodes of the configuration differ from the text it
// had when it last matched something outside the window (loaded, downloaded,
// saved or sent): a node whose value or name changed, a node added, and every
// node above one of those or above a node deleted. The tree shows them in
// bold and the panel marks their rows.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zkv {
class TConfigurationSet;
class TYAMLFile;
}  // namespace zkv

namespace zkv::app {

class TModifiedMarks {
 public:
  TModifiedMarks();
  ~TModifiedMarks();
  TModifiedMarks(const TModifiedMarks&) = delete;
  TModifiedMarks& operator=(const TModifiedMarks&) = delete;

  // Compares each file of `set` with the text of the same place in
  // `baselineTexts`; a file without one counts as changed throughout.
  void Compute(const std::vector<std::string>& baselineTexts, const TConfigurationSet& set);
  // Whether the node at `path` of `fileName` (empty path: the file's own
  // node) is changed or has a change below it.
  bool Contains(std::string_view fileName, std::string_view path) const;
  bool empty() const noexcept { return changed_.empty(); }

 private:
  void MarkWithAncestors(const std::string& fileName, std::string_view path, bool self);

  // The baseline texts read, kept while the texts stay the same: reading
  // them is the costly part, and they change only at a load, save or send.
  std::vector<std::string> baselineTexts_;
  std::vector<std::unique_ptr<TYAMLFile>> baselineFiles_;
  std::set<std::pair<std::string, std::string>, std::less<>> changed_;
};

}  // namespace zkv::app
