#pragma once
// A shared library loaded while the program runs, as LoadLibrary/GetProcAddress do: for parts
// that only some requests need, so that the others do not pay for loading them at start.
#include <string>

namespace platform {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Loads the library file (host path) with all of its symbols bound now. False when it cannot
  // be loaded; Error() then says why.
  bool Open(const std::string& hostPath);
  // The address of an exported symbol; null when the library is not loaded or lacks it.
  void* Symbol(const char* name) const;
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform
