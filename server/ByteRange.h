#pragma once
// The byte range a document request asks for, worked out without any I/O: the Range header's
// value against the document's length. Only one range is served; anything this server does not
// serve as a part (several ranges, another unit, a header that does not parse) is answered with
// the whole document, which a client must accept.
#include <cstdint>
#include <string_view>

struct ByteRangeAnswer {
  enum class Kind {
    kWhole,          // 200 with the whole document
    kPart,           // 206 with bytes first..last (inclusive)
    kUnsatisfiable,  // 416: the range starts at or past the end
  };
  Kind kind = Kind::kWhole;
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::uint64_t Length() const { return last - first + 1; }
};

// `range` is the Range header's value (empty when the request has none), `total` the document's
// length. Numbers too large for 64 bits count as the largest one: a start that large lies past
// any end, an end or suffix that large reaches the document's end.
ByteRangeAnswer ParseByteRange(std::string_view range, std::uint64_t total);
