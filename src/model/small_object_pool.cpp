#include "model/small_object_pool.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZKV_POOL_ASAN 1
#else
#define ZKV_POOL_ASAN 0
#endif

namespace zkv::pool {

namespace {

constexpr std::size_t kChunkSize = 16 * 1024;
constexpr std::size_t kAlignment = 16;
// A chunk being filled counts this many extra lives, so that frees while it is
// filled never bring it to zero; the thread gives back what it did not hand out
// when it moves on. Allocation then needs no atomic operation.
constexpr std::uint32_t kFillingHold = 0x80000000u;
// Under AddressSanitizer each block starts with its size, so that Free can
// poison exactly the block.
constexpr std::size_t kSizePrefix = ZKV_POOL_ASAN ? kAlignment : 0;

struct alignas(kAlignment) ChunkHeader {
  std::atomic<std::uint32_t> live;
};
static_assert(sizeof(ChunkHeader) == kAlignment);
static_assert((kChunkSize - sizeof(ChunkHeader)) / kAlignment < kFillingHold);

std::atomic<std::size_t> g_liveChunks{0};

ChunkHeader* ChunkOf(void* block) noexcept {
  return reinterpret_cast<ChunkHeader*>(reinterpret_cast<std::uintptr_t>(block) & ~(kChunkSize - 1));
}

void ReleaseLives(ChunkHeader* chunk, std::uint32_t lives) noexcept {
  if (chunk->live.fetch_sub(lives, std::memory_order_acq_rel) != lives) return;
#if ZKV_POOL_ASAN
  ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkSize);
#endif
  chunk->~ChunkHeader();
  std::free(chunk);
  g_liveChunks.fetch_sub(1, std::memory_order_relaxed);
}

// The chunk this thread fills.
class ThreadChunk {
 public:
  ThreadChunk() = default;
  ThreadChunk(const ThreadChunk&) = delete;
  ThreadChunk& operator=(const ThreadChunk&) = delete;
  ~ThreadChunk() { Retire(); }

  void* Allocate(std::size_t size) {
    const std::size_t rounded = (size + kSizePrefix + kAlignment - 1) & ~(kAlignment - 1);
    if (chunk_ == nullptr || rounded > static_cast<std::size_t>(end_ - next_)) Refill();
    char* block = next_;
    next_ += rounded;
    ++handedOut_;
#if ZKV_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block, rounded);
    *reinterpret_cast<std::size_t*>(block) = rounded;
    ASAN_POISON_MEMORY_REGION(block, kSizePrefix);
#endif
    return block + kSizePrefix;
  }

 private:
  void Refill() {
    Retire();
    void* memory = std::aligned_alloc(kChunkSize, kChunkSize);
    if (memory == nullptr) throw std::bad_alloc();
    g_liveChunks.fetch_add(1, std::memory_order_relaxed);
    chunk_ = new (memory) ChunkHeader{kFillingHold};
    next_ = static_cast<char*>(memory) + sizeof(ChunkHeader);
    end_ = static_cast<char*>(memory) + kChunkSize;
    handedOut_ = 0;
#if ZKV_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(next_, static_cast<std::size_t>(end_ - next_));
#endif
  }

  void Retire() noexcept {
    if (chunk_ == nullptr) return;
    ChunkHeader* chunk = chunk_;
    chunk_ = nullptr;
    ReleaseLives(chunk, kFillingHold - handedOut_);
  }

  ChunkHeader* chunk_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::uint32_t handedOut_ = 0;
};

thread_local ThreadChunk t_chunk;

}  // namespace

void* Allocate(std::size_t size) { return t_chunk.Allocate(size); }

void Free(void* block) noexcept {
  if (block == nullptr) return;
  char* start = static_cast<char*>(block) - kSizePrefix;
#if ZKV_POOL_ASAN
  if (__asan_address_is_poisoned(block)) {  // freed twice, or never handed out
    std::fputs("small-object pool: block freed twice or never handed out\n", stderr);
    __asan_describe_address(block);
    std::abort();
  }
  ASAN_UNPOISON_MEMORY_REGION(start, kSizePrefix);
  const std::size_t rounded = *reinterpret_cast<std::size_t*>(start);
  ASAN_POISON_MEMORY_REGION(start, rounded);
#endif
  ReleaseLives(ChunkOf(start), 1);
}

std::size_t LiveChunks() noexcept { return g_liveChunks.load(std::memory_order_relaxed); }

}  // namespace zkv::pool
