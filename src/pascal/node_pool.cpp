#include "pascal/node_pool.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <new>

namespace zkv::pascal {

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 16;  // blocks of up to 256 bytes are pooled
// A thread keeps at most this many free blocks of one size; more go back to the heap.
constexpr std::size_t kMaxFreePerClass = 4096;

struct TFreeBlock {
  TFreeBlock* next;
};

// Trivially destructible, so that it stays usable while other thread-local
// and static objects are destroyed (they may still free nodes).
struct TFreeLists {
  std::array<TFreeBlock*, kClasses> heads;
  std::array<std::size_t, kClasses> counts;
  bool active;  // the thread has allocated nodes and will drain its lists when it ends
  bool closed;  // the lists were drained: the thread is ending, no more pooling
};

thread_local TFreeLists lists{};

// Gives the pooled blocks back to the heap when the thread ends.
struct TDrainAtExit {
  ~TDrainAtExit() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      TFreeBlock*& head = lists.heads[c];
      while (head != nullptr) {
        ASAN_UNPOISON_MEMORY_REGION(head, (c + 1) * kGranule);
        TFreeBlock* next = head->next;
        ::operator delete(head);
        head = next;
      }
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
  if (TFreeBlock* block = lists.heads[c]) {
    ASAN_UNPOISON_MEMORY_REGION(block, (c + 1) * kGranule);
    lists.heads[c] = block->next;
    --lists.counts[c];
    return block;
  }
  return ::operator new((c + 1) * kGranule);
}

void TNodePool::Free(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(block);
    return;
  }
  if (!lists.active || lists.closed || lists.counts[c] >= kMaxFreePerClass) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<TFreeBlock*>(block);
  b->next = lists.heads[c];
  lists.heads[c] = b;
  ++lists.counts[c];
  // A node used after it was freed is still reported under AddressSanitizer.
  ASAN_POISON_MEMORY_REGION(b, (c + 1) * kGranule);
}

}  // namespace zkv::pascal
