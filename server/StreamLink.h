#pragma once
// Signed stream paths: how a playlist entry names its file so that a media player opens it
// without the password. Players send a playlist's credentials for the playlist only, never for
// its entries, so with authentication on each entry carries its own proof instead:
//
//     /ST/<user>.<expiry>.<mac>/Media/Music/Night%20Drive/01.mp3
//
// <mac> is HMAC-SHA-256, in lower-case hex, under the server's own secret, over the user, the
// expiry (seconds since 1970, UTC) and the file's path as the document road will open it (the
// URL path decoded as that road decodes it). Every character of the token is a letter, a digit
// or a dot, so it survives URL decoding and the path rules untouched; user names hold only
// letters and digits. The token proves who asked for which file until when; it holds no password.
//
// No I/O here: the caller passes the secret and the time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kStreamLinkPrefix = "/ST/";

// The URL path of a playlist entry for `path` (the chosen value decoded once, as a plain entry
// names it: a URL path, or a file's name with its blanks; beginning with "/"): the signed prefix,
// then the path with what a URL or the playlist's XML cannot carry percent-encoded ("%" stays an
// escape, as it is for the plain entry, which the document road decodes alike).
std::string SignedStreamPath(std::string_view secret, std::string_view user, std::string_view path,
                             std::int64_t expiry);

struct StreamLinkGrant {
  std::string user;  // whom the link was made for
  std::string path;  // the URL path after the token, as received ("/Media/...")
};

// What a request URL grants: none unless it is a signed stream path whose token is valid for
// exactly its path, made under this secret, not expired at `now`, and whose path names neither a
// query nor a CGI program.
std::optional<StreamLinkGrant> CheckStreamPath(std::string_view secret, std::string_view url,
                                               std::int64_t now);
