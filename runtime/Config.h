#pragma once
#include <cstddef>
// Reader of settings files made of lines key = "value". A key may appear on many lines; lookups
// answer the first value, the next value, or all values of a key.
#include <mutex>
#include <thread>

#include "runtime/LinkList.h"

constexpr int CFG_OK = 0;
constexpr int CFG_CANNOT_OPEN = 5;
constexpr int CFG_NO_LINES = 102;
constexpr int CFG_NOT_FOUND = 103;
constexpr int CFG_BAD_ARGUMENT = 104;
constexpr int CFG_FAILURE = 2;

// Case modes of LoadEnteries.
constexpr int CFG_CASE_KEEP = 0;
constexpr int CFG_CASE_UPPER = 1;
constexpr int CFG_CASE_LOWER = 2;

struct ConfigEntry {
  char* value = nullptr;       // owned copy
  ConfigEntry* next = nullptr;
};

class Config {
 public:
  // Copies the path (internal notation, at most 1,023 characters) and loads the file.
  explicit Config(const char* path);
  ~Config();
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  int LoadFile();
  int FindFirst_A(const char* key, char* output, int outputSize);
  int FindNext_A(const char* key, char* output, int outputSize);
  int _FindNext_A(const char* key, char* output, int outputSize);
  // Every non-empty value of the key in file order, converted to the case mode; null when none.
  ConfigEntry* LoadEnteries(const char* key, int caseMode);
  int DestroyEnteries(ConfigEntry* head);
  int AddEnteries(ConfigEntry** head, const char* text);
  int Lock(std::uint32_t timeoutMs);
  int Unlock();

  const char* Path() const { return path_; }

 private:
  std::timed_mutex lock_;
  LinkList* lines_ = nullptr;
  char path_[1024] = {};
};

// Starts a detached thread running routine(parameter); null when it cannot be started.
// The answer is only a token that the thread started. stackBytes 0 gives the system's default
// stack; another size (rounded up to whole pages, at least the system minimum) suits threads
// that are many and shallow.
using ThreadRoutine = unsigned long (*)(void* parameter);
void* StartThread(ThreadRoutine routine, void* parameter, std::size_t stackBytes = 0);
