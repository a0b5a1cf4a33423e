// ResizeImage: decode, correct the asked width for the picture's aspect, then scale true-colour
// pictures wider than asked and copy everything else unchanged.
#include <algorithm>
#include <cstdint>

#include "runtime/LogFile.h"
#include "runtime/thumbnail/BilinearResize.h"
#include "runtime/thumbnail/CaughtReport.h"
#include "runtime/thumbnail/JpegEncoder.h"
#include "runtime/thumbnail/PictureDecoder.h"
#include "runtime/thumbnail/TemporaryFile.h"
#include "runtime/thumbnail/Thumbnail.h"

namespace {

// The asked width for the picture's aspect ratio, to three decimals as the thumbnail names of
// existing installations were made. Never below one pixel: a picture a thousand times taller
// than wide would otherwise ask for a thumbnail without width.
int AspectWidth(int pictureWidth, int pictureHeight, int askedHeight) {
  const std::int64_t ratio = std::int64_t(pictureWidth) * 1000 / pictureHeight;
  const std::int64_t width = (std::int64_t(askedHeight) * ratio + 500) / 1000;
  return static_cast<int>(std::clamp<std::int64_t>(width, 1, INT32_MAX));
}

// A scaled thumbnail larger than this is a settings mistake, not a thumbnail.
constexpr std::int64_t kMaxThumbnailPixels = std::int64_t(64) << 20;

}  // namespace

int ResizeImage(const char* source, const char* target, int& width, int& height, int keepAspect) {
  try {
    if (!source || !target || width <= 0 || height <= 0) throw std::invalid_argument("arguments");
    thumbnail::PictureDecoder decoder;
    if (!decoder.Open(source)) throw std::runtime_error(decoder.Error());
    const int pictureWidth = decoder.Width();
    const int pictureHeight = decoder.Height();
    if (keepAspect) width = AspectWidth(pictureWidth, pictureHeight, height);

    const int bitsPerPixel = decoder.BitsPerPixel();
    if (bitsPerPixel != 32) {
      // Grey and palette pictures are small already; their copy keeps them from being tried again.
      DebugPrintf(kDebugLog,
                  "COMMON: Unable to resize image for '%s', %d bits per pixel images not supported",
                  source, bitsPerPixel);
      if (!thumbnail::CopyIntoPlace(source, target)) throw std::runtime_error("copy");
      return 0;
    }

    if (pictureWidth > width) {
      DebugPrintf(kDebugLog, "COMMON: Resizing, original resolution is %dx%d, requested res is %dx%d",
                  pictureWidth, pictureHeight, width, height);
      if (std::int64_t(width) * height > kMaxThumbnailPixels) throw std::invalid_argument("size");
      thumbnail::Bitmap picture;
      if (!decoder.Decode(width, height, picture)) throw std::runtime_error(decoder.Error());
      const thumbnail::Bitmap scaled = thumbnail::BilinearResize(width, height).Apply(picture);
      picture = thumbnail::Bitmap();
      thumbnail::TemporaryFile temporary(target);
      if (!thumbnail::JpegEncoder().Write(scaled, temporary.Path()) || !temporary.Commit())
        throw std::runtime_error("write");
      return 0;
    }

    DebugPrintf(kDebugLog, "COMMON: Not resizing image, original res = %dx%d, new res = %dx%d",
                pictureWidth, pictureHeight, width, height);
    width = pictureWidth;
    height = pictureHeight;
    if (!thumbnail::CopyIntoPlace(source, target)) throw std::runtime_error("copy");
    return 0;
  } catch (...) {
    thumbnail::ReportCaught("ResizeImage");
    return 2;
  }
}
