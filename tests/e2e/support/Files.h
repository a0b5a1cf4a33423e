#pragma once
// Files and folders of end-to-end tests: the build and source trees, temporary folders, whole-file
// reads and writes, free loopback ports, and waiting for a condition.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

// A fresh folder under $TMPDIR (else /tmp), removed with everything in it on destruction unless
// HULM_E2E_KEEP is set in the environment.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "hulm-e2e");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace e2e
