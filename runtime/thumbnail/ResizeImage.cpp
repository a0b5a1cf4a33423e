// ResizeImage: decode, correct the asked width for the picture's aspect, then scale pictures
// wider than asked (grey ones stay grey) and copy the others unchanged.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/FileSystem.h"
#include "platform/ReplaceFile.h"
#include "runtime/LogFile.h"
#include "runtime/thumbnail/BilinearResize.h"
#include "runtime/thumbnail/CaughtReport.h"
#include "runtime/thumbnail/JpegEncoder.h"
#include "runtime/thumbnail/PictureDecoder.h"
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

// A picture the decoder cannot read: said once, with the decoder's reason, so that the owner
// can tell a damaged file from a missing codec.
class Undecodable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decodes the picture, scales it to width x height and writes it as a JPEG under target.
void WriteScaled(thumbnail::PictureDecoder& decoder, const char* target, int width, int height) {
  if (std::int64_t(width) * height > kMaxThumbnailPixels) throw std::invalid_argument("size");
  thumbnail::Bitmap picture;
  if (!decoder.Decode(width, height, picture)) throw Undecodable(decoder.Error());
  const thumbnail::Bitmap scaled = thumbnail::BilinearResize(width, height).Apply(picture);
  picture = thumbnail::Bitmap();
  // Two processes making the same thumbnail, or one killed while writing, never leave a
  // half-written file under the thumbnail's name; the last complete one wins.
  platform::ReplacementFile written(target);
  if (!written.Ready() ||
      !thumbnail::JpegEncoder().Write(scaled, written.Path().c_str(), decoder.IsGrey()) ||
      !written.Commit())
    throw std::runtime_error("write");
}

// Copies the picture as its own thumbnail, in place only once the copy is whole.
bool CopyIntoPlace(const char* source, const char* target) {
  platform::ReplacementFile copy(target);
  return copy.Ready() && platform::CopyFileTo(source, copy.Path(), false) && copy.Commit();
}

}  // namespace

int ResizeImage(const char* source, const char* target, int& width, int& height, int keepAspect) {
  try {
    if (!source || !target || width <= 0 || height <= 0) throw std::invalid_argument("arguments");
    try {
      thumbnail::PictureDecoder decoder;
      if (!decoder.Open(source)) throw Undecodable(decoder.Error());
      const int pictureWidth = decoder.Width();
      const int pictureHeight = decoder.Height();
      if (keepAspect) width = AspectWidth(pictureWidth, pictureHeight, height);

      if (pictureWidth > width) {
        DebugPrintf(kDebugLog,
                    "COMMON: Resizing, original resolution is %dx%d, requested res is %dx%d",
                    pictureWidth, pictureHeight, width, height);
        WriteScaled(decoder, target, width, height);
        return 0;
      }

      DebugPrintf(kDebugLog, "COMMON: Not resizing image, original res = %dx%d, new res = %dx%d",
                  pictureWidth, pictureHeight, width, height);
      width = pictureWidth;
      height = pictureHeight;
      // A browser cannot show every format: those get a JPEG of the picture's own size.
      if (!decoder.BrowsersShowIt()) WriteScaled(decoder, target, width, height);
      else if (!CopyIntoPlace(source, target)) throw std::runtime_error("copy");
      return 0;
    } catch (const Undecodable& e) {
      DebugPrintf(kDebugLog, "COMMON: Unable to decode image '%s': %s", source, e.what());
      throw;
    }
  } catch (...) {
    thumbnail::ReportCaught("ResizeImage");
    return 2;
  }
}
