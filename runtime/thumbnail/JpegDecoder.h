#pragma once
// JPEG pictures, read with libjpeg(-turbo) directly: the header alone answers the size, the
// colour model and the EXIF orientation; the pixels are decoded scaled down in the DCT domain to
// the smallest size still at least as large as the thumbnail, which is most of the speed.
#include <memory>

#include "runtime/thumbnail/Bitmap.h"

namespace thumbnail {

class JpegDecoder {
 public:
  JpegDecoder();
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  // Opens the file (internal path) and reads its header. False when it is not a readable JPEG.
  bool ReadHeader(const char* path);

  // Size as the picture is shown (EXIF orientation applied).
  int Width() const { return OrientationSwapsSides(orientation_) ? height_ : width_; }
  int Height() const { return OrientationSwapsSides(orientation_) ? width_ : height_; }
  int Orientation() const { return orientation_; }
  bool IsGrey() const { return grey_; }
  // CMYK and YCCK pictures need a colour conversion libjpeg does not do.
  bool IsCmyk() const { return cmyk_; }

  // Decodes the picture read by ReadHeader, upright, at the smallest of the scales 1/8, 1/4, 1/2
  // and 1 whose result is at least minWidth x minHeight (shown sides). False on failure.
  bool Decode(int minWidth, int minHeight, Bitmap& out);

  // The scale denominator Decode picks for a stored picture size (shown sides given).
  static int PickScale(int shownWidth, int shownHeight, int minWidth, int minHeight);

 private:
  struct State;
  std::unique_ptr<State> state_;
  int width_ = 0;
  int height_ = 0;
  int orientation_ = 1;
  bool grey_ = false;
  bool cmyk_ = false;
};

}  // namespace thumbnail
