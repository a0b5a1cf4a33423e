#include "runtime/thumbnail/PictureDecoder.h"

#include "platform/TextFile.h"

namespace thumbnail {

bool LooksLikeJpeg(const char* path) {
  platform::TextFile file;
  unsigned char start[3] = {};
  return path && file.Open(path, "rb") && file.Read(start, sizeof start) == sizeof start &&
         start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF;
}

bool PictureDecoder::Open(const char* path, bool headerOnly) {
  kind_ = Kind::None;
  error_.clear();
  if (!path) {
    error_ = "no path";
    return false;
  }
  path_ = path;
  if (LooksLikeJpeg(path)) {
    if (!jpeg_.ReadHeader(path)) {
      error_ = "unreadable JPEG header";
      return false;
    }
    kind_ = jpeg_.IsCmyk() ? Kind::CmykJpeg : Kind::Jpeg;
    return true;
  }
  if (!magick_.Read(path, headerOnly)) {
    error_ = magick_.Error();
    return false;
  }
  kind_ = Kind::Magick;
  return true;
}

int PictureDecoder::Width() const {
  return kind_ == Kind::Magick ? magick_.Width() : kind_ == Kind::None ? 0 : jpeg_.Width();
}

int PictureDecoder::Height() const {
  return kind_ == Kind::Magick ? magick_.Height() : kind_ == Kind::None ? 0 : jpeg_.Height();
}

int PictureDecoder::BitsPerPixel() const {
  switch (kind_) {
    case Kind::Jpeg: return jpeg_.IsGrey() ? 8 : 32;
    case Kind::CmykJpeg: return 32;
    case Kind::Magick: return magick_.BitsPerPixel();
    case Kind::None: break;
  }
  return 0;
}

bool PictureDecoder::Decode(int minWidth, int minHeight, Bitmap& out) {
  switch (kind_) {
    case Kind::Jpeg:
      if (jpeg_.Decode(minWidth, minHeight, out)) return true;
      error_ = "JPEG data could not be decoded";
      return false;
    case Kind::CmykJpeg: {
      // The size hint is in the stored orientation; Magick turns the picture afterwards.
      const bool swap = OrientationSwapsSides(jpeg_.Orientation());
      if (!magick_.Read(path_.c_str(), false, swap ? minHeight : minWidth,
                        swap ? minWidth : minHeight) ||
          !magick_.Decode(out)) {
        error_ = magick_.Error();
        return false;
      }
      return true;
    }
    case Kind::Magick:
      if (magick_.Decode(out)) return true;
      error_ = magick_.Error();
      return false;
    case Kind::None: break;
  }
  error_ = "no picture open";
  return false;
}

}  // namespace thumbnail
