#pragma once
// The gallery's geometry: the bounds of a thumbnail and the rows and columns of a gallery page,
// read from the display settings by this one reader for the gallery and the thumbnail builder
// alike, so that the thumbnails the builder makes are the ones the gallery asks for.
#include <cstdint>
#include <string_view>

class Config;

// The settings may come from an administrator's form or a hand edit; these bounds keep a value
// such as "2147483647" from sizing billions of loop steps or a picture of absurd size.
inline constexpr int kMaxThumbnailSide = 4096;
inline constexpr int kMaxGalleryRows = 100;
inline constexpr int kMaxGalleryColumns = 100;

struct GalleryGeometry {
  int width = 320;
  int height = 240;
  int rows = 2;
  int columns = 3;
  std::int64_t PerPage() const { return std::int64_t(rows) * columns; }
};

// The geometry of ThumbnailWidth, ThumbnailHeight, ThumbnailRows and ThumbnailColumns. Each value
// is read as its leading decimal integer after an optional "+"; absent, empty, not a number, zero
// or negative gives the default above, and a value past its bound gives the bound. Null settings
// give the defaults.
GalleryGeometry ReadGalleryGeometry(Config* settings);

// The leading decimal digits of text as a number, saturated at max (0 <= max); 0 when text starts
// with no digit. The one reading of a number from the settings or a request.
int LeadingNumber(std::string_view text, int max);
