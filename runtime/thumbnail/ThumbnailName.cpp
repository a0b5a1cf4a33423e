// Thumbnail names and picture types: pure text work, no file is touched.
#include <cstdio>
#include <cstring>

#include "platform/NoCase.h"
#include "runtime/thumbnail/CaughtReport.h"
#include "runtime/thumbnail/Thumbnail.h"

int MakeThumbnailFileName(char* output, int size, const char* imageName, std::uint64_t fileSize,
                          std::int64_t writeTime, int width, int height) {
  try {
    if (!output || !imageName) return 2;
    // Room for the format, the name and 65 more bytes for the numbers: the same rule the callers'
    // buffers were sized by.
    const std::size_t needed = std::strlen(kThumbnailNameFormat) + std::strlen(imageName) + 65;
    if (size < 0 || static_cast<std::size_t>(size) < needed) return THUMB_NAME_TOO_LONG;
    std::snprintf(output, static_cast<std::size_t>(size), "Thumbnail_%llX_%llX_%dx%d_%s",
                  static_cast<unsigned long long>(fileSize),
                  static_cast<unsigned long long>(writeTime), width, height, imageName);
    return 0;
  } catch (...) {
    thumbnail::ReportCaught("MakeThumbnailFileName");
    return 2;
  }
}

int IsImageFile(const ConfigEntry* imageTypes, const char* fileName) {
  try {
    if (!fileName) return 0;
    const char* extension = std::strrchr(fileName, '.');
    if (!extension) return 0;
    for (const ConfigEntry* type = imageTypes; type; type = type->next) {
      if (type->value && platform::EqualNoCase(type->value, extension)) return 1;
    }
    return 0;
  } catch (...) {
    thumbnail::ReportCaught("IsImageFile");
    return 0;
  }
}

const char* GetThumbNailDirectory() { return "thumbnail\\"; }
