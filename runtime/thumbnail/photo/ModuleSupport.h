#pragma once
// What the photo modules share: keeping the reason of a failure, and the export of the function
// table. No exception may leave a module, so every entry point catches them.
#include <exception>
#include <string>

#include "runtime/thumbnail/PhotoModule.h"

namespace photo {

// Records why the last call failed; never throws.
inline void Fail(std::string& error, const char* why) {
  try {
    error = why ? why : "unknown failure";
  } catch (...) {
  }
}

// Runs body (which answers 1 or 0), turning any exception into 0 with its reason.
template <class Body>
int Guarded(std::string& error, Body body) {
  try {
    return body();
  } catch (const std::exception& e) {
    Fail(error, e.what());
  } catch (...) {
    Fail(error, "decoder failure");
  }
  return 0;
}

// The entry points that are the same in every module: making and freeing a picture, and the
// reason of its last failure. Each module defines its own PhotoPicture (with a std::string
// `error`, freeing its decoder in its destructor); these are instantiated where it is complete.
template <class Picture = PhotoPicture>
PhotoPicture* CreatePicture() {
  try {
    return new Picture;
  } catch (...) {
    return nullptr;
  }
}
template <class Picture = PhotoPicture>
void DestroyPicture(PhotoPicture* picture) {
  delete static_cast<Picture*>(picture);
}
template <class Picture = PhotoPicture>
const char* PictureError(const PhotoPicture* picture) {
  return picture ? static_cast<const Picture*>(picture)->error.c_str() : "";
}

}  // namespace photo

// The function table of a module over its own Open, Width, Height, Orientation, Grey, DecodedSize
// and Decode (defined in its anonymous namespace), and the module's one exported function. Written
// once per module, after those functions, outside any namespace.
#define HULM_EXPORT_PHOTO_MODULE()                                                             \
  extern "C" __attribute__((visibility("default"))) const PhotoModuleApi* MervanePhotoModule() { \
    static constexpr PhotoModuleApi api = {kPhotoModuleVersion,     photo::CreatePicture<>,     \
                                           photo::DestroyPicture<>, Open,                       \
                                           Width,                   Height,                     \
                                           Orientation,             Grey,                       \
                                           DecodedSize,             Decode,                     \
                                           photo::PictureError<>};                              \
    return &api;                                                                               \
  }
