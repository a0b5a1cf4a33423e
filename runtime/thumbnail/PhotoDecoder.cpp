/*
 * Reads the phone and camera formats through one module per format, each loaded on first use.
 * SniffPhotoFormat names the format from the first bytes. Open reads the whole file into bytes_,
 * which the module reads in place, fetches that format's table and reads the header. Width and
 * Height swap the stored sides when the orientation turns the picture a quarter. Decode asks the
 * module for the size in stored sides, fills the bitmap and turns it upright.
 */
#include "runtime/thumbnail/PhotoDecoder.h"

#include <cstring>

#include "runtime/thumbnail/FileBytes.h"
#include "runtime/thumbnail/ModuleLoader.h"
#include "runtime/thumbnail/PhotoModule.h"

namespace thumbnail {

namespace {

const char* ModuleFile(PhotoFormat format) {
  switch (format) {
    case PhotoFormat::Webp: return "MervaneWebp.so";
    case PhotoFormat::Heif: return "MervaneHeif.so";
    case PhotoFormat::Avif: return "MervaneAvif.so";
  }
  return "";
}

bool IsBrand(const unsigned char* brand, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (std::memcmp(brand, name, 4) == 0) return true;
  }
  return false;
}

}  // namespace

bool SniffPhotoFormat(const unsigned char* start, std::size_t length, PhotoFormat& format) {
  if (length >= 12 && std::memcmp(start, "RIFF", 4) == 0 && std::memcmp(start + 8, "WEBP", 4) == 0) {
    format = PhotoFormat::Webp;
    return true;
  }
  // An ISO media file: its "ftyp" box names a major brand and compatible brands.
  if (length < 16 || std::memcmp(start + 4, "ftyp", 4) != 0) return false;
  // The box's size is big-endian in its first four bytes: 00 00 00 1C gives 28, so brands are read
  // at 8, then 16, 20 and 24, and the minor version at 12 is skipped.
  const std::size_t box = std::size_t(start[0]) << 24 | start[1] << 16 | start[2] << 8 | start[3];
  const std::size_t end = box < length ? box : length;
  bool heif = false;
  for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {  // skip the minor version
    // An AVIF brand returns at once, even after a HEIF brand; HEIF is reported only when no AVIF
    // brand lies within the box.
    if (IsBrand(start + at, {"avif", "avis"})) {
      format = PhotoFormat::Avif;
      return true;
    }
    heif = heif || IsBrand(start + at, {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"});
  }
  if (heif) format = PhotoFormat::Heif;
  return heif;
}

PhotoDecoder::~PhotoDecoder() {
  if (picture_) api_->destroy(picture_);
}

bool PhotoDecoder::Open(const char* path, PhotoFormat format) {
  error_.clear();
  if (!ReadFileBytes(path, bytes_)) {
    error_ = "cannot open file";
    return false;
  }
  const LoadedModule& module =
      LoadModuleOf<PhotoModuleApi>(ModuleFile(format), kPhotoModuleEntry, kPhotoModuleVersion);
  if (!module.api) {
    error_ = module.error;
    return false;
  }
  const auto* api = static_cast<const PhotoModuleApi*>(module.api);
  // A picture must be destroyed by the module that created it. With the same module it is kept and
  // opened again.
  if (picture_ && api != api_) {
    api_->destroy(picture_);
    picture_ = nullptr;
  }
  api_ = api;
  if (!picture_ && !(picture_ = api_->create())) {
    error_ = "out of memory";
    return false;
  }
  if (api_->open(picture_, bytes_.data(), bytes_.size())) return true;
  error_ = api_->error(picture_);
  return false;
}

int PhotoDecoder::Width() const {
  if (!picture_) return 0;
  return OrientationSwapsSides(api_->orientation(picture_)) ? api_->height(picture_)
                                                            : api_->width(picture_);
}

int PhotoDecoder::Height() const {
  if (!picture_) return 0;
  return OrientationSwapsSides(api_->orientation(picture_)) ? api_->width(picture_)
                                                            : api_->height(picture_);
}

bool PhotoDecoder::IsGrey() const { return picture_ && api_->grey(picture_); }

bool PhotoDecoder::Decode(int minWidth, int minHeight, Bitmap& out) {
  if (!picture_) return false;
  const int orientation = api_->orientation(picture_);
  // The minimum is in shown sides and the module works in stored ones: for a side-swapping
  // orientation, 200x100 shown becomes 100x200 stored.
  if (OrientationSwapsSides(orientation)) std::swap(minWidth, minHeight);
  int width = 0, height = 0;
  api_->decodedSize(picture_, minWidth, minHeight, &width, &height);
  if (width <= 0 || height <= 0) {
    error_ = "no decoded size";
    return false;
  }
  out.Create(width, height);
  if (!api_->decode(picture_, minWidth, minHeight, out.Data(), width, height)) {
    error_ = api_->error(picture_);
    return false;
  }
  out.Orient(orientation);
  return true;
}

}  // namespace thumbnail
