// The range arithmetic of document replies: every form of a single range, the edges of the
// document, numbers past 64 bits, white space, and what falls back to the whole document.
#include "server/ByteRange.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Kind = ByteRangeAnswer::Kind;
constexpr std::uint64_t kFiveGiB = 5ull << 30;

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::kWhole: return "whole";
    case Kind::kPart: return "part";
    case Kind::kUnsatisfiable: return "unsatisfiable";
  }
  return "?";
}

}  // namespace

TEST(ParseByteRange, AnswersEachForm) {
  struct Case {
    std::string range;
    std::uint64_t total;
    Kind kind;
    std::uint64_t first = 0, last = 0;
  };
  const Case cases[] = {
      // first-last, first-, -suffix
      {"bytes=0-9", 100, Kind::kPart, 0, 9},
      {"bytes=1000-1999", 49000000, Kind::kPart, 1000, 1999},
      {"bytes=10-", 100, Kind::kPart, 10, 99},
      {"bytes=0-", 100, Kind::kPart, 0, 99},
      {"bytes=-10", 100, Kind::kPart, 90, 99},
      {"BYTES=5-5", 100, Kind::kPart, 5, 5},
      // the last byte, and ends past the end cut to it
      {"bytes=99-99", 100, Kind::kPart, 99, 99},
      {"bytes=99-", 100, Kind::kPart, 99, 99},
      {"bytes=50-500", 100, Kind::kPart, 50, 99},
      {"bytes=-1", 100, Kind::kPart, 99, 99},
      {"bytes=-100", 100, Kind::kPart, 0, 99},
      {"bytes=-1000", 100, Kind::kPart, 0, 99},
      // starts at or past the end, a zero suffix, an empty document
      {"bytes=100-", 100, Kind::kUnsatisfiable},
      {"bytes=100-200", 100, Kind::kUnsatisfiable},
      {"bytes=-0", 100, Kind::kUnsatisfiable},
      {"bytes=0-", 0, Kind::kUnsatisfiable},
      {"bytes=0-0", 0, Kind::kUnsatisfiable},
      {"bytes=-5", 0, Kind::kUnsatisfiable},
      // past 4 GiB, and numbers past 64 bits
      {"bytes=4294967296-4294967305", kFiveGiB, Kind::kPart, 4294967296ull, 4294967305ull},
      {"bytes=-1", kFiveGiB, Kind::kPart, kFiveGiB - 1, kFiveGiB - 1},
      {"bytes=18446744073709551615-", kFiveGiB, Kind::kUnsatisfiable},
      {"bytes=99999999999999999999999-", kFiveGiB, Kind::kUnsatisfiable},
      {"bytes=0-99999999999999999999999", 100, Kind::kPart, 0, 99},
      {"bytes=-99999999999999999999999", 100, Kind::kPart, 0, 99},
      // white space around the range and the value
      {"  bytes=0-9  ", 100, Kind::kPart, 0, 9},
      {"bytes= 0-9\t", 100, Kind::kPart, 0, 9},
      // several ranges and everything that does not parse: the whole document
      {"", 100, Kind::kWhole},
      {"bytes=0-9,20-29", 100, Kind::kWhole},
      {"bytes=0-9, 20-29", 100, Kind::kWhole},
      {"bytes=0-9,", 100, Kind::kWhole},
      {"bytes=0 - 9", 100, Kind::kWhole},
      {"bytes =0-9", 100, Kind::kWhole},
      {"bytes=9-0", 100, Kind::kWhole},
      {"bytes=200-100", 100, Kind::kWhole},
      {"bytes=-", 100, Kind::kWhole},
      {"bytes=", 100, Kind::kWhole},
      {"bytes=a-b", 100, Kind::kWhole},
      {"bytes=+1-2", 100, Kind::kWhole},
      {"bytes=1", 100, Kind::kWhole},
      {"bytes=--1", 100, Kind::kWhole},
      {"items=0-9", 100, Kind::kWhole},
      {"0-9", 100, Kind::kWhole},
  };
  for (const Case& c : cases) {
    const ByteRangeAnswer answer = ParseByteRange(c.range, c.total);
    EXPECT_EQ(Name(answer.kind), std::string(Name(c.kind))) << '"' << c.range << "\" of " << c.total;
    if (c.kind == Kind::kPart && answer.kind == Kind::kPart) {
      EXPECT_EQ(answer.first, c.first) << c.range;
      EXPECT_EQ(answer.last, c.last) << c.range;
      EXPECT_EQ(answer.Length(), c.last - c.first + 1) << c.range;
    }
  }
}
