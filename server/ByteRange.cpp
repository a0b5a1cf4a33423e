// The Range header's one form this server serves as a part: "bytes=" and a single range
// (first-last, first-, or -suffix), with optional white space around the range.
#include "server/ByteRange.h"

#include <limits>

#include "platform/NoCase.h"

namespace {

constexpr std::string_view kUnit = "bytes=";
constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A run of decimal digits, saturating at the largest number; false for anything else (an empty
// text included).
bool ReadNumber(std::string_view digits, std::uint64_t& value) {
  if (digits.empty()) return false;
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
  }
  return true;
}

}  // namespace

ByteRangeAnswer ParseByteRange(std::string_view range, std::uint64_t total) {
  using Kind = ByteRangeAnswer::Kind;
  const ByteRangeAnswer whole;
  range = Trimmed(range);
  if (range.size() < kUnit.size() || !platform::EqualNoCase(range.substr(0, kUnit.size()), kUnit))
    return whole;
  const std::string_view rangeText = Trimmed(range.substr(kUnit.size()));
  // Several ranges (even one with empty list elements beside it) are served whole.
  if (rangeText.find(',') != std::string_view::npos) return whole;
  const std::size_t dash = rangeText.find('-');
  if (dash == std::string_view::npos) return whole;
  const std::string_view firstText = rangeText.substr(0, dash);
  const std::string_view lastText = rangeText.substr(dash + 1);

  ByteRangeAnswer answer;
  if (firstText.empty()) {
    // The last N bytes; a zero-length suffix, or any suffix of an empty document, selects nothing.
    std::uint64_t suffix = 0;
    if (!ReadNumber(lastText, suffix)) return whole;
    if (suffix == 0 || total == 0) return {Kind::kUnsatisfiable, 0, 0};
    answer.first = suffix >= total ? 0 : total - suffix;
    answer.last = total - 1;
  } else {
    if (!ReadNumber(firstText, answer.first)) return whole;
    answer.last = kLargest;
    if (!lastText.empty() && !ReadNumber(lastText, answer.last)) return whole;
    if (answer.last < answer.first) return whole;  // an invalid range: the header is ignored
    if (answer.first >= total) return {Kind::kUnsatisfiable, 0, 0};
    if (answer.last >= total) answer.last = total - 1;
  }
  answer.kind = Kind::kPart;
  return answer;
}
