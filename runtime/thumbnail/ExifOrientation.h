#pragma once
// The orientation tag of a camera's EXIF block, so that thumbnails stand the way browsers show
// the picture itself.
#include <cstddef>
#include <cstdint>

namespace thumbnail {

// The orientation (1 to 8) from the contents of a JPEG APP1 segment ("Exif\0\0" and a TIFF
// structure); 1 when the segment is not EXIF, holds no orientation, or is malformed.
int ExifOrientation(const std::uint8_t* segment, std::size_t length);

}  // namespace thumbnail
