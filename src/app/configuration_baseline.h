// TConfigurationBaseline: what the loaded configuration was when it last
// matched something outside the window (as loaded or downloaded, as saved,
// as sent), so that nothing the engineer changed since is dropped without
// asking. It keeps each file's change count and text, never a pointer into
// the set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zkv {
class TConfigurationSet;
}

namespace zkv::app {

class TConfigurationBaseline {
 public:
  // The configuration as it is now is the one outside the window.
  void Take(const TConfigurationSet& set);
  // Whether the configuration holds changes made since Take. An empty
  // configuration holds none; a file added or removed since counts as one.
  // A file whose change count moved is compared by its text: a change
  // undone, or a value applied as it already was, is no change.
  bool Differs(const TConfigurationSet& set) const;
  // Each file's text at Take, in the set's order.
  const std::vector<std::string>& Texts() const noexcept { return texts_; }

 private:
  std::vector<std::uint64_t> changeCounts_;
  std::vector<std::string> texts_;
};

}  // namespace zkv::app
