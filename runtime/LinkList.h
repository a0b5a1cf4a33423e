#pragma once
// The locked, cursor-based doubly linked list of byte records: the one container of the system.
// Public operations take the list lock for their whole duration; those beginning with an
// underscore run under a lock the caller already holds.
#include <cstdint>
#include <mutex>

// Result codes, shared with Config.
constexpr int LL_OK = 0;
constexpr int LL_NO_RECORD = 100;
constexpr int LL_NO_MEMORY = 101;
constexpr int LL_NOT_FOUND = 102;
constexpr int LL_TIMEOUT = 103;
constexpr int LL_FAILURE = 2;

// The time-out that means "wait without a limit", for _LockList and Config::Lock.
constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;

class LLRec {
 public:
  LLRec();
  virtual ~LLRec();
  LLRec(const LLRec&) = delete;
  LLRec& operator=(const LLRec&) = delete;

  // 0, or 101 when the copy cannot be made (the record then holds no data).
  int Set(const void* bytes, std::uint32_t length);
  // 100 no data; otherwise copies min(bufferLength, size) bytes into buffer (when given), stores the
  // count in *copied (when given) and answers 0.
  int Get(void* buffer, std::uint32_t bufferLength, std::uint32_t* copied) const;

  LLRec* next = nullptr;
  LLRec* prev = nullptr;
  std::uint32_t size = 0;
  unsigned char* data = nullptr;
};

class LinkList {
 public:
  LinkList();
  ~LinkList();
  LinkList(const LinkList&) = delete;
  LinkList& operator=(const LinkList&) = delete;

  int AddAfter(const void* bytes, std::uint32_t length);
  int Head(void* buffer, std::uint32_t bufferLength, std::uint32_t* copied);
  int Next(void* buffer, std::uint32_t bufferLength, std::uint32_t* copied);
  int Current(void* buffer, std::uint32_t bufferLength, std::uint32_t* copied);
  // *length holds the buffer capacity on entry and receives the bytes copied. The cursor does not
  // move. With updateLength > 0 the first updateLength bytes of the match are overwritten with key.
  int Find(const void* key, std::uint32_t keyLength, void* buffer, std::uint32_t* length,
           std::uint32_t updateLength);

  int _Current(void* buffer, std::uint32_t bufferLength, std::uint32_t* copied);
  int _DeleteRec();
  int _ResetList();
  int _LockList(std::uint32_t timeoutMs);
  int _UnlockList();

  std::uint32_t Count() const { return count_; }

 private:
  std::timed_mutex lock_;
  LLRec* first_ = nullptr;
  LLRec* last_ = nullptr;
  LLRec* cursor_ = nullptr;
  std::uint32_t count_ = 0;
};
