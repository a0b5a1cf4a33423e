/*
 * Checks the value scrambler and its text wrapper. Every length from 1 to 700 must survive a
 * scramble and unscramble, with an output size of a 4-byte header plus the length rounded up to
 * whole 4-byte blocks. Two fixed values must encode to stored texts and decode back. Decoding is
 * also checked against a header whose recorded length is larger than the data that follows it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/TextHelpers.h"
#include "runtime/accounts/UserScramble.h"

namespace {

TEST(ScrambleValue, RoundTripsEveryLengthUpTo700) {
  for (int length = 1; length <= 700; ++length) {
    std::vector<unsigned char> plain(length);
    for (int i = 0; i < length; ++i) plain[i] = static_cast<unsigned char>(i * 37 + length);
    // One 4-byte slot past the expected size is filled with 0xEE, so a write beyond the end shows
    // up in the check below. For length 5 the expected size is 4 + 8 = 12.
    std::vector<unsigned char> scrambled(4 + (length + 3) / 4 * 4 + 4, 0xEE);
    int n = ScrambleValue(plain.data(), scrambled.data(), length);
    ASSERT_EQ(n, 4 + (length + 3) / 4 * 4) << length;
    EXPECT_EQ(scrambled[n], 0xEE) << "wrote past its size, length " << length;

    std::vector<unsigned char> back(n - 4);
    ASSERT_EQ(UnscrambleValue(scrambled.data(), n, back.data()), length);
    back.resize(length);
    EXPECT_EQ(back, plain) << length;
  }
}

TEST(ScrambleValue, LengthZeroTakesTheTextWithItsTerminator) {
  unsigned char out[16];
  // With length 0 the input is taken as text up to and including its terminator. "on,0" plus the
  // null is 5 bytes, rounded up to 8, plus the 4-byte header gives 12, and the first header byte
  // holds 5.
  EXPECT_EQ(ScrambleValue(reinterpret_cast<const unsigned char*>("on,0"), out, 0), 12);
  EXPECT_EQ(out[0], 5);
}

TEST(UserValue, KnownEncodings) {
  struct Case {
    std::string plain;
    const char* encoded;
  } cases[] = {
      {std::string("on,0", 5), "BQAAAEIHc6qICDKy"},
      {std::string("off,0", 6), "BgAAAF4ic6KICDKx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeUserValue(c.plain).value_or("?"), c.encoded);
    EXPECT_EQ(DecodeUserValue(c.encoded).value_or("?"), c.plain) << c.encoded;
  }
}

TEST(UserValue, DecodingNeverTrustsTheRecordedLength) {
  // A header claiming 4,000 bytes over one block gives back only what was there.
  std::vector<unsigned char> scrambled(8);
  ScrambleValue(reinterpret_cast<const unsigned char*>("abcd"), scrambled.data(), 4);
  // Byte 1 is the second byte of the recorded length, so 0x0F there raises the claim far beyond
  // the single block that follows.
  scrambled[1] = 0x0F;
  char encoded[16];
  Base64Encode(encoded, scrambled.data(), 8);
  std::optional<std::string> plain = DecodeUserValue(encoded);
  ASSERT_TRUE(plain.has_value());
  EXPECT_LE(plain->size(), 8u);
  // Empty text, a two-character text and a plain value one byte over kMaxPlainValue are all
  // refused with an empty optional.
  EXPECT_FALSE(DecodeUserValue("").has_value());
  EXPECT_FALSE(DecodeUserValue("QQ").has_value());
  EXPECT_FALSE(EncodeUserValue(std::string(kMaxPlainValue + 1, 'x')).has_value());
}

}  // namespace
