#pragma once
// Files of end-to-end tests: the build and source trees, whole-file reads and writes, free loopback
// ports, and waiting for a condition. Temporary folders are tests/common/TempFolder.h's.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tests/common/TempFolder.h"

namespace e2e {

// The build tree ($HULM_BUILD_DIR, set by CTest) and the source tree ($HULM_SOURCE_DIR).
std::string BuildDir();
std::string SourceDir();

// The whole file, byte for byte; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes the file, creating its folders. False when it cannot be written.
bool WriteFile(const std::string& path, std::string_view bytes);
bool FileExists(const std::string& path);

// A port nothing listens on right now (the system picks it).
std::uint16_t FreePort();

// Polls the condition every few milliseconds until it holds or the time is up. The time only
// bounds a failing test; it never decides one.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace e2e
