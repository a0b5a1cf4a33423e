#pragma once
// The one way a file of the system is replaced: the new contents go to a temporary file of the
// writer's own beside the target (a name no other process or thread uses at the same time), are
// flushed to the disk, take the target's place in one rename, and the folder is flushed after it so
// that the new name survives a power cut as well. Readers see the whole old file or the whole new
// one; a writer that fails or dies part way leaves the target as it was, and two writers at once
// never write into each other's file (the last rename wins).
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ReplacementFile {
 public:
  // Creates the temporary file, empty, in the folder of target (internal paths). With a mode the
  // file gets exactly that mode (0600 keeps it from everybody but its owner from the first byte on);
  // without one it gets what the process's umask allows, as any new file.
  explicit ReplacementFile(std::string_view target, std::optional<unsigned> mode = std::nullopt);
  // Removes the temporary file unless it was committed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // False when the temporary file could not be made (LastError says why).
  bool Ready() const { return ready_; }
  // The temporary file (internal notation), for the writer to open, write and close.
  const std::string& Path() const { return path_; }
  // Flushes the written file to the disk, renames it over the target and flushes the folder. False
  // when any step fails; the temporary file is gone then and the target is as it was.
  bool Commit();
  // Text of the call that failed last, such as "rename: EACCES"; empty when none did.
  const std::string& LastError() const { return error_; }

 private:
  std::string target_;
  std::string path_;
  bool ready_ = false;
  bool committed_ = false;
  std::string error_;
};

// Replaces target by exactly these bytes (binary). False on failure, the target then unchanged.
bool ReplaceFileWith(std::string_view target, std::string_view bytes,
                     std::optional<unsigned> mode = std::nullopt);

}  // namespace platform
