// TNodePool: where syntax tree nodes get their memory.
//
// A compile builds a few hundred small nodes and the next compile of the same
// engine frees them; a per-thread free list for each size class hands them
// back without a trip through malloc. Blocks stay owned by the thread that
// freed them and go back to the heap when that thread ends.
#pragma once

#include <cstddef>

namespace zkv::pascal {

class TNodePool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* block, std::size_t size) noexcept;
};

// Base for node classes: their new and delete go through TNodePool.
struct TPooledNode {
  static void* operator new(std::size_t size) { return TNodePool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { TNodePool::Free(block, size); }
};

}  // namespace zkv::pascal
