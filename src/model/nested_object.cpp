#include "model/nested_object.h"

#include "model/small_object_pool.h"

#include <memory>
#include <vector>

namespace zkv {

static_assert(pool::Fits(sizeof(TCatYAMLNestedObject)));

void* TCatYAMLNestedObject::operator new(std::size_t size) { return pool::Allocate(size); }

void TCatYAMLNestedObject::operator delete(void* node) noexcept { pool::Free(node); }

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
