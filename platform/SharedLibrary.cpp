// Shared libraries over dlopen/dlsym.
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::~SharedLibrary() {
  if (handle_) ::dlclose(handle_);
}

bool SharedLibrary::Open(const std::string& hostPath) {
  if (handle_) ::dlclose(handle_);
  // Local: the library's symbols stay its own and cannot stand in for the program's.
  handle_ = ::dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_) {
    error_.clear();
    return true;
  }
  const char* why = ::dlerror();
  error_ = why ? why : "cannot load " + hostPath;
  return false;
}

void* SharedLibrary::Symbol(const char* name) const {
  return handle_ && name ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace platform
