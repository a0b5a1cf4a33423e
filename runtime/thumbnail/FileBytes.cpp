/*
 * Reads a whole file into a string in 64 KiB pieces, stopping at the first read that returns
 * nothing and returning true with what was read.
 */
#include "runtime/thumbnail/FileBytes.h"

#include "platform/TextFile.h"

namespace thumbnail {

bool ReadFileBytes(const char* path, std::string& bytes) {
  bytes.clear();
  platform::TextFile file;
  if (!path || !file.Open(path, "rb")) return false;
  char buffer[64 * 1024];
  for (std::size_t count; (count = file.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, count);
  return true;
}

}  // namespace thumbnail
