#pragma once
// The keyless scrambling of user-file values and their base64 text form. Scrambling only hides the
// values from a casual look at the file; it is no protection against anyone who can read it.
//
// Scrambled layout (little-endian): 4 bytes the plain length L, then one 32-bit word per block of
// four plain bytes (the last block filled with zero bytes).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Scrambles length bytes of input (0: the text length modulo 65,536, plus one for its terminator)
// into output, which holds 4 + 4 * ceil(L / 4) bytes. Answers the number of bytes written.
int ScrambleValue(const unsigned char* input, unsigned char* output, int length);
// Unscrambles count bytes: writes 4 * floor((count - 4) / 4) plain bytes to output and answers the
// length L recorded in the header (0 when count < 4). L comes from the data and is not checked.
int UnscrambleValue(const unsigned char* input, int count, unsigned char* output);

// Longest plain value the file keeps: its encoded form must fit a 1,024-byte buffer.
constexpr int kMaxPlainValue = 763;

// The text written between the quotes of an entry: base64 (no padding) of the scrambled value.
// None when the plain value is longer than kMaxPlainValue.
std::optional<std::string> EncodeUserValue(std::string_view plain);
// The plain bytes of an entry's text: base64-decoded, unscrambled and cut to the recorded length
// (never beyond the bytes that were decoded). None when the text does not decode.
std::optional<std::string> DecodeUserValue(std::string_view encoded);
