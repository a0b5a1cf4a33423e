/*
 * Chooses a decoder for each file from its first bytes: the JPEG decoder, the photo decoder, or
 * Magick for anything else. Open reads only the header through OpenAs and refuses sizes over the
 * pixel limit before any pixel buffer exists. kind_ then routes Width, Height and Decode. CMYK
 * JPEGs are found from the JPEG header but decoded through Magick. grey_ comes from the JPEG
 * header at open and otherwise is set after decoding.
 */
#include "runtime/thumbnail/PictureDecoder.h"

#include "platform/TextFile.h"
#include "runtime/thumbnail/PixelLimit.h"

namespace thumbnail {

namespace {

// The first bytes of the file, enough for every signature looked at; empty when unreadable.
std::string FileStart(const char* path) {
  platform::TextFile file;
  unsigned char start[64];
  if (!file.Open(path, "rb")) return {};
  // Only as many bytes as Read reports are kept, so a file shorter than 64 bytes gives a shorter
  // start and each signature check sees its true length.
  return std::string(reinterpret_cast<char*>(start), file.Read(start, sizeof start));
}

bool IsJpeg(const std::string& start) {
  return start.size() >= 3 && start.compare(0, 3, "\xFF\xD8\xFF") == 0;
}

}  // namespace

bool PictureDecoder::Open(const char* path) {
  // Resetting first means that after a failed Open, Width and Height give 0 and Decode reports no
  // picture open.
  kind_ = Kind::None;
  grey_ = false;
  error_.clear();
  if (!path) {
    error_ = "no path";
    return false;
  }
  path_ = path;
  const std::string start = FileStart(path);
  Kind kind = Kind::Magick;
  // Files that are neither JPEG nor photo go to Magick, which reports what it cannot read.
  if (IsJpeg(start)) kind = Kind::Jpeg;
  else if (SniffPhotoFormat(reinterpret_cast<const unsigned char*>(start.data()), start.size(),
                            photoFormat_))
    kind = Kind::Photo;
  if (!OpenAs(kind)) return false;
  // Checked before any decoder allocates for the picture.
  if (const std::string over = OverPixelLimit(Width(), Height()); !over.empty()) {
    // Without this reset the refused picture could still be decoded.
    kind_ = Kind::None;
    error_ = over;
    return false;
  }
  return true;
}

bool PictureDecoder::OpenAs(Kind kind) {
  switch (kind) {
    case Kind::Jpeg:
    case Kind::CmykJpeg:
      if (!jpeg_.ReadHeader(path_.c_str())) {
        error_ = "unreadable JPEG header";
        return false;
      }
      // Returns here rather than at the end, where kind_ would be set back to the asked kind and a
      // CMYK JPEG would go to the JPEG decoder.
      kind_ = jpeg_.IsCmyk() ? Kind::CmykJpeg : Kind::Jpeg;
      grey_ = jpeg_.IsGrey();
      return true;
    case Kind::Photo:
      if (!photo_.Open(path_.c_str(), photoFormat_)) {
        error_ = photo_.Error();
        return false;
      }
      break;
    case Kind::Magick:
      // The header only: the size is checked before the pixels are read.
      if (!magick_.Read(path_.c_str(), true)) {
        error_ = magick_.Error();
        return false;
      }
      break;
    case Kind::None: return false;
  }
  kind_ = kind;
  return true;
}

int PictureDecoder::Width() const {
  switch (kind_) {
    case Kind::Jpeg: case Kind::CmykJpeg: return jpeg_.Width();
    case Kind::Magick: return magick_.Width();
    case Kind::Photo: return photo_.Width();
    case Kind::None: break;
  }
  return 0;
}

int PictureDecoder::Height() const {
  switch (kind_) {
    case Kind::Jpeg: case Kind::CmykJpeg: return jpeg_.Height();
    case Kind::Magick: return magick_.Height();
    case Kind::Photo: return photo_.Height();
    case Kind::None: break;
  }
  return 0;
}

bool PictureDecoder::IsGrey() const { return grey_; }

bool PictureDecoder::BrowsersShowIt() const {
  return !(kind_ == Kind::Photo && photoFormat_ == PhotoFormat::Heif);
}

bool PictureDecoder::Decode(int minWidth, int minHeight, Bitmap& out) {
  switch (kind_) {
    case Kind::Jpeg:
      if (jpeg_.Decode(minWidth, minHeight, out)) return true;
      error_ = "JPEG data could not be decoded";
      return false;
    case Kind::CmykJpeg:
    case Kind::Magick: {
      // A size hint lets Magick's JPEG reader scale down; it is in the stored orientation, and
      // Magick turns the picture afterwards.
      const bool swap = kind_ == Kind::CmykJpeg && OrientationSwapsSides(jpeg_.Orientation());
      // Magick formats other than CMYK JPEG get 0, a full read. With a side-swapping orientation,
      // a shown minimum of 300x200 becomes a hint of 200x300.
      const int hintWidth = kind_ == Kind::CmykJpeg ? (swap ? minHeight : minWidth) : 0;
      const int hintHeight = kind_ == Kind::CmykJpeg ? (swap ? minWidth : minHeight) : 0;
      if (!magick_.Read(path_.c_str(), false, hintWidth, hintHeight)) {
        error_ = magick_.Error();
        return false;
      }
      // Known only now, and it replaces the header's value for a CMYK JPEG.
      grey_ = magick_.IsGrey();
      if (magick_.Decode(out)) return true;
      error_ = magick_.Error();
      return false;
    }
    case Kind::Photo:
      if (!photo_.Decode(minWidth, minHeight, out)) {
        error_ = photo_.Error();
        return false;
      }
      grey_ = photo_.IsGrey();
      return true;
    case Kind::None: break;
  }
  error_ = "no picture open";
  return false;
}

}  // namespace thumbnail
