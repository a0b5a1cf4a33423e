/*
 * Loads the whole index file into memory and splits it at line feeds. ParseRecord checks one
 * line's layout and fills an IndexRecord, ParseSearchIndex walks the lines and counts the rejects,
 * and ReadSearchIndex supplies the bytes.
 */
#include "search/SearchIndex.h"

#include "platform/TextFile.h"

namespace {

// One line without its line feed: kind, "-", normalized name, zero, name, zero, holder.
bool ParseRecord(std::string_view line, IndexRecord& record) {
  // The kind byte and the dash, "F-" or "M-"; a shorter or different start is not a record.
  if (line.size() < 2 || (line[0] != 'F' && line[0] != 'M') || line[1] != '-') return false;
  const std::size_t first = line.find('\0', 2);
  if (first == std::string_view::npos) return false;
  const std::size_t second = line.find('\0', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view holder = line.substr(second + 1);
  // A third zero byte means more fields than a record has, so the line is rejected rather than cut
  // short.
  if (holder.find('\0') != std::string_view::npos) return false;
  record.folder = line[0] == 'F';
  record.normalizedName = line.substr(2, first - 2);
  record.name = line.substr(first + 1, second - first - 1);
  record.holder = holder;
  return true;
}

}  // namespace

std::vector<IndexRecord> ParseSearchIndex(std::string_view bytes, int* malformed) {
  std::vector<IndexRecord> records;
  int bad = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\n', at);
    // Only bytes after the last line feed get here; an index that ends in a line feed never does.
    if (end == std::string_view::npos) {
      ++bad;  // the record was cut off before its line feed
      break;
    }
    IndexRecord record;
    if (ParseRecord(bytes.substr(at, end - at), record)) {
      records.push_back(std::move(record));
    } else {
      ++bad;
    }
    at = end + 1;
  }
  if (malformed) *malformed = bad;
  return records;
}

int ReadSearchIndex(const char* fileName, std::vector<IndexRecord>& records, int* malformed) {
  records.clear();
  if (malformed) *malformed = 0;
  if (!fileName) return 1;
  platform::TextFile file;
  if (!file.Open(fileName, "rb")) return 1;
  std::string bytes;
  char buffer[65536];
  // Reading ends at the first Read that gives no bytes.
  for (std::size_t n; (n = file.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  records = ParseSearchIndex(bytes, malformed);
  return 0;
}
