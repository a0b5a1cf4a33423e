// Settings files (hulm.conf, Mervane.cfg, PageInfo.conf): the reader's lines and every lookup the
// programs make, first, next and all values of a key, in each case mode; the gallery geometry.
#include <cstdint>
#include <string>

#include "pages/GalleryGeometry.h"
#include "platform/Path.h"
#include "runtime/Config.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratchFile("settings.cfg", data, size);
  Config config(platform::InternalPath(path).c_str());
  char value[1024];
  for (const char* key : {"HULM_ListenPort", "HULM_IncludeIP", "FileType", "Image", "Omit",
                          "ThumbnailWidth", "MetaTag", "Header", "TITLE", "mp3"}) {
    if (config.FindFirst_A(key, value, sizeof value) == CFG_OK) {
      for (int i = 0; i < 1000 && config.FindNext_A(key, value, sizeof value) == CFG_OK; ++i) {
      }
    }
    for (int mode : {CFG_CASE_KEEP, CFG_CASE_UPPER, CFG_CASE_LOWER}) {
      config.DestroyEnteries(config.LoadEnteries(key, mode));
    }
  }
  // The gallery's geometry, as the gallery and the thumbnail builder read it from Mervane.cfg.
  ReadGalleryGeometry(&config);
  return 0;
}
