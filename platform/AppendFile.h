#pragma once
// A text-mode file kept open for appending, so that a log written line after line is not opened
// and closed for every line. Before each use the name is looked at again: when it no longer leads
// to the open file (renamed, removed or replaced, by us or by another program), the file the name
// leads to now is opened instead. Not thread-safe: its owner serialises the calls.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class AppendResult { kWritten, kCannotOpen, kWriteFailed };

class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Size of the regular file the internal path names now; none when there is none. Lets go of
  // the open file when the name leads elsewhere.
  std::optional<std::uint64_t> Size(std::string_view path);
  // Appends the text with every line feed written as carriage return and line feed, in one write
  // so that lines of several writers never mix; opens (creating) the file the path names when
  // the open one is not it.
  AppendResult Append(std::string_view path, std::string_view text);
  // Lets go of the open file (the next Append opens by name again).
  void Close();

 private:
  // True when the open file is the one the path names now as written (its size in *size).
  bool StillNamed(std::string_view path, std::uint64_t* size);

  int fd_ = -1;
  bool checked_ = false;  // Size found the open file still named since the last Append
  std::string path_;  // the internal path the open file was found by
  std::string host_;  // ... and its host path
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace platform
