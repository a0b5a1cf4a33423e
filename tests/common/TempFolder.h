#pragma once
// The temporary folder of every test: a fresh folder under $TMPDIR (else /tmp), removed with
// everything in it when the object goes (kept for a look afterwards when HULM_TEST_KEEP is set).
// Names below it are given with slashes; Internal gives the path as the code under test names it,
// in internal notation (backslashes).
#include <string>
#include <string_view>

class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "hulm-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Host path of a name below the folder ("" for the folder itself).
  std::string Host(std::string_view relative = "") const;
  // The same in internal notation.
  std::string Internal(std::string_view relative = "") const;

  // Writes the file byte for byte, creating its folders; false when it cannot be written.
  bool Write(std::string_view relative, std::string_view bytes = "") const;
  void MakeFolder(std::string_view relative) const;
  // The whole file; empty when it cannot be read.
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;

 private:
  std::string path_;
};
