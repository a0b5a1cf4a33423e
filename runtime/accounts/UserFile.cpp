// The user file on disk. Every write goes to the temporary file first and reaches the user file's
// name only by one rename, after the text and its signature are complete.
#include "runtime/accounts/UserFile.h"

#include <cctype>
#include <cstring>

#include "platform/DirSearch.h"
#include "platform/FileSystem.h"
#include "platform/ReplaceFile.h"
#include "platform/TextFile.h"
#include "runtime/accounts/UserScramble.h"

namespace {

constexpr int kPieceSize = 1024;  // a piece holds at most 1,023 characters

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Stores a 32-bit value little-endian in the four bytes of word: 0x01020304 in word 1 fills bytes
// 4 to 7 with 04 03 02 01.
void PutWord(unsigned char* record, int word, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) record[word * 4 + i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t GetWord(const unsigned char* record, int word) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | record[word * 4 + i];
  return v;
}

bool WriteAll(platform::TextFile& file, std::string_view text) {
  return file.Write(text) == text.size();
}

}  // namespace

// None only when the file cannot be opened; an empty file gives an empty list.
std::optional<std::vector<std::string>> ReadUserFilePieces(std::string_view path) {
  platform::TextFile file;
  if (!file.Open(path, "r")) return std::nullopt;
  std::vector<std::string> pieces;
  char buffer[kPieceSize];
  while (file.ReadLine(buffer, sizeof buffer)) pieces.emplace_back(buffer);
  return pieces;
}

std::uint64_t ChecksumOfPieces(const std::vector<std::string>& pieces) {
  std::uint64_t sum = 0;
  for (const std::string& piece : pieces) {
    // Pieces that begin with the signature key, in that exact case, are left out, so the signature
    // does not count itself.
    if (piece.compare(0, std::strlen(kSignatureKey), kSignatureKey) == 0) continue;
    // Each byte adds its value plus one, and each piece adds one more: "ab" with a newline adds 98
    // + 99 + 11 + 1 = 209, so even an empty piece counts.
    for (unsigned char b : piece) sum += std::uint64_t(b) + 1;
    sum += 1;
  }
  return sum;
}

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y && std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

std::string_view LineKey(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsWhite(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !IsWhite(line[end]) && line[end] != '=') ++end;
  return line.substr(start, end - start);
}

std::optional<std::string_view> LineValue(std::string_view line) {
  // Only the first line counts. The value is what follows the first '='; when it holds a quote,
  // the value is the text between the first quote and the next one, or to the end when none closes
  // it.
  line = line.substr(0, line.find_first_of("\r\n"));
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view value = line.substr(equals + 1);
  std::size_t open = value.find('"');
  if (open == std::string_view::npos) return value;
  value = value.substr(open + 1);
  return value.substr(0, value.find('"'));
}

std::string EntryLine(std::string_view key, std::string_view encodedValue) {
  std::string line;
  line.reserve(key.size() + encodedValue.size() + 8);
  // Written as the key, two tabs, "= ", the value in quotes and a newline, the form that LineKey
  // and LineValue read back.
  line.append(key).append("\t\t= \"").append(encodedValue).append("\"\n");
  return line;
}

void BuildSignatureRecord(std::int64_t creationTime, std::int64_t modificationTime,
                          std::uint64_t checksum, unsigned char record[kSignatureSize]) {
  // Zeroed first, so bytes not written stay 0. Word 0 holds "SIG" with its terminator, word 1 the
  // number 1, words 2 to 5 the two times with the low word first, word 6 all ones, word 7 zero,
  // and words 8 and 9 the checksum.
  std::memset(record, 0, kSignatureSize);
  std::memcpy(record, "SIG", 4);
  PutWord(record, 1, 1);
  PutWord(record, 2, static_cast<std::uint32_t>(std::uint64_t(creationTime)));
  PutWord(record, 3, static_cast<std::uint32_t>(std::uint64_t(creationTime) >> 32));
  PutWord(record, 4, static_cast<std::uint32_t>(std::uint64_t(modificationTime)));
  PutWord(record, 5, static_cast<std::uint32_t>(std::uint64_t(modificationTime) >> 32));
  PutWord(record, 6, 0xFFFFFFFFu);
  PutWord(record, 7, 0);
  PutWord(record, 8, static_cast<std::uint32_t>(checksum));
  PutWord(record, 9, static_cast<std::uint32_t>(checksum >> 32));
}

std::uint64_t SignatureChecksum(const unsigned char record[kSignatureSize]) {
  return std::uint64_t(GetWord(record, 8)) | std::uint64_t(GetWord(record, 9)) << 32;
}

std::optional<std::string> SignatureOfPieces(const std::vector<std::string>& pieces) {
  for (const std::string& piece : pieces) {
    // Only the first signature line is looked at; if it is unusable, the answer is none even when
    // a later line would do.
    if (!SameKey(LineKey(piece), kSignatureKey)) continue;
    std::optional<std::string_view> value = LineValue(piece);
    if (!value || value->empty()) return std::nullopt;
    std::optional<std::string> record = DecodeUserValue(*value);
    if (!record || record->size() < kSignatureSize) return std::nullopt;
    return record->substr(0, kSignatureSize);
  }
  return std::nullopt;
}

std::optional<std::int64_t> UserFileCreationTime(std::string_view path) {
  // The first entry that is not a folder gives the time; none when the listing holds no such
  // entry.
  std::vector<platform::DirEntry> entries = platform::ListFolder(path);
  for (const platform::DirEntry& entry : entries) {
    if (!(entry.attributes & platform::kAttrDirectory)) return entry.creationTime;
  }
  return std::nullopt;
}

std::string UserFileLock(std::string_view path) { return std::string(path) + ".lock"; }

int ReplaceUserFile(std::string_view path, const std::vector<std::string>& pieces,
                    const unsigned char* record, std::int64_t creationTime) {
  // A zero creation time takes the current file's, so a rewrite does not change it.
  if (creationTime == 0) creationTime = UserFileCreationTime(path).value_or(0);
  platform::ReplacementFile replacement(path, kUserFileMode);
  const std::string& temporary = replacement.Path();
  // The temporary file goes with the replacement object on every early return.
  auto fail = [] { return 1004; };
  if (!replacement.Ready()) return fail();

  platform::TextFile file;
  if (!file.Open(temporary, "w")) return fail();
  bool lineOpen = false;  // the last piece written did not end its line
  for (const std::string& piece : pieces) {
    // Old signature lines are dropped; the new one is appended once the text is complete.
    if (SameKey(LineKey(piece), kSignatureKey)) continue;
    if (!WriteAll(file, piece)) return fail();
    lineOpen = !piece.empty() && piece.back() != '\n';
  }
  // A last line without a newline is closed, so the signature line starts a line of its own.
  if (lineOpen && !WriteAll(file, "\n")) return fail();
  if (!file.Flush()) return fail();
  file.Close();

  unsigned char fresh[kSignatureSize];
  if (record == nullptr) {
    // The checksum is taken over the temporary file as read back, the same way ChangeUserFile
    // reads it before IsSigned, so any added newline is counted exactly.
    std::optional<std::vector<std::string>> written = ReadUserFilePieces(temporary);
    if (!written) return fail();
    if (creationTime == 0) creationTime = UserFileCreationTime(temporary).value_or(0);
    BuildSignatureRecord(creationTime, platform::FileWriteTime(temporary).value_or(0),
                         ChecksumOfPieces(*written), fresh);
    record = fresh;
  }
  std::optional<std::string> encoded =
      EncodeUserValue(std::string_view(reinterpret_cast<const char*>(record), kSignatureSize));
  if (!encoded || !file.Open(temporary, "a")) return fail();
  if (!WriteAll(file, EntryLine(kSignatureKey, *encoded)) || !file.Flush()) return fail();
  file.Close();

  // Only the commit puts the new text under the user file's name; 1004 is any earlier failure and
  // 1006 a failed commit.
  return replacement.Commit() ? 0 : 1006;
}
