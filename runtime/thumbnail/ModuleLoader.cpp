/*
 * Loads each codec module file at most once per process and hands out its function table.
 * LoadModule keeps, under one mutex, a map from file name to a Module that is never freed, so the
 * returned reference stays valid. The first request for a name runs Load; every later one returns
 * the stored result, success or failure, without trying again.
 */
#include "runtime/thumbnail/ModuleLoader.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/Path.h"
#include "platform/SharedLibrary.h"

namespace thumbnail {

namespace {

struct Module {
  platform::SharedLibrary library;
  LoadedModule loaded;
};

void Load(Module& module, const char* fileName, const char* entry, int version,
          ModuleEntryCall call) {
  std::string why;
  for (const std::string& folder : {platform::ExecutableFolder(), std::string(HULM_MODULE_BUILD_DIR)}) {
    const std::string path = folder + "/" + fileName;
    if (!module.library.Open(path)) {
      if (why.empty()) why = module.library.Error();
      continue;
    }
    void* function = module.library.Symbol(entry);
    const void* api = function ? call(function) : nullptr;
    // The table's first int is its version. A table of another version records why, and the next
    // folder is tried.
    if (api && *static_cast<const int*>(api) == version) {
      module.loaded.api = api;
      return;
    }
    why = path + " is not the module of this version";
  }
  module.loaded.error = std::string(fileName) + " not loaded: " + why;
}

}  // namespace

const LoadedModule& LoadModule(const char* fileName, const char* entry, int version,
                               ModuleEntryCall call) {
  // Never freed: a module's code may be in use until the program ends.
  static auto* modules = new std::map<std::string, std::unique_ptr<Module>>;
  static std::mutex lock;
  const std::lock_guard<std::mutex> held(lock);
  std::unique_ptr<Module>& module = (*modules)[fileName];
  if (!module) {
    module = std::make_unique<Module>();
    Load(*module, fileName, entry, version, call);
  }
  return module->loaded;
}

}  // namespace thumbnail
