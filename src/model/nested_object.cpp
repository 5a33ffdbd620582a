#include "model/nested_object.h"

#include <memory>
#include <vector>

#include "model/small_object_pool.h"

namespace zkv {

namespace {

// Subtrees are freed by recursion down to this depth, which is the usual case
// and the cheapest; below it with a list of their own, so that a tree of any
// depth is freed without running out of stack.
constexpr int kRecursionLimit = 64;
thread_local int t_freeDepth = 0;

}  // namespace

static_assert(pool::Fits(sizeof(TCatYAMLNestedObject)));
static_assert(sizeof(TCatYAMLNestedObject) <= 88, "a node grew: the bit fields no longer share one word");
static_assert(pool::Fits(sizeof(TCatRuleData)));

void* TCatRuleData::operator new(std::size_t size) { return pool::Allocate(size); }

void TCatRuleData::operator delete(void* data) noexcept { pool::Free(data); }

void* TCatYAMLNestedObject::operator new(std::size_t size) { return pool::Allocate(size); }

void TCatYAMLNestedObject::operator delete(void* node) noexcept { pool::Free(node); }

const TCatRuleData& TCatYAMLNestedObject::EmptyRuleData() noexcept {
  static const TCatRuleData kEmpty;
  return kEmpty;
}

TCatYAMLNestedObject::~TCatYAMLNestedObject() {
  if (Children.empty()) return;
  if (t_freeDepth < kRecursionLimit) {
    ++t_freeDepth;
    Children.TakeAll().clear();
    --t_freeDepth;
    return;
  }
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
