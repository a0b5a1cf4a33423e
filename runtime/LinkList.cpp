/*
 * Keeps a doubly linked list of LLRec records, each owning its own copy of the bytes it was given,
 * plus a cursor that most operations read or move. AddAfter inserts after the cursor and moves
 * onto the new record; Head and Next move the cursor and copy out where they land; Find walks by
 * prefix without touching it. Methods with a leading underscore take no lock, so callers bracket
 * them with _LockList and _UnlockList.
 */
#include "runtime/LinkList.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "runtime/LogFile.h"

// ---- LLRec -------------------------------------------------------------------------------------

LLRec::LLRec() = default;

LLRec::~LLRec() { delete[] data; }

int LLRec::Set(const void* bytes, std::uint32_t length) {
  try {
    // Any earlier copy is dropped first, so a failed Set leaves the record empty rather than
    // holding old bytes.
    delete[] data;
    data = nullptr;
    size = 0;
    // A zero length leaves data null, so Get later answers LL_NO_RECORD for this record even
    // though it sits in the list.
    if (length == 0) return LL_OK;
    if (!bytes) {
      ReportCommonFault("Set");
      return LL_FAILURE;
    }
    data = new (std::nothrow) unsigned char[length];
    if (!data) return LL_NO_MEMORY;
    std::memcpy(data, bytes, length);
    size = length;
    return LL_OK;
  } catch (...) {
    ReportCommonFault("Set");
    return LL_FAILURE;
  }
}

int LLRec::Get(void* buffer, std::uint32_t bufferLength, std::uint32_t* copied) const {
  try {
    if (!data) return LL_NO_RECORD;
    // Without a buffer the caller only asks how long the record is.
    std::uint32_t count = size;
    if (buffer) {
      // A short buffer truncates without error: a 10-byte record read into a 4-byte buffer copies
      // 4 bytes, sets *copied to 4 and still answers LL_OK.
      count = std::min(bufferLength, size);
      std::memcpy(buffer, data, count);
    }
    if (copied) *copied = count;
    return LL_OK;
  } catch (...) {
    ReportCommonFault("Get");
    return LL_FAILURE;
  }
}

// ---- LinkList ----------------------------------------------------------------------------------

namespace {
using Guard = std::lock_guard<std::timed_mutex>;
}

LinkList::LinkList() = default;

LinkList::~LinkList() {
  try {
    Guard guard(lock_);
    _ResetList();
  } catch (...) {
    ReportCommonFault("~LinkList");
  }
}

int LinkList::AddAfter(const void* bytes, std::uint32_t length) {
  try {
    // The copy is made before the lock is taken, so other threads wait only for the relinking.
    LLRec* record = new (std::nothrow) LLRec;
    if (!record) return LL_NO_MEMORY;
    if (const int result = record->Set(bytes, length); result != LL_OK) {
      delete record;
      return result;
    }
    Guard guard(lock_);
    // The cursor is null only when the list is empty, since _DeleteRec moves it to a neighbour and
    // clears it only with the last record.
    if (!cursor_) {
      first_ = last_ = cursor_ = record;
    } else {
      record->prev = cursor_;
      record->next = cursor_->next;
      if (cursor_->next) {
        cursor_->next->prev = record;
      } else {
        last_ = record;
      }
      cursor_->next = record;
      cursor_ = record;
    }
    ++count_;
    return LL_OK;
  } catch (...) {
    ReportCommonFault("AddAfter");
    return LL_FAILURE;
  }
}

int LinkList::Head(void* buffer, std::uint32_t bufferLength, std::uint32_t* copied) {
  try {
    Guard guard(lock_);
    if (!first_) return LL_NO_RECORD;
    cursor_ = first_;
    return cursor_->Get(buffer, bufferLength, copied);
  } catch (...) {
    ReportCommonFault("Head");
    return LL_FAILURE;
  }
}

int LinkList::Next(void* buffer, std::uint32_t bufferLength, std::uint32_t* copied) {
  try {
    Guard guard(lock_);
    if (!cursor_ || !cursor_->next) return LL_NO_RECORD;
    cursor_ = cursor_->next;
    return cursor_->Get(buffer, bufferLength, copied);
  } catch (...) {
    ReportCommonFault("Next");
    return LL_FAILURE;
  }
}

int LinkList::Current(void* buffer, std::uint32_t bufferLength, std::uint32_t* copied) {
  try {
    Guard guard(lock_);
    return _Current(buffer, bufferLength, copied);
  } catch (...) {
    ReportCommonFault("Current");
    return LL_FAILURE;
  }
}

int LinkList::_Current(void* buffer, std::uint32_t bufferLength, std::uint32_t* copied) {
  try {
    if (!cursor_) return LL_NO_RECORD;
    return cursor_->Get(buffer, bufferLength, copied);
  } catch (...) {
    ReportCommonFault("_Current");
    return LL_FAILURE;
  }
}

int LinkList::Find(const void* key, std::uint32_t keyLength, void* buffer, std::uint32_t* length,
                   std::uint32_t updateLength) {
  try {
    if (!key && keyLength > 0) return LL_NOT_FOUND;
    Guard guard(lock_);
    // The walk uses its own pointer, so the shared cursor is never touched.
    LLRec* record = first_;
    while (record) {
      // A record matches when it begins with the key, and a zero-length key matches the first
      // record; with records "abc" then "abd", key "ab" finds "abc".
      if (record->size >= keyLength &&
          (keyLength == 0 || std::memcmp(record->data, key, keyLength) == 0)) {
        break;
      }
      record = record->next;
    }
    if (!record) return LL_NOT_FOUND;
    if (const std::uint32_t count = std::min(updateLength, record->size); count > 0 && key) {
      std::memcpy(record->data, key, count);
    }
    if (length) {
      const std::uint32_t count = std::min(*length, record->size);
      if (buffer && count > 0) std::memcpy(buffer, record->data, count);
      *length = count;
    }
    return LL_OK;
  } catch (...) {
    ReportCommonFault("Find");
    return LL_FAILURE;
  }
}

// Unlinks and frees the record under the cursor; the caller must already hold the lock.
int LinkList::_DeleteRec() {
  LLRec* record = cursor_;
  if (!record) return LL_NO_RECORD;
  if (record->prev) {
    record->prev->next = record->next;
  } else {
    first_ = record->next;
  }
  if (record->next) {
    record->next->prev = record->prev;
  } else {
    last_ = record->prev;
  }
  // The cursor moves to the following record, or back to the preceding one at the tail, so it
  // stays inside the list until the list is empty.
  cursor_ = record->next ? record->next : record->prev;
  --count_;
  try {
    delete record;
  } catch (...) {
    ReportCommonFault("_DeleteRec");
    return LL_FAILURE;
  }
  return LL_OK;
}

int LinkList::_ResetList() {
  try {
    while (_DeleteRec() != LL_NO_RECORD) {
    }
    return LL_OK;
  } catch (...) {
    ReportCommonFault("_ResetList");
    return LL_FAILURE;
  }
}

int LinkList::_LockList(std::uint32_t timeoutMs) {
  try {
    // Any value other than kWaitForever waits that many milliseconds and answers LL_TIMEOUT if the
    // lock stays busy.
    if (timeoutMs == kWaitForever) {
      lock_.lock();
      return LL_OK;
    }
    return lock_.try_lock_for(std::chrono::milliseconds(timeoutMs)) ? LL_OK : LL_TIMEOUT;
  } catch (...) {
    ReportCommonFault("_LockList");
    return LL_FAILURE;
  }
}

int LinkList::_UnlockList() {
  try {
    // A std::timed_mutex must be unlocked by the thread that locked it, so this follows a
    // successful _LockList on the same thread.
    lock_.unlock();
  } catch (...) {
    ReportCommonFault("_UnlockList");
  }
  return LL_OK;
}
