#pragma once
// Sleeping on a word until another thread changes it and wakes the sleeper: the kernel's own wait
// queue, without the spinning and yielding of the standard library's waits and without a lock
// the woken thread would at once have to take.
#include <atomic>
#include <chrono>

namespace platform {

// Sleeps while the word holds `expected`, at most `timeout`. May return early (a wake meant for
// an earlier use of the same memory, a signal): callers look at the word again.
void SleepWhileEqual(std::atomic<int>& word, int expected, std::chrono::nanoseconds timeout);
// Wakes a thread sleeping on the word. Only the word's address is used: waking after the sleeper
// has returned and its word is gone is harmless.
void WakeOne(std::atomic<int>& word);

}  // namespace platform
