#pragma once
// Reads a picture file of any supported format: JPEG through libjpeg directly (the photographs,
// where speed matters), everything else through Magick++. Opening learns the size and the kind
// (true colour or not) as cheaply as the format allows; decoding gives a 32-bit bitmap.
#include <string>

#include "runtime/thumbnail/Bitmap.h"
#include "runtime/thumbnail/JpegDecoder.h"
#include "runtime/thumbnail/MagickDecoder.h"

namespace thumbnail {

class PictureDecoder {
 public:
  // Opens the picture (internal path). headerOnly when only the size is wanted. False when the
  // file is missing or no decoder can read it; Error() then says why.
  bool Open(const char* path, bool headerOnly = false);

  // Size as the picture is shown.
  int Width() const;
  int Height() const;
  // 32 for true colour; fewer for grey and palette pictures.
  int BitsPerPixel() const;

  // Decodes to 32 bits per pixel, upright. JPEGs come out scaled down while decoding to the
  // smallest size still at least minWidth x minHeight; other formats at full size.
  bool Decode(int minWidth, int minHeight, Bitmap& out);

  const std::string& Error() const { return error_; }

 private:
  enum class Kind { None, Jpeg, CmykJpeg, Magick };
  Kind kind_ = Kind::None;
  std::string path_;
  std::string error_;
  JpegDecoder jpeg_;
  MagickDecoder magick_;
};

// True when the file begins with a JPEG start-of-image marker.
bool LooksLikeJpeg(const char* path);

}  // namespace thumbnail
