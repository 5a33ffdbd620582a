// Syntax tree nodes come from per-thread free lists. Programs compiled on one
// thread are often freed on another (the host caches them); blocks must then
// be reused safely and given back when threads end. Under the sanitizers a
// misuse shows as a use-after-poison, a double free or a leak.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pascal/node_pool.h"
#include "pascal/pascal_engine.h"

namespace zkv::pascal {
namespace {

const char* const kScript =
    "var s: string; i, n: Integer;\n"
    "begin\n"
    "  n := 0;\n"
    "  for i := 1 to 20 do if i mod 3 = 0 then n := n + i else s := s + IntToStr(i);\n"
    "  if (n <> 63) or (Length(s) <> 22) then RaiseException(erCustomError, 'wrong');\n"
    "end.";

TEST(NodePool, ProgramsMoveBetweenThreads) {
  std::vector<std::thread> workers;
  std::vector<std::shared_ptr<const TPascalProgram>> made(4);
  for (std::size_t t = 0; t < made.size(); ++t) {
    workers.emplace_back([&made, t] {
      TPascalEngine engine;
      std::vector<std::string> messages;
      for (int round = 0; round < 50; ++round) made[t] = engine.CompileProgram(kScript, messages);
    });
  }
  for (std::thread& w : workers) w.join();  // the workers' free lists are drained here

  TPascalEngine engine;
  for (const auto& program : made) {
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(engine.Run(*program)) << engine.RuntimeError().text;
  }
  made.clear();  // freed on this thread, into its lists
  std::vector<std::string> messages;
  for (int round = 0; round < 20; ++round) {
    const auto program = engine.CompileProgram(kScript, messages);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(engine.Run(*program)) << engine.RuntimeError().text;
  }
}

TEST(NodePool, ReusedBlocksKeepWhatIsWrittenInThem) {
  std::vector<std::pair<void*, std::size_t>> blocks;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t size : {8u, 16u, 24u, 100u, 256u, 257u, 4000u}) {
      void* b = TNodePool::Allocate(size);
      std::memset(b, static_cast<int>(size & 0xFF), size);
      blocks.emplace_back(b, size);
    }
    for (const auto& [b, size] : blocks) {
      const auto* bytes = static_cast<const unsigned char*>(b);
      EXPECT_EQ(bytes[0], size & 0xFF);
      EXPECT_EQ(bytes[size - 1], size & 0xFF);
    }
    for (const auto& [b, size] : blocks) TNodePool::Free(b, size);
    blocks.clear();
  }
}

}  // namespace
}  // namespace zkv::pascal
