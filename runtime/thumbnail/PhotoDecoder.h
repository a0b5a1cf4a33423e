#pragma once
// The formats of today's phones and cameras, each read through its photo module (loaded on first
// use): WebP, HEIC/HEIF and AVIF. They scale down while decoding where the format allows, and
// come out upright.
#include <string>

#include "runtime/thumbnail/Bitmap.h"

struct PhotoPicture;
struct PhotoModuleApi;

namespace thumbnail {

enum class PhotoFormat { Webp, Heif, Avif };

class PhotoDecoder {
 public:
  PhotoDecoder() = default;
  ~PhotoDecoder();
  PhotoDecoder(const PhotoDecoder&) = delete;
  PhotoDecoder& operator=(const PhotoDecoder&) = delete;

  // Reads the file (internal path) and the picture's header, no pixels. False when the file
  // cannot be read, its module cannot be loaded or the header is damaged; Error() says why.
  bool Open(const char* path, PhotoFormat format);

  // Size as shown (orientation applied).
  int Width() const;
  int Height() const;
  // True for a picture without colour; known once Decode has run.
  bool IsGrey() const;

  // Decodes upright at the smallest size the format gives that is still at least minWidth x
  // minHeight (shown sides); at full size for formats that cannot scale. False on failure.
  bool Decode(int minWidth, int minHeight, Bitmap& out);

  const std::string& Error() const { return error_; }

 private:
  const PhotoModuleApi* api_ = nullptr;
  PhotoPicture* picture_ = nullptr;
  std::string bytes_;  // the file, which the module reads in place
  std::string error_;
};

// The photo format of a file from its first bytes (at least 32 of them); false for others.
bool SniffPhotoFormat(const unsigned char* start, std::size_t length, PhotoFormat& format);

}  // namespace thumbnail
