#pragma once
// The texts of a playlist answer, made from plain strings: the ASX frame, one entry per chosen
// media file, where the entries point, and the page that says nothing was chosen.
#include <string>

// The playlist text holds at most this many characters (its field has 32,768 bytes).
inline constexpr int kPlayListLimit = 32767;
// Longest entry (its buffer has 1,024 bytes); a longer one is left out of the playlist.
inline constexpr int kPlayListEntryLimit = 1023;

// The frame; the playlist text adds a line feed after each piece it takes.
inline constexpr const char* kAsxOpening = "<ASX version = \"3.0\">\n";
inline constexpr const char* kAsxClosing = "</ASX>\n\n";

// The whole HTML page sent, with status 200, when the arguments name no media file.
extern const char kNoSelectionPage[];

// Where the references of a playlist point.
struct PlayListTarget {
  std::string host;           // the request's Host header as sent; empty when none
  std::string streamAddress;  // the server's stream address setting; empty when none
  unsigned port = 0;          // the listen port, used with the stream address
  bool secure = false;        // asked over TLS: the references name https (and port is the TLS one)
};

// The Host header's value in the header text of a request: after the first "Host:" (exact case,
// anywhere), blanks and tabs skipped, up to the first CR or LF. Empty when there is none.
std::string FindPlayListHost(const char* headers);

// One entry for the decoded value: an absolute URL (http, or https when secure) on the client's
// Host, else on the stream address and port, else the value alone. The host and the value are escaped for the markup
// ("&" as "&amp;" and so on), so a value holding "&" or a quote stays one reference.
std::string FormatPlayListEntry(const PlayListTarget& target, const char* value);
