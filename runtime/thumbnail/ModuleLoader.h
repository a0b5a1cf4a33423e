#pragma once
// Loads the engine's codec modules (the picture module and the photo modules) on first need:
// beside the running program (an installation), else from the build's module folder (tests and
// tools run in the build tree). A module stays loaded until the program ends.
#include <string>

namespace thumbnail {

struct LoadedModule {
  const void* api = nullptr;  // the module's function table, null when it could not be loaded
  std::string error;          // why it could not
};

// Calls a module's entry function through its real type, `const Api* (*)()`: a call through any
// other function type is undefined behaviour, whatever the pointer returned.
using ModuleEntryCall = const void* (*)(void* entry);
template <typename Api>
const void* CallModuleEntry(void* entry) {
  return reinterpret_cast<const Api* (*)()>(entry)();
}

// The module file's table, from its exported entry function, once per process and thread-safe.
// The table's first member must be its int version; a table of another version is refused.
const LoadedModule& LoadModule(const char* fileName, const char* entry, int version,
                               ModuleEntryCall call);
template <typename Api>
const LoadedModule& LoadModuleOf(const char* fileName, const char* entry, int version) {
  return LoadModule(fileName, entry, version, &CallModuleEntry<Api>);
}

}  // namespace thumbnail
