#pragma once
// The user file as text on disk: reading it in the pieces that its checksum and the settings reader
// see, the checksum, the signature record, and the replacement of the whole file by a signed
// temporary file. No store state here: every function takes the file's path (internal notation).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file read as text (CR LF read as LF) in pieces of at most 1,023 characters, each ending
// after its line feed where one is; none when the file cannot be opened.
std::optional<std::vector<std::string>> ReadUserFilePieces(std::string_view path);

// Sum over every piece not beginning with "__SIGNATURE": each byte b adds b + 1, each piece 1 more.
std::uint64_t ChecksumOfPieces(const std::vector<std::string>& pieces);

// Keys compare without regard to case (ASCII).
bool SameKey(std::string_view a, std::string_view b);
// A line's key: the text after leading white space up to the first white space or "=".
std::string_view LineKey(std::string_view line);
// A line's value as the settings reader gives it: after the first "=", between the first two double
// quotes (or to the end without a closing quote), else the rest of the line; none without "=".
std::optional<std::string_view> LineValue(std::string_view line);
// "%s\t\t= \"%s\"\n"
std::string EntryLine(std::string_view key, std::string_view encodedValue);

constexpr std::size_t kSignatureSize = 40;
constexpr const char* kSignatureKey = "__SIGNATURE";
constexpr const char* kAuthKey = "__auth";

// Ten little-endian words: "SIG\0", 1, creation time, modification time, 0xFFFFFFFF, 0, checksum.
void BuildSignatureRecord(std::int64_t creationTime, std::int64_t modificationTime,
                          std::uint64_t checksum, unsigned char record[kSignatureSize]);
std::uint64_t SignatureChecksum(const unsigned char record[kSignatureSize]);
// The record held by the first "__SIGNATURE" line of the pieces; none when absent or unreadable.
std::optional<std::string> SignatureOfPieces(const std::vector<std::string>& pieces);

// Creation time of the file (its birth time where known, else its write time); none when missing.
std::optional<std::int64_t> UserFileCreationTime(std::string_view path);

// The lock file beside the user file ("user.conf.lock"), held by every change between processes.
std::string UserFileLock(std::string_view path);

// The mode of the user file, its temporary files and its lock file: its owner's only. The scrambling
// of the passwords has no key, so the file's mode is what keeps them from other local users.
constexpr unsigned kUserFileMode = 0600;

// Replaces the user file by the pieces without their signature lines, followed by one signature
// line: `record` when given, else a fresh record over the written text (creationTime 0: the old
// file's, or the new file's when there was none). The text goes to a temporary file of this
// writer's own (mode 0600), flushed and renamed over the user file (platform/ReplaceFile.h), so the
// file is at every moment either the old or the new one.
// 0; 1004 the temporary file cannot be written (it is removed); 1006 the rename failed.
int ReplaceUserFile(std::string_view path, const std::vector<std::string>& pieces,
                    const unsigned char* record, std::int64_t creationTime);
