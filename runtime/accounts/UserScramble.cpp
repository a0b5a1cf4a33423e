// Block scrambling of user-file values: per block, two bits flipped by position, fixed byte masks,
// a byte shuffle with two bytes bit-reversed, and a rotation by the block number.
#include "runtime/accounts/UserScramble.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/TextHelpers.h"

namespace {

// Reverses the bit order in three swaps: nibbles, then bit pairs, then single bits. For example,
// 0x01 becomes 0x80 and 0xF0 becomes 0x0F.
std::uint8_t ReverseBits(std::uint8_t b) {
  b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  b = static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
  return b;
}

// The zero case is returned directly because shifting a 32-bit value by 32 is undefined in C++.
std::uint32_t RotateRight(std::uint32_t v, unsigned n) {
  n %= 32;
  return n == 0 ? v : (v >> n) | (v << (32 - n));
}

std::uint32_t RotateLeft(std::uint32_t v, unsigned n) {
  n %= 32;
  return n == 0 ? v : (v << n) | (v >> (32 - n));
}

// Bytes are read and written little-endian by hand, so the scrambled layout is the same on every
// host byte order.
std::uint32_t ReadLE(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

void WriteLE(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

// Bits a and 31 - a always differ, because 31 is odd, so exactly two bits flip. For example, block
// 3 gives 0x10000008, and block 35 gives the same mask.
std::uint32_t PositionBits(std::uint32_t block) {
  unsigned a = block % 32;
  return (std::uint32_t(1) << a) ^ (std::uint32_t(1) << (31 - a));
}

std::uint32_t Bytes(std::uint8_t lowest, std::uint8_t second, std::uint8_t third, std::uint8_t highest) {
  return std::uint32_t(lowest) | std::uint32_t(second) << 8 | std::uint32_t(third) << 16 |
         std::uint32_t(highest) << 24;
}

// Even and odd blocks use mirrored masks and shuffles. The rotation by block + 1 makes equal plain
// words in different blocks scramble differently.
std::uint32_t ScrambleBlock(std::uint32_t w, std::uint32_t block) {
  w ^= PositionBits(block);
  std::uint8_t c0 = w & 0xFF, c1 = (w >> 8) & 0xFF, c2 = (w >> 16) & 0xFF, c3 = w >> 24;
  std::uint32_t v;
  if (block % 2 == 0) {
    c0 ^= 0x88, c1 ^= 0x44, c2 ^= 0x22, c3 ^= 0x11;
    v = Bytes(ReverseBits(c3), c2, c0, ReverseBits(c1));
  } else {
    c0 ^= 0x11, c1 ^= 0x22, c2 ^= 0x44, c3 ^= 0x88;
    v = Bytes(c1, ReverseBits(c2), c3, ReverseBits(c0));
  }
  return RotateRight(v, block + 1);
}

// Undoes ScrambleBlock's steps in reverse order: it rotates first and removes the position bits
// last. Each byte goes back to its slot, is reversed again where it was reversed, and then loses
// its mask.
std::uint32_t UnscrambleBlock(std::uint32_t v, std::uint32_t block) {
  v = RotateLeft(v, block + 1);
  std::uint8_t b0 = v & 0xFF, b1 = (v >> 8) & 0xFF, b2 = (v >> 16) & 0xFF, b3 = v >> 24;
  std::uint32_t w;
  if (block % 2 == 0) {
    w = Bytes(b2 ^ 0x88, ReverseBits(b3) ^ 0x44, b1 ^ 0x22, ReverseBits(b0) ^ 0x11);
  } else {
    w = Bytes(ReverseBits(b3) ^ 0x11, b0 ^ 0x22, ReverseBits(b1) ^ 0x44, b2 ^ 0x88);
  }
  return w ^ PositionBits(block);
}

}  // namespace

int ScrambleValue(const unsigned char* input, unsigned char* output, int length) {
  if (input == nullptr || output == nullptr || length < 0) return 0;
  // With length 0 the terminator is counted, so the text "ab" records L = 3.
  std::uint32_t plainLength =
      length == 0 ? std::uint32_t(std::strlen(reinterpret_cast<const char*>(input)) % 65536) + 1
                  : std::uint32_t(length);
  WriteLE(output, plainLength);
  std::uint32_t blocks = (plainLength + 3) / 4;
  for (std::uint32_t i = 0; i < blocks; ++i) {
    unsigned char piece[4] = {0, 0, 0, 0};
    // Only the last block can take fewer than four bytes, and the rest of that block stays zero.
    // For example, L = 5 gives two blocks, the second taking 1 byte, for 12 output bytes.
    std::uint32_t take = plainLength - i * 4 < 4 ? plainLength - i * 4 : 4;
    std::memcpy(piece, input + i * 4, take);
    WriteLE(output + 4 + i * 4, ScrambleBlock(ReadLE(piece), i));
  }
  return static_cast<int>(4 + blocks * 4);
}

int UnscrambleValue(const unsigned char* input, int count, unsigned char* output) {
  if (input == nullptr || output == nullptr || count < 4) return 0;
  // Bytes left over after whole words are ignored. The header length is returned as stored, so
  // callers must clamp it.
  int words = (count - 4) / 4;
  for (int i = 0; i < words; ++i) {
    WriteLE(output + i * 4, UnscrambleBlock(ReadLE(input + 4 + i * 4), std::uint32_t(i)));
  }
  return static_cast<int>(ReadLE(input));
}

std::optional<std::string> EncodeUserValue(std::string_view plain) {
  if (plain.empty() || plain.size() > std::size_t(kMaxPlainValue)) return std::nullopt;
  std::vector<unsigned char> scrambled(4 + (plain.size() + 3) / 4 * 4);
  int n = ScrambleValue(reinterpret_cast<const unsigned char*>(plain.data()), scrambled.data(),
                        static_cast<int>(plain.size()));
  std::vector<char> encoded(std::size_t(n) / 3 * 4 + 8);
  if (Base64Encode(encoded.data(), scrambled.data(), n) < 0) return std::nullopt;
  return std::string(encoded.data());
}

std::optional<std::string> DecodeUserValue(std::string_view encoded) {
  // A blank would make the decoder start after it; an entry's value never holds one.
  if (encoded.find(' ') != std::string_view::npos) return std::nullopt;
  // The input is copied so the decoder gets a NUL-terminated text.
  std::string input(encoded);
  std::vector<char> decoded(input.size() / 4 * 3 + 8);
  int n = Base64Decode(decoded.data(), input.c_str());
  // A result larger than the buffer is rejected before any unscrambling.
  if (n < 4 || n > static_cast<int>(decoded.size())) return std::nullopt;
  std::vector<unsigned char> plain(std::size_t(n - 4) / 4 * 4 + 4);
  int recorded = UnscrambleValue(reinterpret_cast<const unsigned char*>(decoded.data()), n, plain.data());
  std::size_t written = std::size_t(n - 4) / 4 * 4;
  // Cutting to both limits keeps a forged header from reaching past the decoded words. For
  // example, "ab" decodes to 8 bytes, 4 words' worth are written, and 2 are kept.
  std::size_t keep = recorded < 0 ? 0 : std::min<std::size_t>(std::size_t(recorded), written);
  return std::string(reinterpret_cast<const char*>(plain.data()), keep);
}
