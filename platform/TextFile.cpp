// Files in the Windows sense of text mode over stdio streams.
#include "platform/TextFile.h"

#include <cstring>
#include <string>

#include "platform/Path.h"

namespace platform {

TextFile::~TextFile() { Close(); }

bool TextFile::Open(std::string_view path, const char* mode) {
  Close();
  if (!mode) return false;
  // stdio knows no "t"; "e" keeps the file out of the programs we start.
  std::string hostMode;
  // Text mode is the default and any b turns it off: rb becomes re in binary mode, and wt becomes
  // we in text mode.
  text_ = true;
  for (const char* m = mode; *m; ++m) {
    if (*m == 'b') text_ = false;
    if (*m != 't' && *m != 'b') hostMode += *m;
  }
  hostMode += 'e';
  file_ = std::fopen(HostPath(path).c_str(), hostMode.c_str());
  return file_ != nullptr;
}

void TextFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool TextFile::ReadLine(char* buffer, int size) {
  if (!file_ || !buffer || size <= 0) return false;
  int n = 0;
  while (n < size - 1) {
    int c = getc_unlocked(file_);
    if (c == EOF) break;
    // In text mode a CR followed by LF becomes one LF. A lone CR stays, and the byte after it is
    // pushed back for the next read.
    if (c == '\r' && text_) {
      const int following = getc_unlocked(file_);
      if (following == '\n') {
        c = '\n';
      } else if (following != EOF) {
        std::ungetc(following, file_);
      }
    }
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  // The buffer is always terminated, and the result is false only when no byte was read.
  buffer[n] = '\0';
  return n > 0;
}

std::size_t TextFile::Read(void* buffer, std::size_t size) {
  if (!file_ || !buffer) return 0;
  char* out = static_cast<char*>(buffer);
  // Binary mode returns fread's count unchanged.
  if (!text_) return std::fread(out, 1, size, file_);
  std::size_t filled = 0;
  while (filled < size) {
    const std::size_t got = std::fread(out + filled, 1, size - filled, file_);
    if (got == 0) break;
    // Drop each CR that a LF follows, compacting in place.
    char* write = out + filled;
    const char* end = out + filled + got;
    // Example: the chunk a CR LF b becomes a LF b, and filled grows by three, not four.
    for (const char* read = write; read < end; ++read) {
      if (*read == '\r' && read + 1 < end && read[1] == '\n') continue;
      *write++ = *read;
    }
    filled = static_cast<std::size_t>(write - out);
    // A CR that ends the chunk is decided by the byte after it.
    if (out[filled - 1] == '\r') {
      // Only a following LF is consumed, turning the CR into LF; any other byte is pushed back and
      // read in the next pass.
      const int following = getc_unlocked(file_);
      if (following == '\n') {
        out[filled - 1] = '\n';
      } else if (following != EOF) {
        std::ungetc(following, file_);
      }
    }
  }
  return filled;
}

std::size_t TextFile::Write(const void* data, std::size_t size) {
  if (!file_ || !data) return 0;
  const char* bytes = static_cast<const char*>(data);
  if (!text_) return std::fwrite(bytes, 1, size, file_);
  std::size_t done = 0;
  while (done < size) {
    const void* lf = std::memchr(bytes + done, '\n', size - done);
    const std::size_t run = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) - done
                               : size - done;
    // Writing stops at the first short write, and done counts only the source bytes fully sent.
    if (run > 0 && std::fwrite(bytes + done, 1, run, file_) != run) break;
    done += run;
    if (!lf) break;
    // Each LF goes out as CR LF yet counts as one source byte, so a LF b writes four bytes and
    // returns three.
    if (std::fwrite("\r\n", 1, 2, file_) != 2) break;
    ++done;
  }
  return done;
}

int TextFile::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = VPrintf(format, args);
  va_end(args);
  return n;
}

int TextFile::VPrintf(const char* format, va_list args) {
  if (!file_ || !format) return -1;
  char small[1024];
  va_list copy;
  // The length is measured through a copy, so args stays unused for the second formatting into the
  // large buffer.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return n;
  // Output shorter than 1024 bytes goes out of the stack buffer; a short Write makes the result
  // -1.
  if (static_cast<std::size_t>(n) < sizeof small) {
    return Write(small, static_cast<std::size_t>(n)) == static_cast<std::size_t>(n) ? n : -1;
  }
  std::string large(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(large.data(), large.size(), format, args);
  return Write(large.data(), static_cast<std::size_t>(n)) == static_cast<std::size_t>(n) ? n : -1;
}

bool TextFile::Flush() { return file_ && std::fflush(file_) == 0; }

// A file that is not open counts as ended.
bool TextFile::Eof() const { return !file_ || std::feof(file_); }

}  // namespace platform
