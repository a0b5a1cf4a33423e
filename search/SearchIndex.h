#pragma once
// The search index "Mervane.Idx" that the administration program writes into the CGI home: one
// record per folder ("F") or file ("M") of the library, each the kind, "-", the normalized name,
// a zero byte, the name as stored, a zero byte, the holding folder relative to the document folder
// (\Media\Music) and a line feed. No header, no trailer, binary.
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kSearchIndexFile = "Mervane.Idx";

struct IndexRecord {
  bool folder = false;         // "F"; a file is "M"
  std::string normalizedName;  // white-space runs written as one blank
  std::string name;            // exactly as the file system gives it
  std::string holder;          // the folder holding the entry, such as \Media\Music
};

// Takes the records apart. A line that is not a whole record (wrong kind, missing separator or
// terminators, a last record cut off by an interrupted build) is skipped and counted in
// *malformed when given. Does no I/O.
std::vector<IndexRecord> ParseSearchIndex(std::string_view bytes, int* malformed);

// Reads and parses the index file (a path in internal notation). 0 read; 1 the file does not
// exist or cannot be read.
int ReadSearchIndex(const char* fileName, std::vector<IndexRecord>& records, int* malformed);
