// GetImageDimensions: the size of an existing thumbnail, read from its header (microseconds for
// a JPEG) rather than from a decode.
#include <stdexcept>

#include "runtime/thumbnail/CaughtReport.h"
#include "runtime/thumbnail/PictureDecoder.h"
#include "runtime/thumbnail/Thumbnail.h"

int GetImageDimensions(const char* path, int* width, int* height) {
  try {
    if (!path) throw std::invalid_argument("path");
    thumbnail::PictureDecoder decoder;
    if (!decoder.Open(path)) throw std::runtime_error(decoder.Error());
    if (width) *width = decoder.Width();
    if (height) *height = decoder.Height();
    return 0;
  } catch (...) {
    thumbnail::ReportCaught("GetImageDimensions");
    return 2;
  }
}
