/*
 * Finds the orientation tag in a JPEG APP1 segment. It checks the "Exif\0\0" header and reads the
 * TIFF byte-order mark, then walks the entries of the first directory through TiffReader, which
 * checks every read against the end of the segment. Any failed read or unexpected value gives 1,
 * upright.
 */
#include "runtime/thumbnail/ExifOrientation.h"

#include <cstring>

namespace thumbnail {

namespace {

// Reads TIFF integers in the block's byte order, refusing anything past its end.
class TiffReader {
 public:
  TiffReader(const std::uint8_t* data, std::size_t length, bool bigEndian)
      : data_(data), length_(length), bigEndian_(bigEndian) {}

  bool U16(std::size_t offset, unsigned& value) const {
    // Written as length_ - offset rather than offset + 2 so that a huge offset cannot wrap around;
    // offset equal to length_ passes the first test and fails the second.
    if (offset > length_ || length_ - offset < 2) return false;
    const std::uint8_t* p = data_ + offset;
    value = bigEndian_ ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
    return true;
  }
  bool U32(std::size_t offset, std::uint32_t& value) const {
    if (offset > length_ || length_ - offset < 4) return false;
    const std::uint8_t* p = data_ + offset;
    // The top byte is cast first so that the shift by 24 happens in unsigned arithmetic; the lower
    // bytes fit in int.
    value = bigEndian_ ? (std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3])
                       : (std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]);
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t length_;
  bool bigEndian_;
};

constexpr unsigned kOrientationTag = 0x0112;
constexpr unsigned kTypeShort = 3;

}  // namespace

int ExifOrientation(const std::uint8_t* segment, std::size_t length) {
  static const char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  // Needs the six header bytes plus the eight-byte TIFF header: byte order, the number 42 and the
  // offset of the first directory.
  if (!segment || length < sizeof kExifHeader + 8) return 1;
  if (std::memcmp(segment, kExifHeader, sizeof kExifHeader) != 0) return 1;
  const std::uint8_t* tiff = segment + sizeof kExifHeader;
  const std::size_t tiffLength = length - sizeof kExifHeader;
  bool bigEndian;
  if (tiff[0] == 'M' && tiff[1] == 'M') bigEndian = true;
  else if (tiff[0] == 'I' && tiff[1] == 'I') bigEndian = false;
  else return 1;
  const TiffReader reader(tiff, tiffLength, bigEndian);
  unsigned magic = 0, count = 0;
  std::uint32_t ifd = 0;
  // The directory offset counts from the start of the TIFF data, not from the start of the
  // segment.
  if (!reader.U16(2, magic) || magic != 42 || !reader.U32(4, ifd)) return 1;
  if (!reader.U16(ifd, count)) return 1;
  // Only the first directory describes the main picture.
  for (unsigned i = 0; i < count; ++i) {
    // Each entry is 12 bytes after the 2-byte count: tag, type, a 4-byte count, then 4 value
    // bytes, where a SHORT sits in the first two. For example, entry 3 of a directory at offset 8
    // starts at 8 + 2 + 36 = 46.
    const std::size_t entry = std::size_t(ifd) + 2 + std::size_t(i) * 12;
    unsigned tag = 0, type = 0, value = 0;
    if (!reader.U16(entry, tag) || !reader.U16(entry + 2, type)) return 1;
    if (tag != kOrientationTag) continue;
    if (type != kTypeShort || !reader.U16(entry + 8, value)) return 1;
    // A tag value outside 1 to 8 is treated as upright.
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

}  // namespace thumbnail
