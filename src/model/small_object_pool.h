// Memory for the model's many small objects: nodes and the bytes of texts.
//
// A loaded file makes a few allocations per line and frees them all together
// when it is closed. Taken from the general heap, that costs about as much as
// reading the file. The pool hands out blocks from 32 KiB chunks, one after the
// other, and counts the blocks still alive in each chunk; a chunk goes back to
// the heap when its last block is freed. Blocks are never reused one by one, so
// allocation is a pointer bump and freeing is one counter decrement. Each block
// carries 8 bytes naming its chunk.
//
// Blocks may be freed on any thread (the counter is atomic). Each thread fills
// its own chunk. Under AddressSanitizer every block outside its lifetime is
// poisoned, so a use after free is still reported.
#pragma once

#include <cstddef>

namespace zkv::pool {

// Blocks of this size or less come from the pool; larger requests are the
// caller's to take from the heap (Fits tells which).
inline constexpr std::size_t kMaxBlockSize = 512;

constexpr bool Fits(std::size_t size) noexcept { return size <= kMaxBlockSize; }

// A block of `size` bytes (0 < size <= kMaxBlockSize), aligned to 8. Throws
// std::bad_alloc when the heap has no room for a new chunk.
void* Allocate(std::size_t size);
// Frees a block from Allocate. nullptr is ignored.
void Free(void* block) noexcept;

// Chunks currently held (filled or being filled), for tests.
std::size_t LiveChunks() noexcept;

}  // namespace zkv::pool
