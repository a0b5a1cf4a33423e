// BuildThumbNail: reuse the thumbnail when it exists, otherwise make its folder and the file.
#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "runtime/thumbnail/CaughtReport.h"
#include "runtime/thumbnail/Thumbnail.h"

namespace {
constexpr std::size_t kMaxPathLength = 1023;
}

int BuildThumbNail(const char* folder, const char* imageName, const char* thumbName, int& width,
                   int& height) {
  try {
    if (!folder || !imageName || !thumbName) return 2;
    const std::string source = std::string(folder) + '\\' + imageName;
    const std::string thumbPath = std::string(folder) + '\\' + GetThumbNailDirectory() + thumbName;
    if (source.size() > kMaxPathLength || thumbPath.size() > kMaxPathLength)
      return THUMB_NAME_TOO_LONG;

    if (dirFileExists(thumbPath.c_str()) == 0) {
      GetImageDimensions(thumbPath.c_str(), &width, &height);
      return THUMB_EXISTED;
    }

    std::string thumbFolder = thumbPath.substr(0, thumbPath.find_last_of('\\'));
    if (thumbFolder.empty()) thumbFolder = folder;
    if (dirFileExists(thumbFolder.c_str()) != 0) platform::MakeFolder(thumbFolder);

    // A picture that could not be read leaves no file, so the next page tries again; the
    // caller must not announce a thumbnail that was not made.
    return ResizeImage(source.c_str(), thumbPath.c_str(), width, height, 1) == 0 ? 0 : 2;
  } catch (...) {
    thumbnail::ReportCaught("BuildThumbNail");
    return 2;
  }
}
