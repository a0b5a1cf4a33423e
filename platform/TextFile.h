#pragma once
// Files opened in the Windows sense of text or binary mode. In text mode a line feed is written as
// carriage return and line feed, and a carriage return directly before a line feed is dropped on
// reading; in binary mode ("b" in the mode) bytes pass unchanged.
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace platform {

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Mode as fopen's: "r", "w", "a", "r+", "w+", "a+", each optionally with "t" or "b".
  // Text mode unless "b" is given. Answers false when the file cannot be opened.
  bool Open(std::string_view path, const char* mode);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // fgets semantics: reads at most size-1 bytes, up to and including a line feed; false at end of
  // file with nothing read.
  bool ReadLine(char* buffer, int size);
  // Reads up to size bytes (text mode translates CR LF to LF); answers the number read.
  std::size_t Read(void* buffer, std::size_t size);
  // Writes bytes (text mode translates LF to CR LF); answers the number of source bytes written.
  std::size_t Write(const void* data, std::size_t size);
  std::size_t Write(std::string_view text) { return Write(text.data(), text.size()); }
  int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int VPrintf(const char* format, va_list args);
  bool Flush();
  bool Eof() const;

 private:
  std::FILE* file_ = nullptr;
  bool text_ = true;
};

// Standard output of a program, in text mode unless switched to binary. Output is buffered in
// one large buffer and leaves when flushed, when the buffer is full, or at exit.
namespace out {
void SetBinary(bool binary);
std::size_t Write(const void* data, std::size_t size);
inline std::size_t Write(std::string_view text) { return Write(text.data(), text.size()); }
int Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int VPrintf(const char* format, va_list args);
void Flush();
// Flushes and ends the program's output: standard output and standard error then lead nowhere,
// so whoever reads them sees the end at once, before the program has wound down.
void Finish();
}  // namespace out

}  // namespace platform
