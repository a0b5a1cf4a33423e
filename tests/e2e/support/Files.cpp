/*
 * Shared helpers for the end-to-end tests. They find the build and source folders from the
 * environment, or from compiled-in defaults. They read and write whole files in binary and check
 * whether a path exists. They let the kernel pick a free TCP port and poll a condition until it
 * holds or a time limit passes.
 */
#include "tests/e2e/support/Files.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

std::string FromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so the fallback is used.
  return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

std::string BuildDir() { return FromEnvironment("HULM_BUILD_DIR", HULM_DEFAULT_BUILD_DIR); }
std::string SourceDir() { return FromEnvironment("HULM_SOURCE_DIR", HULM_DEFAULT_SOURCE_DIR); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, just like an empty file.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::error_code ignored;
  // A failure to create folders is ignored here and shows up as the stream failing below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream's state after the write tells whether the open and the write both succeeded.
  return static_cast<bool>(out);
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  // The error_code overload gives false instead of throwing when the path cannot be checked.
  return std::filesystem::exists(path, ignored);
}

std::uint16_t FreePort() {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  socklen_t length = sizeof address;
  // Binding to port 0 lets the kernel choose a free port, and getsockname reads back which one it
  // chose.
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(s);
    throw std::runtime_error("bind to port 0");
  }
  // The port is released before it is returned, so the server can bind it.
  close(s);
  return ntohs(address.sin_port);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The condition is checked before the deadline, so one that already holds returns at once,
    // even with a zero limit.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // Between checks the loop sleeps 10 ms, so a result can arrive up to about that much after the
    // condition becomes true.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace e2e
