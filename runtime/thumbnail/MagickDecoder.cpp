/*
 * Decodes picture formats through a module that is loaded separately and fetched with
 * LoadModuleOf. Read loads the whole file into memory and creates the module's picture object on
 * first use. It hands that object the bytes, a format taken from the extension and whether only
 * the header is wanted. Width, Height, IsGrey and Decode then query the same object, and failures
 * leave their message in error_. The picture object is kept across Read calls and destroyed with
 * the decoder.
 */
#include "runtime/thumbnail/MagickDecoder.h"

#include <algorithm>
#include <cctype>

#include "runtime/thumbnail/FileBytes.h"
#include "runtime/thumbnail/MagickModule.h"
#include "runtime/thumbnail/ModuleLoader.h"

namespace thumbnail {

namespace {

// Does not check for a failed load: it is reached only where picture_ exists, and Read creates
// picture_ only after module.api was checked.
const MagickModuleApi* Api() {
  return static_cast<const MagickModuleApi*>(
      LoadModuleOf<MagickModuleApi>(kMagickModuleFile, kMagickModuleEntry, kMagickModuleVersion).api);
}

// The format named by the file's extension, for formats without a signature of their own (TGA,
// PICT, WMF); empty when there is no extension.
std::string FormatFromExtension(const char* path) {
  std::string name(path);
  const std::size_t dot = name.find_last_of('.');
  const std::size_t slash = name.find_last_of("\\/");
  // A dot before the last slash belongs to a folder name, so "dir.v2\\photo" has no extension,
  // while "a\\b.tga" gives "TGA". A trailing dot gives an empty format.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string format = name.substr(dot + 1);
  std::transform(format.begin(), format.end(), format.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return format;
}

}  // namespace

MagickDecoder::~MagickDecoder() {
  if (picture_) Api()->destroy(picture_);
}

bool MagickDecoder::Read(const char* path, bool headerOnly, int hintWidth, int hintHeight) {
  error_.clear();
  std::string bytes;
  if (!path || !ReadFileBytes(path, bytes)) {
    error_ = "cannot open file";
    return false;
  }
  const LoadedModule& module =
      LoadModuleOf<MagickModuleApi>(kMagickModuleFile, kMagickModuleEntry, kMagickModuleVersion);
  if (!module.api) {
    error_ = module.error;
    return false;
  }
  const auto* api = static_cast<const MagickModuleApi*>(module.api);
  // Created once and then reused, so a second Read on the same decoder replaces the picture inside
  // the same object.
  if (!picture_ && !(picture_ = api->create())) {
    error_ = "out of memory";
    return false;
  }
  if (api->read(picture_, bytes.data(), bytes.size(), FormatFromExtension(path).c_str(),
                headerOnly ? 1 : 0, hintWidth, hintHeight))
    return true;
  error_ = api->error(picture_);
  return false;
}

int MagickDecoder::Width() const { return picture_ ? Api()->width(picture_) : 0; }

int MagickDecoder::Height() const { return picture_ ? Api()->height(picture_) : 0; }

// Eight bits per pixel is taken to mean grey.
bool MagickDecoder::IsGrey() const { return picture_ && Api()->bitsPerPixel(picture_) == 8; }

bool MagickDecoder::Decode(Bitmap& out) {
  const int width = Width(), height = Height();
  if (width <= 0 || height <= 0) return false;
  // Bitmap::Create throws for sides that are not positive, hence the check above; the module then
  // fills the bitmap's pixel memory of width x height directly.
  out.Create(width, height);
  if (Api()->decode(picture_, out.Data(), width, height)) return true;
  error_ = Api()->error(picture_);
  return false;
}

}  // namespace thumbnail
