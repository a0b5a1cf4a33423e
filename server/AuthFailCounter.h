#pragma once
// Wrong credentials counted per client address, shared by every connection: once an address has
// failed `limit` times within one window, its requests are refused without a password check
// until a whole window has passed. Guessing is then bounded by the limit per window however many
// connections the guesser opens, and an address that never failed is never held up.
//
// A check takes a slot before it starts (Admit) and gives it back when it ends (Settle): checks
// under way count against the limit too, so a thousand requests arriving at once cannot all slip
// in before the first failure is counted.
//
// Thread-safe; memory is bounded by the capacity (the least recently touched idle address makes
// room for a new one). Addresses that only ever signed in correctly are not kept.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

class AuthFailCounter {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  static constexpr int kDefaultLimit = 10;
  static constexpr std::chrono::seconds kDefaultWindow{300};
  static constexpr std::size_t kDefaultCapacity = 4096;

  explicit AuthFailCounter(int limit = kDefaultLimit, std::chrono::seconds window = kDefaultWindow,
                           std::size_t capacity = kDefaultCapacity, Now now = Clock::now);

  // Changes the limit and the window (clamped to 1..1000 failures and 1 s..1 day); called while
  // the server is being built, before any request.
  void SetLimits(int limit, std::chrono::seconds window);
  int Limit() const { return limit_; }
  std::chrono::seconds Window() const { return window_; }

  // True when a check of credentials from the address (network order) may start; it then holds
  // a slot until Settle. False while the address is held, or when failures and checks under way
  // already reach the limit: refuse without checking.
  bool Admit(std::uint32_t address);
  // Ends a check that Admit let start. True when this failure is the one that starts the
  // address's hold (for exactly one log line per hold).
  bool Settle(std::uint32_t address, bool failed);

  // Addresses being tracked (for tests of the bound).
  std::size_t Tracked() const;

 private:
  struct Entry {
    Clock::time_point windowStart;
    Clock::time_point heldUntil;  // meaningful while held
    Clock::time_point touched;
    int failures = 0;
    int pending = 0;
    bool held = false;
  };
  // Brings an entry's window and hold up to date.
  void Refresh(Entry& entry, Clock::time_point now) const;
  // Makes room for one more entry; false when every entry has a check under way.
  bool MakeRoom(Clock::time_point now);

  int limit_;
  std::chrono::seconds window_;
  std::size_t capacity_;
  Now now_;
  mutable std::mutex mutex_;
  std::unordered_map<std::uint32_t, Entry> entries_;
};
