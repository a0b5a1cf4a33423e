#pragma once
// Taking a request apart without any I/O: the exchange's reading operations are thin wrappers
// over these, so tests and fuzzers can feed them bytes without a socket.
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The pieces of "METHOD URL PROTOCOL\r\nheaders\r\n\r\nbody".
struct RequestParts {
  std::string_view method;    // before the first space
  std::string_view url;       // the next run of non-white-space, query included
  std::string_view protocol;  // after the URL, up to the first carriage return
  std::string_view rest;      // everything after the protocol, from its CR LF on
  std::string_view body;      // POST only: from the first "\r\n\r\n" after the protocol, included
};

// False when the request holds no space (nothing can be told apart).
bool SplitRequest(std::string_view request, RequestParts& parts);

// The value of a header by the exchange's rule: the first occurrence of the name anywhere in the
// request (case ignored; not tied to a line start), then the first ":" at or after it; the value
// skips the white space after the colon and ends before the next carriage return. Empty when the
// name or the colon is missing.
std::string_view FindHeaderValue(std::string_view request, std::string_view name);

// The length of the header block including its "\r\n\r\n", or npos while it is incomplete.
std::size_t HeaderBlockLength(std::string_view received);

// The Content-Length a header block announces (a header line of that name, case ignored, with a
// decimal value); none when it announces none or an unreadable one.
std::optional<std::size_t> DeclaredContentLength(std::string_view headerBlock);

// Where the query of a CGI URL starts: the first "?"; for a URL ending in ".exe" (case ignored)
// without one, its length (where the exchange appends the "?"); npos for any other URL.
std::size_t CgiQueryPosition(std::string_view url);

// "Mon, 07 Mar 2005 09:05:03": the RFC 1123 date and time of a UTC moment, English names.
std::string Rfc1123DateTime(std::time_t when);

// The MIME table key of a file name or bare extension: the extension of the last path component
// (either slash separates) without its dot, or the whole name when it has none; lower case, at
// most 254 characters.
std::string MimeKeyOf(std::string_view name);
