/*
 * Keeps undo and redo stacks of whole-configuration texts around one current state. Checkpoint
 * compares cheap change counts first and builds the texts only when a count has moved. Undo and
 * Redo hand a state to the caller, who reloads the files and then calls Restored. For example,
 * after a change from A to B, undo_ holds A and current_ is B; Undo returns A and puts B on redo_.
 */
#include "app/undo_history.h"

#include <utility>

#include "protocol/configuration_set.h"

namespace zkv::app {

std::vector<std::string> TUndoHistory::TextsOf(TConfigurationSet& set) {
  std::vector<std::string> texts;
  texts.reserve(set.Files().size());
  for (const auto& file : set.Files()) texts.push_back(file->PreservedText());
  return texts;
}

void TUndoHistory::Reset(TConfigurationSet& set) {
  Clear();
  current_.Texts = TextsOf(set);
  TakeCounts(set);
  active_ = true;
}

void TUndoHistory::Clear() {
  undo_.clear();
  redo_.clear();
  current_ = {};
  changeCounts_.clear();
  active_ = false;
}

bool TUndoHistory::Moved(const TConfigurationSet& set) const {
  const auto& files = set.Files();
  // Counts are matched by position, so a different number of files already means a change.
  if (files.size() != changeCounts_.size()) return true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i]->ChangeCount() != changeCounts_[i]) return true;
  }
  return false;
}

void TUndoHistory::TakeCounts(const TConfigurationSet& set) {
  changeCounts_.clear();
  for (const auto& file : set.Files()) changeCounts_.push_back(file->ChangeCount());
}

bool TUndoHistory::Checkpoint(TConfigurationSet& set, const editor::TTreePlace& place) {
  if (!active_ || !Moved(set)) return false;
  // A file set of another size is another configuration, not a change of it.
  if (set.Files().size() != current_.Texts.size()) {
    Reset(set);
    return false;
  }
  std::vector<std::string> texts = TextsOf(set);
  // Taken before the texts are compared, so an apply without effect is not examined again at the
  // next call.
  TakeCounts(set);
  // An apply that wrote back the values already there counts, but changes nothing.
  if (texts == current_.Texts) return false;
  TConfigurationSnapshot before = std::move(current_);
  // The older state gets the place of this change, so undoing leads to the node that was edited.
  before.Place = place;
  undo_.push_back(std::move(before));
  // The 101st state pushes out the oldest one.
  if (undo_.size() > kDepth) undo_.erase(undo_.begin());
  redo_.clear();
  current_.Texts = std::move(texts);
  current_.Place = place;
  return true;
}

std::optional<TConfigurationSnapshot> TUndoHistory::Undo() {
  if (undo_.empty()) return std::nullopt;
  TConfigurationSnapshot target = std::move(undo_.back());
  undo_.pop_back();
  // Redo shows the node where the change was made, as the undo does.
  current_.Place = target.Place;
  // Leaves current_ moved from, so Restored must fill it before the next Checkpoint compares
  // against it.
  redo_.push_back(std::move(current_));
  return target;
}

std::optional<TConfigurationSnapshot> TUndoHistory::Redo() {
  if (redo_.empty()) return std::nullopt;
  TConfigurationSnapshot target = std::move(redo_.back());
  redo_.pop_back();
  current_.Place = target.Place;
  // Needs no depth check: undo and redo only move states between the stacks, and Checkpoint
  // empties redo_ whenever it adds one.
  undo_.push_back(std::move(current_));
  return target;
}

void TUndoHistory::Restored(const TConfigurationSet& set, TConfigurationSnapshot snapshot) {
  current_ = std::move(snapshot);
  TakeCounts(set);
}

}  // namespace zkv::app
