// Wrong credentials per client address, on a clock the test moves: the hold after the limit, its
// end after the window, checks under way counted, other addresses untouched, bounded memory, and
// the bound holding under many threads at once.
#include "server/AuthFailCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using std::chrono::seconds;

struct TestClock {
  AuthFailCounter::Clock::time_point now{};
  AuthFailCounter::Now Function() {
    return [this] { return now; };
  }
};

constexpr std::uint32_t kGuesser = 0x0100007f;  // 127.0.0.1
constexpr std::uint32_t kOwner = 0x0200007f;    // 127.0.0.2

// One whole check that fails; true when it started the hold.
bool Fail(AuthFailCounter& fails, std::uint32_t address) {
  EXPECT_TRUE(fails.Admit(address));
  return fails.Settle(address, true);
}

}  // namespace

TEST(AuthFailCounter, TheLimitStartsOneHoldThatEndsAfterTheWindow) {
  TestClock clock;
  AuthFailCounter fails(3, seconds(300), 100, clock.Function());
  EXPECT_FALSE(Fail(fails, kGuesser));
  clock.now += seconds(100);
  EXPECT_FALSE(Fail(fails, kGuesser));
  EXPECT_TRUE(Fail(fails, kGuesser));  // the third failure: the hold starts, logged once
  EXPECT_FALSE(fails.Admit(kGuesser));
  clock.now += seconds(299);
  EXPECT_FALSE(fails.Admit(kGuesser));  // the window counts from the hold's start
  // Another address, and a correct sign-in from it, are never held up.
  EXPECT_TRUE(fails.Admit(kOwner));
  EXPECT_FALSE(fails.Settle(kOwner, false));
  clock.now += seconds(1);
  EXPECT_FALSE(Fail(fails, kGuesser));  // a new window: counting starts again
  EXPECT_FALSE(Fail(fails, kGuesser));
  EXPECT_TRUE(Fail(fails, kGuesser));
}

TEST(AuthFailCounter, FailuresSpreadOverMoreThanAWindowNeverHold) {
  TestClock clock;
  AuthFailCounter fails(3, seconds(60), 100, clock.Function());
  for (int i = 0; i < 10; ++i) {
    EXPECT_FALSE(Fail(fails, kGuesser)) << i;
    EXPECT_FALSE(Fail(fails, kGuesser)) << i;
    clock.now += seconds(61);
  }
}

TEST(AuthFailCounter, ChecksUnderWayCountAndACorrectSignInDoesNotClearFailures) {
  TestClock clock;
  AuthFailCounter fails(3, seconds(300), 100, clock.Function());
  EXPECT_TRUE(fails.Admit(kGuesser));
  EXPECT_TRUE(fails.Admit(kGuesser));
  EXPECT_TRUE(fails.Admit(kGuesser));
  EXPECT_FALSE(fails.Admit(kGuesser));  // three checks under way fill the limit
  EXPECT_FALSE(fails.Settle(kGuesser, false));
  EXPECT_TRUE(fails.Admit(kGuesser));  // a finished check gives its slot back
  EXPECT_FALSE(fails.Settle(kGuesser, true));
  EXPECT_FALSE(fails.Settle(kGuesser, true));
  // One account's correct password does not buy more guesses at the others.
  EXPECT_FALSE(fails.Settle(kGuesser, false));
  EXPECT_TRUE(Fail(fails, kGuesser));
  EXPECT_FALSE(fails.Admit(kGuesser));
}

TEST(AuthFailCounter, MemoryIsBoundedAndCorrectSignInsAreNotKept) {
  TestClock clock;
  AuthFailCounter fails(10, seconds(300), 8, clock.Function());
  for (std::uint32_t address = 1; address <= 100; ++address) {
    EXPECT_TRUE(fails.Admit(address));
    EXPECT_FALSE(fails.Settle(address, false));
  }
  EXPECT_EQ(fails.Tracked(), 0u);
  for (std::uint32_t address = 1; address <= 100; ++address) {
    clock.now += seconds(1);
    Fail(fails, address);
    EXPECT_LE(fails.Tracked(), 8u) << address;
  }
}

TEST(AuthFailCounter, LimitsAreClampedToASaneRange) {
  AuthFailCounter fails(0, seconds(0));
  EXPECT_EQ(fails.Limit(), 1);
  EXPECT_EQ(fails.Window(), seconds(1));
  fails.SetLimits(2'000'000'000, seconds(10'000'000));
  EXPECT_EQ(fails.Limit(), 1000);
  EXPECT_EQ(fails.Window(), seconds(86400));
}

// Many connections of one guesser at once: no more checks start than the limit allows.
TEST(AuthFailCounter, ParallelGuessesNeverPassTheLimit) {
  AuthFailCounter fails(10, seconds(300));
  std::atomic<int> checked{0};
  std::vector<std::thread> guessers;
  for (int t = 0; t < 16; ++t) {
    guessers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        if (!fails.Admit(kGuesser)) continue;
        ++checked;
        fails.Settle(kGuesser, true);
      }
    });
  }
  for (std::thread& guesser : guessers) guesser.join();
  EXPECT_EQ(checked.load(), 10);
}
