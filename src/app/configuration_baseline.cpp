#include "app/configuration_baseline.h"

#include "protocol/configuration_set.h"

namespace zkv::app {

void TConfigurationBaseline::Take(const TConfigurationSet& set) {
  changeCounts_.clear();
  for (const auto& file : set.Files()) changeCounts_.push_back(file->ChangeCount());
}

bool TConfigurationBaseline::Differs(const TConfigurationSet& set) const {
  const auto& files = set.Files();
  if (files.empty()) return false;
  if (files.size() != changeCounts_.size()) return true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i]->ChangeCount() != changeCounts_[i]) return true;
  }
  return false;
}

}  // namespace zkv::app
