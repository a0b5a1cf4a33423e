/*
 * Makes the source pictures the engine's tests read, and reads back the JPEGs the engine writes.
 * Most sources start from Quadrants, a bitmap of four bytes per pixel in blue, green, red, alpha
 * order, which the project's JpegEncoder turns into a JPEG. WriteJpegWithOrientation splices an
 * APP1 segment built by ExifSegment into that byte stream, WriteBottomUpTga writes the same pixels
 * as a raw TGA, and WriteMagick passes a gradient through Magick++. JpegSize and DecodeJpeg use
 * the project's JpegDecoder, and ColourAt with Near compare pixels within a tolerance.
 */
#include "tests/thumbnail/PictureFixtures.h"

#include <Magick++.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/Path.h"
#include "runtime/thumbnail/JpegDecoder.h"
#include "runtime/thumbnail/JpegEncoder.h"

namespace fixtures {

// Top left is yellow, top right red, bottom left cyan (green and blue), bottom right blue. With
// width 320 the green band is x below 80, and with height 240 the top half is y below 120.
thumbnail::Bitmap Quadrants(int width, int height) {
  thumbnail::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = bitmap.Row(y) + x * 4;
      const bool top = y < height / 2, left = x < width / 4;
      p[0] = top ? 0 : 255;                 // blue
      p[1] = left ? 255 : 0;                // green
      p[2] = top ? 255 : 0;                 // red
      p[3] = 255;
    }
  }
  return bitmap;
}

// Bytes 2, 1 and 0 of the pixel become red, green and blue. x and y are not checked against the
// bitmap's size, so callers keep them inside it.
std::uint32_t ColourAt(const thumbnail::Bitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.Row(y) + x * 4;
  return std::uint32_t(p[2]) << 16 | p[1] << 8 | p[0];
}

// Only the low three bytes are compared. 0xFE0000 is near 0xFF0000 at any tolerance of 1 or more;
// 0x040404 is near 0x0C0C0C only from 8 up.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > tolerance) return false;
  }
  return true;
}

// Throws when the encoder reports failure, so a fixture never goes on to write an empty file.
static std::vector<std::uint8_t> EncodeQuadrants(int width, int height) {
  std::vector<std::uint8_t> data;
  if (!thumbnail::JpegEncoder().Encode(Quadrants(width, height), data))
    throw std::runtime_error("encode");
  return data;
}

static void WriteBytes(const std::string& hostPath, const std::vector<std::uint8_t>& data) {
  std::ofstream(hostPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

void WriteJpeg(const std::string& hostPath, int width, int height) {
  WriteBytes(hostPath, EncodeQuadrants(width, height));
}

// The body is 32 bytes: 6 for "Exif\0\0", 8 for the byte-order mark, the 42 and the first
// directory's offset, 2 for the entry count, 12 for the one entry, and 4 for the zero
// next-directory offset.
std::string ExifSegment(int orientation, bool bigEndian) {
  auto u16 = [&](unsigned v) {
    // Big endian puts the high byte first, so 42 is written 00 2A under "MM" and 2A 00 under "II".
    return bigEndian ? std::string{char(v >> 8), char(v & 255)} : std::string{char(v & 255), char(v >> 8)};
  };
  auto u32 = [&](unsigned v) {
    return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16);
  };
  std::string s("Exif\0\0", 6);
  s += bigEndian ? "MM" : "II";
  s += u16(42) + u32(8);                           // first directory right after the header
  s += u16(1);                                     // one entry
  // Tag 0x0112 is Orientation, type 3 is a 16-bit SHORT and the count is 1. A SHORT fits in the
  // 4-byte value field, so its value is followed by two bytes of padding.
  s += u16(0x0112) + u16(3) + u32(1) + u16(unsigned(orientation)) + u16(0);
  s += u32(0);                                     // no next directory
  return s;
}

void WriteJpegWithOrientation(const std::string& hostPath, int width, int height,
                              int orientation) {
  std::vector<std::uint8_t> data = EncodeQuadrants(width, height);
  const std::string body = ExifSegment(orientation, true);
  // A JPEG segment length counts its own two bytes but not the marker: 32 + 2 = 34.
  const std::size_t length = body.size() + 2;
  std::vector<std::uint8_t> segment{0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length)};
  segment.insert(segment.end(), body.begin(), body.end());
  // Offset 2 skips the FF D8 start-of-image marker, which the APP1 segment has to follow.
  data.insert(data.begin() + 2, segment.begin(), segment.end());  // right after SOI
  WriteBytes(hostPath, data);
}

// Blue stays 128 while green follows y and red follows x; at x 320 of 640, red is 320 * 255 / 640
// = 127. Magick++ is initialised on every call. "GIF" is reduced to 256 colours, "GREYJPEG"
// becomes a grayscale JPEG, and any other string is passed on as the Magick format name.
void WriteMagick(const std::string& hostPath, const std::string& format, int width, int height) {
  // Built from our own pixels (a smooth gradient of many colours), so no pattern coder is needed.
  thumbnail::Bitmap gradient(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = gradient.Row(y) + x * 4;
      p[0] = 128;
      p[1] = std::uint8_t(y * 255 / height);
      p[2] = std::uint8_t(x * 255 / width);
      p[3] = 255;
    }
  }
  Magick::InitializeMagick(nullptr);
  Magick::Image image;
  // "BGRA" with CharPixel matches the bitmap's byte order, one byte per channel.
  image.read(std::size_t(width), std::size_t(height), "BGRA", Magick::CharPixel, gradient.Data());
  if (format == "GIF") {
    image.quantizeColors(256);
    image.quantize();
    image.magick("GIF");
  } else if (format == "GREYJPEG") {
    image.type(Magick::GrayscaleType);
    image.magick("JPEG");
  } else {
    image.magick(format);
  }
  image.write(hostPath);
}

// Width and height take two bytes each, so they must stay below 65536. Rows go in from height - 1
// down to 0, making the file's first row the picture's bottom. Each pixel keeps its first three
// bytes (blue, green, red, the order TGA stores) and drops alpha.
void WriteBottomUpTga(const std::string& hostPath, int width, int height) {
  const thumbnail::Bitmap picture = Quadrants(width, height);
  std::string bytes(18, '\0');
  bytes[2] = 2;  // uncompressed true colour
  bytes[12] = char(width & 255);
  bytes[13] = char(width >> 8);
  bytes[14] = char(height & 255);
  bytes[15] = char(height >> 8);
  bytes[16] = 24;
  bytes[17] = 0;  // origin bottom left
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) bytes.append(reinterpret_cast<const char*>(picture.Row(y) + x * 4), 3);
  }
  std::ofstream(hostPath, std::ios::binary) << bytes;
}

std::pair<int, int> JpegSize(const std::string& hostPath) {
  thumbnail::JpegDecoder decoder;
  // Returning {0, 0} tells a test that the output is missing or is not a JPEG.
  if (!decoder.ReadHeader(platform::InternalPath(hostPath).c_str())) return {0, 0};
  return {decoder.Width(), decoder.Height()};
}

thumbnail::Bitmap DecodeJpeg(const std::string& hostPath) {
  thumbnail::JpegDecoder decoder;
  thumbnail::Bitmap bitmap;
  // Decodes at the header's own width and height. Any failure throws with the path, so a test
  // never gets an empty bitmap.
  if (!decoder.ReadHeader(platform::InternalPath(hostPath).c_str()) ||
      !decoder.Decode(decoder.Width(), decoder.Height(), bitmap))
    throw std::runtime_error("decode " + hostPath);
  return bitmap;
}

}  // namespace fixtures
