#pragma once
// A file written under a temporary name beside its final one and renamed into place when it is
// complete. Two processes making the same thumbnail, or one killed while writing, never leave a
// half-written file under the final name; the last complete one wins.
#include <string>

namespace thumbnail {

class TemporaryFile {
 public:
  // A fresh name in the folder of target (internal paths).
  explicit TemporaryFile(std::string target);
  // Removes the temporary file unless it was committed.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const char* Path() const { return path_.c_str(); }
  // Renames the temporary file over the target. False when that fails.
  bool Commit();

 private:
  std::string target_;
  std::string path_;
  bool committed_ = false;
};

// Copies source to target through a temporary file. False on failure (target untouched).
bool CopyIntoPlace(const char* source, const char* target);

}  // namespace thumbnail
