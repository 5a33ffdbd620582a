#include "model/nested_object.h"

#include <memory>
#include <vector>

namespace zkv {

const TCatRuleData& TCatYAMLNestedObject::EmptyRuleData() noexcept {
  static const TCatRuleData kEmpty;
  return kEmpty;
}

TCatYAMLNestedObject::~TCatYAMLNestedObject() {
  if (Children.empty()) return;
  std::vector<std::unique_ptr<TCatYAMLNestedObject>> pending = Children.TakeAll();
  while (!pending.empty()) {
    std::unique_ptr<TCatYAMLNestedObject> node = std::move(pending.back());
    pending.pop_back();
    auto grandchildren = node->Children.TakeAll();
    for (auto& g : grandchildren) pending.push_back(std::move(g));
    // `node` now has no children, so its destructor does not descend.
  }
}

}  // namespace zkv
