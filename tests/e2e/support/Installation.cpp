/*
 * Builds a temporary installation by running the install script with fixed arguments followed by
 * the test's own, then reads and edits files inside it. Path joins the folder root with a relative
 * name, and the other file accessors go through it. Environment turns hulm.env into KEY=VALUE
 * entries for a child process. The setting helpers rewrite conf/hulm.conf as a whole file,
 * dropping lines of the key through WithoutKey before appending. Nothing is cached, so each call
 * sees the files as they are on disk.
 */
#include "tests/e2e/support/Installation.h"

#include <cctype>
#include <sstream>

#include "tests/e2e/support/Process.h"

namespace e2e {
namespace {

// True when the line sets the key (case ignored, as the settings reader compares keys).
bool SetsKey(const std::string& line, std::string_view key) {
  // Leading blanks and tabs are skipped; a blank line, or one shorter than the key after them,
  // cannot set it.
  std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line.size() - start < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[start + i])) !=
        std::tolower(static_cast<unsigned char>(key[i]))) {
      return false;
    }
  }
  // The key must end at a blank, a tab or '=', so key "HULM_Port" does not match "HULM_PortX = 1";
  // when the key runs to the line's end, the NUL makes the match fail.
  char after = start + key.size() < line.size() ? line[start + key.size()] : '\0';
  return after == ' ' || after == '\t' || after == '=';
}

// The lines of the text without the ones setting the key.
std::string WithoutKey(const std::string& text, std::string_view key) {
  std::istringstream in(text);
  std::string line, kept;
  while (std::getline(in, line)) {
    // Each kept line gets a newline, so a last line without one gains it, and an empty text stays
    // empty.
    if (!SetsKey(line, key)) kept += line + "\n";
  }
  return kept;
}

}  // namespace

Installation::Installation(const std::vector<std::string>& extraArguments)
    : folder_("hulm-install"), port_(FreePort()) {
  // Every installation needs a signed user file; tests that do not test the gate run without it.
  // Arguments given later (an administrator of the test's own, --auth on) win.
  std::vector<std::string> argv = {"/bin/bash", SourceDir() + "/scripts/install", Root(),
                                   "--build", BuildDir(), "--port", std::to_string(port_),
                                   "--admin", "admin", "--password", "e2e" + std::to_string(port_) + "x",
                                   "--auth", "off"};
  // Extra arguments come after the defaults, so a repeated option such as --auth on follows --auth
  // off.
  argv.insert(argv.end(), extraArguments.begin(), extraArguments.end());
  RunResult result = RunProgram(argv);
  output_ = result.out + result.err;
  // Output is kept whether or not the script succeeded, so a failing assertion can show it.
  ok_ = result.exitCode == 0;
}

std::string Installation::Path(std::string_view relative) const {
  return Root() + "/" + std::string(relative);
}

std::vector<std::string> Installation::Environment() const {
  std::istringstream in(ReadFile(Path("hulm.env")));
  std::vector<std::string> entries;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t eq = line.find('=');
    // Comments, blank lines and lines without '=' are skipped; the split is at the first '='.
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    // Only one pair of enclosing double quotes is removed: KEY="a b" becomes KEY=a b, and a lone
    // '"' stays.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    entries.push_back(line.substr(0, eq) + "=" + value);
  }
  return entries;
}

void Installation::SetSetting(std::string_view key, std::string_view value) {
  std::string path = Path("conf/hulm.conf");
  std::string text = WithoutKey(ReadFile(path), key);
  // The new line goes after all other lines, whether or not the key was there before.
  text += std::string(key) + " = \"" + std::string(value) + "\"\n";
  WriteFile(path, text);
}

void Installation::AddSettingLine(std::string_view line) {
  std::string path = Path("conf/hulm.conf");
  // Nothing is removed, so lines of the same key pile up in the order added.
  WriteFile(path, ReadFile(path) + std::string(line) + "\n");
}

void Installation::RemoveSetting(std::string_view key) {
  std::string path = Path("conf/hulm.conf");
  WriteFile(path, WithoutKey(ReadFile(path), key));
}

std::string Installation::ReadLog(std::string_view name) const {
  return ReadFile(Path("log/" + std::string(name)));
}

}  // namespace e2e
