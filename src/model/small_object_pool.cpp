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

// Chunks are plain heap blocks (aligned ones would leave a gap as large as the
// chunk beside each), so every block starts with a header naming its chunk.
constexpr std::size_t kChunkSize = 32 * 1024;
constexpr std::size_t kAlignment = 8;
// A chunk being filled counts this many extra lives, so that frees while it is
// filled never bring it to zero; the thread gives back what it did not hand out
// when it moves on. Allocation then needs no atomic operation.
constexpr std::uint32_t kFillingHold = 0x80000000u;

struct ChunkHeader {
  std::atomic<std::uint32_t> live;
};

// Under AddressSanitizer the header also holds the block's size, so that Free
// can poison exactly the block.
struct BlockHeader {
  ChunkHeader* chunk;
#if ZKV_POOL_ASAN
  std::size_t size;
#endif
};
static_assert(sizeof(BlockHeader) % kAlignment == 0);
constexpr std::size_t kFirstBlock = (sizeof(ChunkHeader) + kAlignment - 1) & ~(kAlignment - 1);
static_assert((kChunkSize - kFirstBlock) / kAlignment < kFillingHold);

std::atomic<std::size_t> g_liveChunks{0};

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
    const std::size_t rounded = (sizeof(BlockHeader) + size + kAlignment - 1) & ~(kAlignment - 1);
    if (chunk_ == nullptr || rounded > static_cast<std::size_t>(end_ - next_)) Refill();
    char* start = next_;
    next_ += rounded;
    ++handedOut_;
#if ZKV_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(start, rounded);
#endif
    auto* header = new (start) BlockHeader{};
    header->chunk = chunk_;
#if ZKV_POOL_ASAN
    header->size = rounded;
    ASAN_POISON_MEMORY_REGION(start, sizeof(BlockHeader));
#endif
    return start + sizeof(BlockHeader);
  }

 private:
  void Refill() {
    Retire();
    void* memory = std::malloc(kChunkSize);
    if (memory == nullptr) throw std::bad_alloc();
    g_liveChunks.fetch_add(1, std::memory_order_relaxed);
    chunk_ = new (memory) ChunkHeader{kFillingHold};
    next_ = static_cast<char*>(memory) + kFirstBlock;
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
  char* start = static_cast<char*>(block) - sizeof(BlockHeader);
#if ZKV_POOL_ASAN
  if (__asan_address_is_poisoned(block)) {  // freed twice, or never handed out
    std::fputs("small-object pool: block freed twice or never handed out\n", stderr);
    __asan_describe_address(block);
    std::abort();
  }
  ASAN_UNPOISON_MEMORY_REGION(start, sizeof(BlockHeader));
#endif
  const BlockHeader header = *reinterpret_cast<const BlockHeader*>(start);
#if ZKV_POOL_ASAN
  ASAN_POISON_MEMORY_REGION(start, header.size);
#endif
  ReleaseLives(header.chunk, 1);
}

std::size_t LiveChunks() noexcept { return g_liveChunks.load(std::memory_order_relaxed); }

}  // namespace zkv::pool
