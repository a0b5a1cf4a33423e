#include "runtime/thumbnail/MagickDecoder.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/Path.h"
#include "platform/SharedLibrary.h"
#include "platform/TextFile.h"
#include "runtime/thumbnail/MagickModule.h"

namespace thumbnail {

namespace {

struct LoadedModule {
  platform::SharedLibrary library;
  const MagickModuleApi* api = nullptr;
  std::string error;
};

// The module, loaded once per process: beside the running program (an installation), else from
// the build's module folder (tests and tools run in the build tree). Stays loaded until exit.
const LoadedModule& Module() {
  static LoadedModule* module = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    module = new LoadedModule;
    std::string why;
    for (const std::string& folder : {platform::ExecutableFolder(), std::string(HULM_MODULE_BUILD_DIR)}) {
      if (!module->library.Open(folder + "/" + kMagickModuleFile)) {
        if (why.empty()) why = module->library.Error();
        continue;
      }
      using Entry = const MagickModuleApi* (*)();
      const auto entry = reinterpret_cast<Entry>(module->library.Symbol(kMagickModuleEntry));
      const MagickModuleApi* api = entry ? entry() : nullptr;
      if (api && api->version == kMagickModuleVersion) {
        module->api = api;
        return;
      }
      why = folder + "/" + kMagickModuleFile + " is not the picture module of this version";
    }
    module->error = "picture module not loaded: " + why;
  });
  return *module;
}

bool ReadWholeFile(const char* path, std::string& bytes) {
  platform::TextFile file;
  if (!file.Open(path, "rb")) return false;
  char buffer[64 * 1024];
  for (std::size_t count; (count = file.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, count);
  return true;
}

// The format named by the file's extension, for formats without a signature of their own (TGA,
// PICT, WMF); empty when there is no extension.
std::string FormatFromExtension(const char* path) {
  std::string name(path);
  const std::size_t dot = name.find_last_of('.');
  const std::size_t slash = name.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string format = name.substr(dot + 1);
  std::transform(format.begin(), format.end(), format.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return format;
}

}  // namespace

MagickDecoder::~MagickDecoder() {
  if (picture_) Module().api->destroy(picture_);
}

bool MagickDecoder::Read(const char* path, bool headerOnly, int hintWidth, int hintHeight) {
  error_.clear();
  std::string bytes;
  if (!path || !ReadWholeFile(path, bytes)) {
    error_ = "cannot open file";
    return false;
  }
  const LoadedModule& module = Module();
  if (!module.api) {
    error_ = module.error;
    return false;
  }
  if (!picture_ && !(picture_ = module.api->create())) {
    error_ = "out of memory";
    return false;
  }
  if (module.api->read(picture_, bytes.data(), bytes.size(), FormatFromExtension(path).c_str(),
                       headerOnly ? 1 : 0, hintWidth, hintHeight))
    return true;
  error_ = module.api->error(picture_);
  return false;
}

int MagickDecoder::Width() const { return picture_ ? Module().api->width(picture_) : 0; }

int MagickDecoder::Height() const { return picture_ ? Module().api->height(picture_) : 0; }

int MagickDecoder::BitsPerPixel() const {
  return picture_ ? Module().api->bitsPerPixel(picture_) : 0;
}

bool MagickDecoder::Decode(Bitmap& out) {
  const int width = Width(), height = Height();
  if (width <= 0 || height <= 0) return false;
  out.Create(width, height);
  if (Module().api->decode(picture_, out.Data(), width, height)) return true;
  error_ = Module().api->error(picture_);
  return false;
}

}  // namespace thumbnail
