#pragma once
// The interface between the thumbnail engine and its picture module, MervaneMagick.so, which reads
// every format but JPEG with ImageMagick. The module is loaded the first time such a picture is
// read, so that a page which makes no thumbnail never loads ImageMagick and its many libraries.
// Plain C on purpose: nothing of the C++ library (strings, exceptions) crosses between them.
#include <cstddef>
#include <cstdint>

extern "C" {

// One picture being read. Opaque to the engine.
struct MagickPicture;

struct MagickModuleApi {
  int version;  // kMagickModuleVersion of the module's build
  MagickPicture* (*create)();
  void (*destroy)(MagickPicture* picture);
  // Reads a picture file's bytes: first by their signature, then as the format named (the
  // file's extension in capitals, for formats without a signature; may be empty). With
  // headerOnly only its size and kind. A JPEG size hint (sides as stored) lets the JPEG reader
  // scale down; 0 reads at full size. 1 on success, 0 on failure.
  int (*read)(MagickPicture* picture, const void* bytes, std::size_t size, const char* format,
              int headerOnly, int hintWidth, int hintHeight);
  // Size as shown (orientation applied); 0 before a successful read.
  int (*width)(const MagickPicture* picture);
  int (*height)(const MagickPicture* picture);
  // 8 for grey pictures; 32 for the others (palette pictures are decoded to true colour).
  int (*bitsPerPixel)(const MagickPicture* picture);
  // Decodes into width x height pixels of 4 bytes (blue, green, red, alpha 255) as shown, the
  // size width() and height() gave; transparent parts are laid over white. 1 on success. The
  // picture is released afterwards either way.
  int (*decode)(MagickPicture* picture, std::uint8_t* pixels, int width, int height);
  // Why the last read or decode failed.
  const char* (*error)(const MagickPicture* picture);
};

constexpr int kMagickModuleVersion = 2;
// The module's one exported function.
constexpr const char* kMagickModuleEntry = "MervaneMagickModule";
constexpr const char* kMagickModuleFile = "MervaneMagick.so";

const MagickModuleApi* MervaneMagickModule();
}
