#pragma once
// Pictures made on the spot for the engine's tests: photographs-like JPEGs from our own encoder,
// the other formats (palette GIF, grey JPEG, true-colour PNG) from Magick++, and a hand-made
// bottom-up TGA.
#include <cstdint>
#include <string>

#include "runtime/thumbnail/Bitmap.h"

namespace fixtures {

// A bitmap whose top half is red and bottom half blue, with a green left quarter, so that a
// turned or flipped result is told apart from an upright one.
thumbnail::Bitmap Quadrants(int width, int height);

// Colour of a pixel as 0xRRGGBB.
std::uint32_t ColourAt(const thumbnail::Bitmap& bitmap, int x, int y);
// True when two colours differ by at most tolerance in every channel (JPEG is lossy).
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 40);

// Writes Quadrants(width, height) as a JPEG with our encoder (host path).
void WriteJpeg(const std::string& hostPath, int width, int height);
// The same JPEG with an EXIF block carrying the orientation.
void WriteJpegWithOrientation(const std::string& hostPath, int width, int height, int orientation);
// An EXIF APP1 segment body ("Exif\0\0" + TIFF) holding only the orientation.
std::string ExifSegment(int orientation, bool bigEndian);

// Through Magick++: format "GIF" (256-colour palette), "GREYJPEG", "PNG24" (true colour).
void WriteMagick(const std::string& hostPath, const std::string& format, int width, int height);
// An uncompressed 24-bit TGA stored bottom row first, as most programs write it.
void WriteBottomUpTga(const std::string& hostPath, int width, int height);

// Width and height from a JPEG file's header (host path); {0, 0} when it is not one.
std::pair<int, int> JpegSize(const std::string& hostPath);
// Decodes a JPEG file (host path) at full size.
thumbnail::Bitmap DecodeJpeg(const std::string& hostPath);

}  // namespace fixtures
