#pragma once
// A temporary installation laid out by scripts/install, the way the demo and a real installation
// are, with its own registry file and drive C and a free port.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/support/Files.h"

namespace e2e {

class Installation {
 public:
  // Runs scripts/install over a fresh temporary folder with --build (the build tree) and --port
  // (a free port), then the extra arguments. Ok() tells whether it worked; Output() what it said.
  explicit Installation(const std::vector<std::string>& extraArguments = {});
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  bool Ok() const { return ok_; }
  const std::string& Output() const { return output_; }
  std::string Root() const { return folder_.Host(); }
  std::uint16_t Port() const { return port_; }
  // Root() + "/" + relative.
  std::string Path(std::string_view relative) const;
  // The KEY=VALUE entries of ROOT/hulm.env: what every program of the installation runs with.
  std::vector<std::string> Environment() const;

  // conf/hulm.conf: replaces every line of the key with `key = "value"`, or appends one.
  void SetSetting(std::string_view key, std::string_view value);
  // Appends a line as given (several lines of one key: the access lists).
  void AddSettingLine(std::string_view line);
  // Removes every line of the key.
  void RemoveSetting(std::string_view key);

  // A log of the server: ROOT/log/<name> ("HULM.log", "HULMRequest.log"); empty when missing.
  std::string ReadLog(std::string_view name) const;

 private:
  TempFolder folder_;
  std::uint16_t port_ = 0;
  bool ok_ = false;
  std::string output_;
};

}  // namespace e2e
