#pragma once
// Reads a picture file of any supported format: JPEG through libjpeg directly (the photographs,
// where speed matters), WebP, HEIC/HEIF and AVIF through their photo modules, everything else
// through Magick++. Opening reads only the header, learns the size as cheaply as the format
// allows and refuses pictures over the pixel limit; decoding gives a 32-bit bitmap.
#include <string>

#include "runtime/thumbnail/Bitmap.h"
#include "runtime/thumbnail/JpegDecoder.h"
#include "runtime/thumbnail/MagickDecoder.h"
#include "runtime/thumbnail/PhotoDecoder.h"

namespace thumbnail {

class PictureDecoder {
 public:
  // Opens the picture (internal path) and reads its header. False when the file is missing, no
  // decoder can read its header, or it declares more pixels than the limit; Error() then says
  // why.
  bool Open(const char* path);

  // Size as the picture is shown.
  int Width() const;
  int Height() const;
  // True for a picture without colour: from the header for JPEG, once decoded for the others.
  bool IsGrey() const;
  // False for formats browsers do not show (HEIC, HEIF): such a picture is never its own
  // thumbnail.
  bool BrowsersShowIt() const;

  // Decodes to 32 bits per pixel, upright, scaled down while decoding where the format allows
  // to the smallest size still at least minWidth x minHeight; otherwise at full size.
  bool Decode(int minWidth, int minHeight, Bitmap& out);

  const std::string& Error() const { return error_; }

 private:
  enum class Kind { None, Jpeg, CmykJpeg, Magick, Photo };
  bool OpenAs(Kind kind);

  Kind kind_ = Kind::None;
  PhotoFormat photoFormat_ = PhotoFormat::Webp;
  bool grey_ = false;
  std::string path_;
  std::string error_;
  JpegDecoder jpeg_;
  MagickDecoder magick_;
  PhotoDecoder photo_;
};

}  // namespace thumbnail
