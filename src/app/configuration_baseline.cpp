/*
 * Remembers each file's change count and text so that a later state can be compared with them; the
 * two lists run in parallel, in the set's order.
 */
#include "app/configuration_baseline.h"

#include "protocol/configuration_set.h"

namespace zkv::app {

void TConfigurationBaseline::Take(const TConfigurationSet& set) {
  changeCounts_.clear();
  texts_.clear();
  for (const auto& file : set.Files()) {
    changeCounts_.push_back(file->ChangeCount());
    texts_.push_back(file->PreservedText());
  }
}

bool TConfigurationBaseline::Differs(const TConfigurationSet& set) const {
  const auto& files = set.Files();
  if (files.empty()) return false;
  // Also keeps the indexing below in range for both lists.
  if (files.size() != changeCounts_.size()) return true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The count alone answers cheaply for the files nobody touched.
    if (files[i]->ChangeCount() != changeCounts_[i] && files[i]->PreservedText() != texts_[i]) return true;
  }
  return false;
}

}  // namespace zkv::app
