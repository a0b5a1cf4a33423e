// The registry file. Format, one entry a line:
//   [key]          starts a key (the key path, such as SYSTEM\CurrentControlSet\Services\X)
//   name=value     a value of the key above
// Blank lines and lines beginning with "#" are ignored. In keys, names and values the bytes "%",
// CR, LF and NUL are written as %25, %0D, %0A and %00; in names also "=", "[" and "#" (%3D, %5B,
// %23), so that any text survives the round trip.
#include "platform/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/NoCase.h"
#include "platform/Path.h"
#include "platform/ReplaceFile.h"

namespace platform {
namespace {

struct Key {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;
};

std::string Encode(std::string_view text, bool isName) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const bool special = c == '%' || c == '\r' || c == '\n' || c == '\0' ||
                         (isName && (c == '=' || c == '[' || c == '#'));
    if (special) {
      const auto u = static_cast<unsigned char>(c);
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<Key> Load(const std::string& file) {
  std::vector<Key> keys;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      const std::size_t close = line.rfind(']');
      if (close == std::string::npos || close == 0) continue;
      keys.push_back({Decode(std::string_view(line).substr(1, close - 1)), {}});
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || keys.empty()) continue;
    keys.back().values.emplace_back(Decode(std::string_view(line).substr(0, eq)),
                                    Decode(std::string_view(line).substr(eq + 1)));
  }
  return keys;
}

std::string Folder(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

bool MakeFolders(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::string parent = Folder(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

// Writes the whole registry and puts it in place of the old one (ReplaceFile.h).
bool Save(const std::string& file, const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) {
    text += '[' + Encode(key.name, false) + "]\n";
    for (const auto& [name, value] : key.values)
      text += Encode(name, true) + '=' + Encode(value, false) + '\n';
  }
  return ReplaceFileWith(InternalPath(file), text, 0644u);
}

// Serialises changes: a mutex between threads, an flock on the folder between processes (the file
// itself is replaced by each change, so it cannot carry the lock).
class ChangeLock {
 public:
  explicit ChangeLock(const std::string& folder) : guard_(Mutex()) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~ChangeLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  std::lock_guard<std::mutex> guard_;
  int fd_ = -1;
};

// A key below another ("A\\B" below "A").
bool IsBelow(std::string_view candidate, std::string_view key) {
  return candidate.size() > key.size() && candidate[key.size()] == '\\' &&
         EqualNoCase(candidate.substr(0, key.size()), key);
}

}  // namespace

std::string RegistryFile() {
  const char* file = std::getenv("HULM_REGISTRY");
  return (file && *file) ? file : "/etc/hulm/registry";
}

// A key exists when it holds values or keys below it, as every parent of a Windows key exists.
bool RegistryKeyExists(std::string_view key) {
  for (const Key& k : Load(RegistryFile())) {
    if (EqualNoCase(k.name, key) || IsBelow(k.name, key)) return true;
  }
  return false;
}

int RegistryRead(std::string_view key, std::string_view name, std::string& value) {
  bool found = false;
  for (const Key& k : Load(RegistryFile())) {
    if (IsBelow(k.name, key)) found = true;
    if (!EqualNoCase(k.name, key)) continue;
    found = true;
    for (const auto& [n, v] : k.values) {
      if (EqualNoCase(n, name)) {
        value = v;
        return kRegOk;
      }
    }
  }
  return found ? kRegValueMissing : kRegKeyMissing;
}

int RegistryWrite(std::string_view key, std::string_view name, std::string_view value) {
  const std::string file = RegistryFile();
  const std::string folder = Folder(file);
  if (key.empty() || !MakeFolders(folder)) return kRegWriteFailed;
  ChangeLock lock(folder);
  std::vector<Key> keys = Load(file);
  Key* target = nullptr;
  for (Key& k : keys) {
    if (EqualNoCase(k.name, key)) target = &k;
  }
  if (!target) {
    keys.push_back({std::string(key), {}});
    target = &keys.back();
  }
  bool replaced = false;
  for (auto& [n, v] : target->values) {
    if (EqualNoCase(n, name)) {
      v.assign(value);
      replaced = true;
      break;
    }
  }
  if (!replaced) target->values.emplace_back(std::string(name), std::string(value));
  return Save(file, keys) ? kRegOk : kRegWriteFailed;
}

// Removes the key with everything below it, as deleting a service removes its whole key.
int RegistryDeleteKey(std::string_view key) {
  const std::string file = RegistryFile();
  const std::string folder = Folder(file);
  ChangeLock lock(folder);
  std::vector<Key> keys = Load(file);
  const std::size_t before = keys.size();
  std::erase_if(keys, [key](const Key& k) { return EqualNoCase(k.name, key) || IsBelow(k.name, key); });
  if (keys.size() == before) return kRegKeyMissing;
  return Save(file, keys) ? kRegOk : kRegWriteFailed;
}

}  // namespace platform
