// TEventLoop: tasks posted from any thread run on the loop's thread, and a
// full queue never holds the caller past its deadline.
#include <gtest/gtest.h>

#include <thread>

#include "protocol/event_loop.h"

namespace zkv::protocol {
namespace {

using namespace std::chrono_literals;

TEST(EventLoop, QueuedTasksWaitWhenTheDeadlineHasPassed) {
  TEventLoop loop;
  int ran = 0;
  for (int i = 0; i < 3; ++i) loop.Post([&ran] { ++ran; });
  EXPECT_FALSE(loop.RunUntil(TEventLoop::TClock::now() - 1ms));
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(loop.RunUntil(TEventLoop::TClock::now() + 5s, [&ran] { return ran == 3; }));
}

TEST(EventLoop, ASlowQueueEndsTheRunAtTheDeadline) {
  TEventLoop loop;
  int ran = 0;
  for (int i = 0; i < 20; ++i) {
    loop.Post([&ran] {
      ++ran;
      std::this_thread::sleep_for(20ms);
    });
  }
  // All twenty take at least 400 ms; the run ends after the task that crossed the deadline.
  EXPECT_FALSE(loop.RunUntil(TEventLoop::TClock::now() + 70ms));
  EXPECT_GE(ran, 1);
  EXPECT_LE(ran, 4);
  EXPECT_TRUE(loop.RunUntil(TEventLoop::TClock::now() + 5s, [&ran] { return ran == 20; }));
}

}  // namespace
}  // namespace zkv::protocol
