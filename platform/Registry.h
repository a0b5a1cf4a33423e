#pragma once
// A small text file standing in for the Windows registry: keys (the registry paths, such as
// "SYSTEM\\CurrentControlSet\\Services\\HULM - Media Server") holding named text values. Its location
// is $HULM_REGISTRY, else /etc/hulm/registry. Keys and names compare without regard to case.
// The file is rewritten through a temporary file and a rename, so readers never see half of it.
#include <string>
#include <string_view>

namespace platform {

constexpr int kRegOk = 0;
constexpr int kRegKeyMissing = 2;    // as ERROR_FILE_NOT_FOUND
constexpr int kRegValueMissing = 3;
constexpr int kRegWriteFailed = 5;   // as ERROR_ACCESS_DENIED

std::string RegistryFile();
bool RegistryKeyExists(std::string_view key);
// kRegOk with the value; kRegKeyMissing or kRegValueMissing otherwise.
int RegistryRead(std::string_view key, std::string_view name, std::string& value);
// Creates the key when missing.
int RegistryWrite(std::string_view key, std::string_view name, std::string_view value);
int RegistryDeleteKey(std::string_view key);

}  // namespace platform
