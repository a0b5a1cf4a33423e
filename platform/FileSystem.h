#pragma once
// File operations on internal paths (see Path.h). Every function resolves its path with HostPath.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

bool PathExists(std::string_view path);
bool IsFolder(std::string_view path);
// Size in bytes of a regular file; none when it does not exist or is not a file.
std::optional<std::uint64_t> FileSize(std::string_view path);
// Last write time, seconds since 1970; none when the path does not exist.
std::optional<std::int64_t> FileWriteTime(std::string_view path);
// True when the file is gone afterwards because it was removed.
bool RemoveFile(std::string_view path);
// Renames over an existing destination (atomic on one file system).
bool RenameFile(std::string_view from, std::string_view to);
// Copies a file; with failIfExists an existing destination is left alone and false is answered.
bool CopyFileTo(std::string_view from, std::string_view to, bool failIfExists);
// Creates one folder (its parent must exist); true when it exists afterwards.
bool MakeFolder(std::string_view path);
// True when the file can be opened for writing (exists and is not read-only for us).
bool IsWritable(std::string_view path);
// Takes every right of group and others away from an existing file or folder. The mode it had when
// that narrowed it; none when it was narrow already, is missing or cannot be changed.
std::optional<unsigned> NarrowToOwner(std::string_view path);

// The process's working folder in internal notation, without trailing backslash.
std::string CurrentFolder();
bool SetCurrentFolder(std::string_view path);

// Text of the last failed host call, such as "rename: ENOENT".
std::string LastErrorText(const char* call);

}  // namespace platform
