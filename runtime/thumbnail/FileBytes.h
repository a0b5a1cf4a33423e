#pragma once
// A picture file's bytes in memory, for the decoders that parse a whole container.
#include <string>

namespace thumbnail {

// Reads the file (internal path) into bytes. False when it cannot be opened.
bool ReadFileBytes(const char* path, std::string& bytes);

}  // namespace thumbnail
