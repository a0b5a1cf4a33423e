/*
 * Reads the four gallery geometry keys from the display settings through one bounded integer
 * reader, so the gallery and the thumbnail builder get the same clamped numbers.
 */
#include "pages/GalleryGeometry.h"

#include "runtime/Config.h"

namespace {

// One geometry key: its leading number after an optional "+", bounded by max.
int GeometryValue(Config* settings, const char* key, int fallback, int max) {
  char value[1024] = {};
  if (!settings || settings->FindFirst_A(key, value, sizeof value) != CFG_OK) return fallback;
  std::string_view text = value;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const int number = LeadingNumber(text, max);
  // A reading of 0 keeps the fallback, so "-5", "abc" or "0" all leave the default.
  return number > 0 ? number : fallback;
}

}  // namespace

int LeadingNumber(std::string_view text, int max) {
  long long number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    // The bound is tested after each digit, so the number never wraps: with max 100, "2147483647"
    // stops at 214 and answers 100.
    if (number >= max) return max;
  }
  return static_cast<int>(number);
}

GalleryGeometry ReadGalleryGeometry(Config* settings) {
  GalleryGeometry g;
  g.width = GeometryValue(settings, "ThumbnailWidth", g.width, kMaxThumbnailSide);
  g.height = GeometryValue(settings, "ThumbnailHeight", g.height, kMaxThumbnailSide);
  g.rows = GeometryValue(settings, "ThumbnailRows", g.rows, kMaxGalleryRows);
  g.columns = GeometryValue(settings, "ThumbnailColumns", g.columns, kMaxGalleryColumns);
  return g;
}
