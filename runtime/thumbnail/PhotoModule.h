#pragma once
// The interface between the thumbnail engine and its photo modules: MervaneWebp.so (WebP),
// MervaneHeif.so (HEIC and HEIF) and MervaneAvif.so (AVIF), the formats of today's phones and
// cameras. Each module is loaded the first time a picture of its format is read, so that a page
// without such pictures never loads their codecs. Plain C on purpose, as for the picture module:
// nothing of the C++ library crosses between them.
#include <cstddef>
#include <cstdint>

extern "C" {

// One picture being read. Opaque to the engine.
struct PhotoPicture;

struct PhotoModuleApi {
  int version;  // kPhotoModuleVersion of the module's build
  PhotoPicture* (*create)();
  void (*destroy)(PhotoPicture* picture);
  // Reads the container and the picture's header, no pixels: size, colour model, orientation.
  // The bytes stay valid and unchanged until the picture is destroyed or opened again. For a file
  // of several pictures, the primary one; for an animation, its first frame. 1 on success.
  int (*open)(PhotoPicture* picture, const void* bytes, std::size_t size);
  // Size as stored, before the orientation is applied.
  int (*width)(const PhotoPicture* picture);
  int (*height)(const PhotoPicture* picture);
  // The EXIF orientation value (1 to 8) that turns the stored picture upright.
  int (*orientation)(const PhotoPicture* picture);
  // 1 when the picture holds no colour (stored as grey).
  int (*grey)(const PhotoPicture* picture);
  // The size decode will give (sides as stored): the smallest the format can decode to that is
  // still at least minWidth x minHeight; the stored size when it cannot scale while decoding.
  void (*decodedSize)(PhotoPicture* picture, int minWidth, int minHeight, int* width,
                      int* height);
  // Decodes into width x height pixels of 4 bytes (blue, green, red, alpha 255), as stored, the
  // size decodedSize gave; transparent parts are laid over white. 1 on success.
  int (*decode)(PhotoPicture* picture, int minWidth, int minHeight, std::uint8_t* pixels,
                int width, int height);
  // Why the last open or decode failed.
  const char* (*error)(const PhotoPicture* picture);
};

constexpr int kPhotoModuleVersion = 1;
// Each module's one exported function.
constexpr const char* kPhotoModuleEntry = "MervanePhotoModule";

const PhotoModuleApi* MervanePhotoModule();
}
