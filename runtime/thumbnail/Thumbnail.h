#pragma once
// The thumbnail engine: which files are pictures, what their thumbnails are called and where they
// live, and the making of a thumbnail (decode, scale with a bilinear filter, encode as JPEG).
// The thin wrappers over the platform's folder search live here too; the listing pages use them.
#include <cstdint>

#include "platform/DirSearch.h"
#include "runtime/Config.h"

// Results of the engine besides 0 (done) and 2 (failure caught).
constexpr int THUMB_NAME_TOO_LONG = 106;   // a name or path does not fit its buffer
constexpr int THUMB_EXISTED = 1000;        // the thumbnail was there already

// The name format of a thumbnail: image size and last-write time in hexadecimal, the asked width
// and height, the image's own name. A changed picture or a changed geometry gets a new name.
inline constexpr const char* kThumbnailNameFormat = "Thumbnail_%X_%X_%dx%d_%s";

// Formats the thumbnail name into output. 0; 106 when size is less than the format's length plus
// the name's length plus 65; 2 failure.
int MakeThumbnailFileName(char* output, int size, const char* imageName, std::uint64_t fileSize,
                          std::int64_t writeTime, int width, int height);

// 1 when the file's extension (from its last ".", the dot included) equals one of the chain's
// values without regard to case; 0 otherwise, also after a failure.
int IsImageFile(const ConfigEntry* imageTypes, const char* fileName);

// "thumbnail\\": the folder inside each picture folder that holds its thumbnails.
const char* GetThumbNailDirectory();

// Makes folder\thumbnail\thumbName from folder\imageName unless it exists. On entry width and
// height hold the asked size; afterwards the thumbnail's size. 0 made now (scaled or copied, or
// the attempt failed and nothing was written); 1000 it existed and the variables hold its actual
// size; 106 a path would exceed 1,023 characters; 2 failure.
int BuildThumbNail(const char* folder, const char* imageName, const char* thumbName, int& width,
                   int& height);

// Writes a thumbnail of source to target. On entry width and height hold the asked size. With
// keepAspect the width follows the picture's aspect ratio. Pictures wider than asked are scaled
// (grey ones to a grey JPEG); the others are copied unchanged, or written as a JPEG of their own
// size when browsers cannot show their format, and the variables then hold the picture's own
// size. 0 done; 2 failure (nothing written under target; a picture that cannot be decoded is
// logged with the decoder's reason).
int ResizeImage(const char* source, const char* target, int& width, int& height, int keepAspect);

// The width and height of a picture (either pointer may be null). 0; 2 failure.
int GetImageDimensions(const char* path, int* width, int* height);

// Folder search over the platform's DirSearch, in the shape of FindFirstFile and friends.
using DirHandle = std::intptr_t;
constexpr DirHandle kInvalidDirHandle = -1;

// A handle for the search with the first entry filled in; -1 when nothing matches or on failure.
DirHandle dirFindFirst(const char* pattern, platform::DirEntry* entry);
// 0 the next entry was read; -1 no more entries or failure.
int dirFindNext(DirHandle handle, platform::DirEntry* entry);
// 0; 1 on failure (an unknown handle).
int dirFindClose(DirHandle handle);
// 0 the path exists (a search for it finds an entry); 1 it does not, or failure.
int dirFileExists(const char* path);
