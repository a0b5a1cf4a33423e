/*
 * Tracks failures, checks under way and a hold for each address, all under one mutex. Admit
 * reserves a slot before a password check, and Settle gives it back with the outcome. Refresh ages
 * an entry on each touch, so no timer is needed.
 */
#include "server/AuthFailCounter.h"

#include <algorithm>

AuthFailCounter::AuthFailCounter(int limit, std::chrono::seconds window, std::size_t capacity,
                                 Now now)
    : limit_(kDefaultLimit),
      window_(kDefaultWindow),
      capacity_(capacity > 0 ? capacity : 1),
      now_(now ? std::move(now) : Now(Clock::now)) {
  SetLimits(limit, window);
}

void AuthFailCounter::SetLimits(int limit, std::chrono::seconds window) {
  std::lock_guard<std::mutex> lock(mutex_);
  limit_ = std::clamp(limit, 1, 1000);
  window_ = std::clamp(window, std::chrono::seconds(1), std::chrono::seconds(86400));
}

void AuthFailCounter::Refresh(Entry& entry, Clock::time_point now) const {
  // An expired hold clears the failures and opens a fresh window at now; pending stays, since
  // those checks are still under way.
  if (entry.held && now >= entry.heldUntil) {
    entry.held = false;
    entry.failures = 0;
    entry.windowStart = now;
  }
  if (!entry.held && now - entry.windowStart >= window_) {
    entry.failures = 0;
    entry.windowStart = now;
  }
}

bool AuthFailCounter::MakeRoom(Clock::time_point now) {
  // Entries whose window or hold has passed carry nothing any more.
  for (auto it = entries_.begin(); it != entries_.end();) {
    Refresh(it->second, now);
    const Entry& e = it->second;
    if (!e.held && e.failures == 0 && e.pending == 0) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  if (entries_.size() < capacity_) return true;
  auto victim = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    // An entry with a check under way is never evicted, so Settle still finds it.
    if (it->second.pending > 0) continue;
    if (victim == entries_.end() || it->second.touched < victim->second.touched) victim = it;
  }
  if (victim == entries_.end()) return false;
  entries_.erase(victim);
  return true;
}

bool AuthFailCounter::Admit(std::uint32_t address) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Clock::time_point now = now_();
  auto it = entries_.find(address);
  if (it == entries_.end()) {
    if (entries_.size() >= capacity_ && !MakeRoom(now)) return false;
    Entry fresh;
    fresh.windowStart = now;
    it = entries_.emplace(address, fresh).first;
  }
  Entry& entry = it->second;
  Refresh(entry, now);
  entry.touched = now;
  // Failures and checks under way count together: with limit 10, seven failures and three pending
  // checks refuse a new check.
  if (entry.held || entry.failures + entry.pending >= limit_) return false;
  ++entry.pending;
  return true;
}

bool AuthFailCounter::Settle(std::uint32_t address, bool failed) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(address);
  if (it == entries_.end()) return false;
  const Clock::time_point now = now_();
  Entry& entry = it->second;
  if (entry.pending > 0) --entry.pending;
  Refresh(entry, now);
  entry.touched = now;
  if (!failed) {
    // After a success, an address with no failures, no hold and no other check has nothing left to
    // keep, so it is dropped.
    if (entry.failures == 0 && entry.pending == 0 && !entry.held) entries_.erase(it);
    return false;
  }
  ++entry.failures;
  // True only on the failure that reaches the limit; failures counted while already held return
  // false.
  if (entry.held || entry.failures < limit_) return false;
  entry.held = true;
  entry.heldUntil = now + window_;
  return true;
}

std::size_t AuthFailCounter::Tracked() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}
