// The small-object pool: blocks are usable and apart, chunks go back to the
// heap with their last block whichever thread frees it, and (under
// AddressSanitizer) a freed block cannot be used unnoticed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "model/small_object_pool.h"

namespace zkv {
namespace {

// More blocks than several chunks hold, of every size the pool takes.
std::vector<void*> AllocateMany(std::size_t count) {
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t size = 1 + i % pool::kMaxBlockSize;
    void* block = pool::Allocate(size);
    std::memset(block, static_cast<int>(i & 0xFF), size);
    blocks.push_back(block);
  }
  return blocks;
}

TEST(SmallObjectPool, BlocksAreAlignedApartAndKeepTheirBytes) {
  std::vector<void*> blocks = AllocateMany(2000);
  std::set<std::uintptr_t> starts;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto address = reinterpret_cast<std::uintptr_t>(blocks[i]);
    EXPECT_EQ(address % 8, 0u) << "block " << i;
    starts.insert(address);
    // Written in order, so a later block overlapping an earlier one would show here.
    const std::size_t size = 1 + i % pool::kMaxBlockSize;
    const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
    EXPECT_EQ(bytes[0], i & 0xFF) << "block " << i;
    EXPECT_EQ(bytes[size - 1], i & 0xFF) << "block " << i;
  }
  EXPECT_EQ(starts.size(), blocks.size());
  for (void* block : blocks) pool::Free(block);
  pool::Free(nullptr);
}

TEST(SmallObjectPool, ChunksGoBackWhenTheirLastBlockIsFreed) {
  const std::size_t before = pool::LiveChunks();
  std::vector<void*> blocks = AllocateMany(3000);  // about 800 KB: dozens of chunks
  EXPECT_GE(pool::LiveChunks(), before + 10);
  // One block kept holds its chunk; the rest of the chunks go.
  void* kept = blocks[10];
  for (void* block : blocks) {
    if (block != kept) pool::Free(block);
  }
  EXPECT_LE(pool::LiveChunks(), before + 2);  // the kept block's chunk and the one being filled
  pool::Free(kept);
  EXPECT_LE(pool::LiveChunks(), before + 1);
}

TEST(SmallObjectPool, BlocksMayBeFreedOnAnotherThreadAndOutliveTheirs) {
  const std::size_t before = pool::LiveChunks();
  std::vector<void*> fromWorker;
  std::thread worker([&] { fromWorker = AllocateMany(3000); });
  worker.join();  // the worker's chunk being filled is handed back as it ends
  std::vector<void*> fromMain = AllocateMany(3000);
  std::thread freer([&] {
    for (void* block : fromMain) pool::Free(block);
  });
  for (void* block : fromWorker) pool::Free(block);
  freer.join();
  EXPECT_LE(pool::LiveChunks(), before + 1);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(SmallObjectPoolDeathTest, UseAfterFreeAndDoubleFreeAreReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        auto* block = static_cast<volatile char*>(pool::Allocate(24));
        pool::Free(const_cast<char*>(block));
        block[3] = 'x';
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        void* block = pool::Allocate(24);
        pool::Free(block);
        pool::Free(block);
      },
      "freed twice");
}
#endif

}  // namespace
}  // namespace zkv
