// TUndoHistory: the states of the configuration since it was loaded, as the
// text of each file, so that undo and redo give back exactly the bytes a
// save would have written then. Only text is kept: restoring reloads the
// files, and nothing here points into a file, a tree node or a row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/tree_place.h"

namespace zkv {
class TConfigurationSet;
}

namespace zkv::app {

struct TConfigurationSnapshot {
  std::vector<std::string> Texts;  // PreservedText of each file, in the set's order
  editor::TTreePlace Place;        // the node shown when the change was made
};

class TUndoHistory {
 public:
  // Older states beyond this are forgotten: each holds every file's text.
  static constexpr std::size_t kDepth = 100;

  // A new configuration: nothing to undo, and `set` as it is now is the state
  // changes are counted from.
  void Reset(TConfigurationSet& set);
  // No configuration: nothing to undo or redo.
  void Clear();
  // After anything that may have changed `set`: when a file's change count
  // moved since the last state, the last state becomes undoable and the redo
  // states go. `place` is where the change was made. True when it recorded.
  bool Checkpoint(TConfigurationSet& set, const editor::TTreePlace& place);
  bool CanUndo() const noexcept { return !undo_.empty(); }
  bool CanRedo() const noexcept { return !redo_.empty(); }
  // The state to restore; the current one goes to the other stack. Call
  // Checkpoint first so that the current state is recorded; after the
  // restore, call Restored.
  std::optional<TConfigurationSnapshot> Undo();
  std::optional<TConfigurationSnapshot> Redo();
  // The files now hold `snapshot`'s texts (reloaded): their new change
  // counts are the ones the next Checkpoint compares with.
  void Restored(const TConfigurationSet& set, TConfigurationSnapshot snapshot);

  // Every file's text as a save would write it now.
  static std::vector<std::string> TextsOf(TConfigurationSet& set);

 private:
  bool Moved(const TConfigurationSet& set) const;
  void TakeCounts(const TConfigurationSet& set);

  std::vector<TConfigurationSnapshot> undo_;
  std::vector<TConfigurationSnapshot> redo_;
  TConfigurationSnapshot current_;
  std::vector<std::uint64_t> changeCounts_;
  bool active_ = false;
};

}  // namespace zkv::app
