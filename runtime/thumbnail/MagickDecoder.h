#pragma once
// Every picture format but JPEG, read through the picture module (MervaneMagick.so, loaded on
// first use); also the CMYK JPEGs that need its colour conversion. Whether the picture is grey is
// known after reading, without a scan of the pixels.
#include <string>

#include "runtime/thumbnail/Bitmap.h"

struct MagickPicture;

namespace thumbnail {

class MagickDecoder {
 public:
  MagickDecoder() = default;
  ~MagickDecoder();
  MagickDecoder(const MagickDecoder&) = delete;
  MagickDecoder& operator=(const MagickDecoder&) = delete;

  // Reads the picture (internal path); with headerOnly only its size and kind. A JPEG size hint
  // (sides as stored) lets libjpeg scale down while decoding; 0 reads at full size. False when the
  // file cannot be read or the module cannot be loaded; Error() then says why.
  bool Read(const char* path, bool headerOnly, int hintWidth = 0, int hintHeight = 0);

  // Size as shown (orientation applied).
  int Width() const;
  int Height() const;
  // True for a grey picture; known after a full read.
  bool IsGrey() const;

  // The picture upright at 32 bits per pixel; transparent parts are laid over white, as a JPEG
  // thumbnail has no transparency. False on failure.
  bool Decode(Bitmap& out);

  const std::string& Error() const { return error_; }

 private:
  MagickPicture* picture_ = nullptr;
  std::string error_;
};

}  // namespace thumbnail
