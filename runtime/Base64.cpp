// Base64 as the Basic authentication header and the user-account file use it: the standard
// alphabet, no padding written, and every group decoded to three bytes.
#include <array>
#include <cstring>

#include "runtime/LogFile.h"
#include "runtime/TextHelpers.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every character outside the alphabet, "=" and bytes above 127 included, decodes as 0.
// Built once, also when two threads decode first at the same time.
const std::array<unsigned char, 128>& DecodeTable() {
  static const std::array<unsigned char, 128> table = [] {
    std::array<unsigned char, 128> built{};
    for (unsigned char i = 0; i < 64; ++i) built[static_cast<unsigned char>(kAlphabet[i])] = i;
    return built;
  }();
  return table;
}

}  // namespace

int Base64Decode(char* output, const char* input) {
  try {
    if (output) output[0] = '\0';
    if (!output || !input) return 1;
    const auto& table = DecodeTable();
    // A whole "Basic <data>" header value may be passed.
    if (const char* blank = std::strchr(input, ' ')) input = blank + 1;
    int written = 0;
    while (*input) {
      unsigned long bits = 0;
      int characters = 0;
      for (; characters < 4 && *input; ++characters, ++input) {
        const unsigned char c = static_cast<unsigned char>(*input);
        bits = (bits << 6) | (c < 128 ? table[c] : 0);
      }
      bits <<= 6 * (4 - characters);
      output[written++] = static_cast<char>((bits >> 16) & 0xFF);
      output[written++] = static_cast<char>((bits >> 8) & 0xFF);
      output[written++] = static_cast<char>(bits & 0xFF);
    }
    output[written] = '\0';
    return written;
  } catch (...) {
    ReportCommonFault("Base64Decode");
    return -1;
  }
}

int Base64Encode(char* output, const unsigned char* input, int length) {
  try {
    if (!output || !input || length < 0) {
      ReportCommonFault("Base64Encode");
      return -1;
    }
    // Length 0 encodes the text with its terminating zero, so decoded values carry their own end.
    if (length == 0) length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(input))) + 1;
    char* out = output;
    int groups = 0;
    for (int i = 0; i < length; i += 3, ++groups) {
      const int count = length - i < 3 ? length - i : 3;
      unsigned long bits = static_cast<unsigned long>(input[i]) << 16;
      if (count > 1) bits |= static_cast<unsigned long>(input[i + 1]) << 8;
      if (count > 2) bits |= input[i + 2];
      for (int c = 0; c <= count; ++c) *out++ = kAlphabet[(bits >> (18 - 6 * c)) & 0x3F];
    }
    *out = '\0';
    return 4 * groups;
  } catch (...) {
    ReportCommonFault("Base64Encode");
    return -1;
  }
}
