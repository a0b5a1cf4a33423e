#pragma once
// Pictures in the formats of today's phones and cameras, made on the spot by Debian's own
// encoders (cwebp, img2webp, heif-enc, avifenc) from pictures of our own, and the hostile files
// the decoders must refuse.
#include <string>
#include <vector>

namespace fixtures {

struct PhotoOptions {
  int orientation = 1;  // EXIF in JPEG and WebP; the file's own rotation (irot) in HEIC and AVIF
  bool grey = false;    // a grey gradient stored without colour where the format can
  int storedThumbnail = 0;  // HEIC: the longer side of a thumbnail stored in the file, as phones do
};

// Writes a picture of format "jpg", "png", "webp", "heic" or "avif" (host path): the quadrants of
// Quadrants(width, height) as stored, or a grey gradient. Throws when an encoder fails.
void WritePhoto(const std::string& hostPath, const std::string& format, int width, int height,
                const PhotoOptions& options = {});

// A file of several pictures of one colour each (0xRRGGBB), the first one primary: an
// animation for "webp" (its frames), a collection for "heic".
void WriteSequence(const std::string& hostPath, const std::string& format,
                   const std::vector<unsigned>& colours, int width, int height);

// A few hundred bytes of progressive JPEG whose header declares width x height pixels.
void WriteProgressiveJpegDeclaring(const std::string& hostPath, int width, int height);

// Cuts a file to its first fraction.
void Truncate(const std::string& hostPath, double fraction);

// True when a JPEG file (host path) holds one channel only.
bool JpegIsGrey(const std::string& hostPath);

}  // namespace fixtures
