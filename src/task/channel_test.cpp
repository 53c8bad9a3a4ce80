/*
 * Exercises the channel with real threads: buffering, rendezvous, closing and contexts that end
 * while an operation blocks.
 */
#include "task/channel.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "task/wait_group.h"

namespace kelvatrix::task {
namespace {

using namespace std::chrono_literals;

TEST(ChannelTest, BufferedValuesSurviveClose) {
  Channel<int> ch(2);
  EXPECT_TRUE(ch.Send(1));
  EXPECT_TRUE(ch.TrySend(2));
  EXPECT_FALSE(ch.TrySend(3));  // full
  ch.Close();
  EXPECT_FALSE(ch.Send(4));
  EXPECT_EQ(ch.Receive(), 1);
  EXPECT_EQ(ch.Receive(), 2);
  EXPECT_EQ(ch.Receive(), std::nullopt);
  EXPECT_EQ(ch.TryReceive(), std::nullopt);
}

TEST(ChannelTest, UnbufferedSendWaitsForTheReceiver) {
  Channel<std::string> ch;
  std::atomic<bool> sent{false};
  std::jthread sender([&] {
    EXPECT_TRUE(ch.Send("x"));
    sent = true;
  });
  // Gives the sender time to block in Send; with no receiver yet, sent must still be false.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(sent);
  EXPECT_EQ(ch.Receive(), "x");
  // Send may return after Receive does, so sent is only certain to be set once the thread is
  // joined.
  sender.join();
  EXPECT_TRUE(sent);
}

TEST(ChannelTest, ManySendersOneReceiverUntilClosed) {
  Channel<int> ch;
  WaitGroup wg;
  constexpr int kSenders = 4, kEach = 200;
  for (int s = 0; s < kSenders; ++s) {
    // Counted before the thread starts, so the closer cannot see zero while senders are still to
    // come.
    wg.Add(1);
    std::thread([&, s] {
      for (int i = 0; i < kEach; ++i) ch.Send(s * kEach + i);
      wg.Done();
    }).detach();
  }
  std::jthread closer([&] {
    wg.Wait();
    ch.Close();
  });
  std::vector<bool> seen(kSenders * kEach);
  int count = 0;
  while (auto v = ch.Receive()) {
    // Sender s owns the values from s * 200 to s * 200 + 199, so sender 2 at i = 5 sends 405. A
    // value seen twice is therefore a double delivery.
    ASSERT_FALSE(seen[*v]);
    seen[*v] = true;
    ++count;
  }
  EXPECT_EQ(count, kSenders * kEach);
}

TEST(ChannelTest, ContextEndsBlockedOperations) {
  Channel<int> ch;
  auto [ctx, cancel] = WithTimeout(Background(), 50ms);
  EXPECT_EQ(ch.Receive(ctx), std::nullopt);
  EXPECT_EQ(ctx.Err(), ErrDeadlineExceeded);
  // The context has already ended, so Send queues the value, stops waiting at once and erases its
  // own entry.
  EXPECT_FALSE(ch.Send(1, ctx));        // nobody receives
  EXPECT_EQ(ch.TryReceive(), std::nullopt);  // and the value was withdrawn
  cancel();
}

TEST(ChannelTest, CloseWakesBlockedSender) {
  Channel<int> ch;
  std::jthread closer([&] {
    std::this_thread::sleep_for(30ms);
    ch.Close();
  });
  EXPECT_FALSE(ch.Send(1));
}

}  // namespace
}  // namespace kelvatrix::task
