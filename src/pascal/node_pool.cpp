#include "pascal/node_pool.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <cstring>
#include <new>

namespace zkv::pascal {

#ifdef ZKV_NO_NODE_POOL

// Fuzzing builds count mallocs against frees to spot leaks; pooled blocks
// would upset that count, so every node comes from the heap there.
void* TNodePool::Allocate(std::size_t size) { return ::operator new(size); }
void TNodePool::Free(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 16;  // blocks of up to 256 bytes are pooled
// A thread keeps at most this many free blocks of one size; more go back to the heap.
constexpr std::size_t kMaxFreePerClass = 4096;
constexpr std::size_t kFirstCapacity = 64;

// The free blocks of one size, as a stack of pointers kept outside the blocks:
// freed blocks are poisoned under AddressSanitizer, and LeakSanitizer does not
// follow pointers stored in poisoned memory.
struct TFreeStack {
  void** slots;
  std::size_t count;
  std::size_t capacity;
};

// Trivially destructible, so that it stays usable while other thread-local
// and static objects are destroyed (they may still free nodes).
struct TFreeLists {
  std::array<TFreeStack, kClasses> stacks;
  bool active;  // the thread has allocated nodes and will drain its lists when it ends
  bool closed;  // the lists were drained: the thread is ending, no more pooling
};

thread_local TFreeLists lists{};

std::size_t BlockBytes(std::size_t c) { return (c + 1) * kGranule; }

// Gives the pooled blocks back to the heap when the thread ends.
struct TDrainAtExit {
  ~TDrainAtExit() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      TFreeStack& stack = lists.stacks[c];
      for (std::size_t k = 0; k < stack.count; ++k) {
        ASAN_UNPOISON_MEMORY_REGION(stack.slots[k], BlockBytes(c));
        ::operator delete(stack.slots[k]);
      }
      ::operator delete(stack.slots);
      stack = TFreeStack{};
    }
    lists.active = false;
    lists.closed = true;
  }
};

void RegisterDrain() {
  thread_local TDrainAtExit drain;
  (void)drain;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

// Room for one more slot; false when the stack is full or memory is short.
bool MakeRoom(TFreeStack& stack) noexcept {
  if (stack.count < stack.capacity) return true;
  if (stack.capacity >= kMaxFreePerClass) return false;
  const std::size_t capacity = stack.capacity == 0 ? kFirstCapacity : stack.capacity * 2;
  void** slots = static_cast<void**>(::operator new(capacity * sizeof(void*), std::nothrow));
  if (slots == nullptr) return false;
  if (stack.count > 0) std::memcpy(slots, stack.slots, stack.count * sizeof(void*));
  ::operator delete(stack.slots);
  stack.slots = slots;
  stack.capacity = capacity;
  return true;
}

}  // namespace

void* TNodePool::Allocate(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  if (!lists.active && !lists.closed) {
    // Only threads that build trees keep free lists: a thread that merely frees
    // nodes (say, at exit) could otherwise fill lists no one drains.
    RegisterDrain();
    lists.active = true;
  }
  TFreeStack& stack = lists.stacks[c];
  if (stack.count > 0) {
    void* block = stack.slots[--stack.count];
    ASAN_UNPOISON_MEMORY_REGION(block, BlockBytes(c));
    return block;
  }
  return ::operator new(BlockBytes(c));
}

void TNodePool::Free(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  const std::size_t c = ClassOf(size);
  if (c >= kClasses || !lists.active || lists.closed || !MakeRoom(lists.stacks[c])) {
    ::operator delete(block);
    return;
  }
  TFreeStack& stack = lists.stacks[c];
  stack.slots[stack.count++] = block;
  // A node used after it was freed is still reported under AddressSanitizer.
  ASAN_POISON_MEMORY_REGION(block, BlockBytes(c));
}

#endif

}  // namespace zkv::pascal
