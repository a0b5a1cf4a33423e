#include "runtime/thumbnail/TemporaryFile.h"

#include <cstdio>
#include <random>

#include "platform/FileSystem.h"

namespace thumbnail {

TemporaryFile::TemporaryFile(std::string target) : target_(std::move(target)) {
  // A short name of its own rather than the target's name with a suffix: a long picture name
  // must not make the temporary name longer than the file system allows.
  thread_local std::mt19937_64 random{std::random_device{}()};
  char name[40];
  std::snprintf(name, sizeof name, "~%016llx.tmp", static_cast<unsigned long long>(random()));
  const std::size_t slash = target_.find_last_of('\\');
  path_ = (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) + name;
}

TemporaryFile::~TemporaryFile() {
  if (!committed_) platform::RemoveFile(path_);
}

bool TemporaryFile::Commit() {
  committed_ = platform::RenameFile(path_, target_);
  return committed_;
}

bool CopyIntoPlace(const char* source, const char* target) {
  if (!source || !target) return false;
  TemporaryFile temporary(target);
  return platform::CopyFileTo(source, temporary.Path(), false) && temporary.Commit();
}

}  // namespace thumbnail
