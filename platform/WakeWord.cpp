// Sleeping on a word over the futex system call (private to the process).
#include "platform/WakeWord.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace platform {

// Sleeps on the word's address, with the timeout relative to the call; a word that already differs
// from `expected` makes the call return at once.
void SleepWhileEqual(std::atomic<int>& word, int expected, std::chrono::nanoseconds timeout) {
  // The futex call is handed the atomic's address as a plain int, so the atomic must be exactly an
  // int, holding no lock of its own beside the value.
  static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  // Whole seconds and the remaining nanoseconds: 1.5 s gives {1, 500000000}.
  const timespec relative{static_cast<time_t>(seconds.count()),
                          static_cast<long>((timeout - seconds).count())};
  ::syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, expected, &relative,
            nullptr, 0);
}

void WakeOne(std::atomic<int>& word) {
  ::syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace platform
