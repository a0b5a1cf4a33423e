#pragma once
// Taking a request apart without any I/O: the exchange's reading operations are thin wrappers
// over these, so tests and fuzzers can feed them bytes without a socket.
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The pieces of "METHOD URL PROTOCOL\r\nheaders\r\n\r\nbody". Every line may also end in a bare
// line feed (RFC 9112 allows it): the request line's end, the header lines' ends and the blank
// line are found by that rule.
struct RequestParts {
  std::string_view method;    // before the first space
  std::string_view url;       // the next run of non-white-space, query included
  std::string_view protocol;  // after the URL, up to the first carriage return or line feed
  std::string_view rest;      // everything after the protocol, from its line end on
  std::string_view body;      // POST only: from the blank line after the protocol, its line ends
                              // included ("\r\n\r\n" for a request with CR LF lines)
  std::string_view headers;   // the header lines: after the first line end, up to the blank line
};

// False when the request holds no space (nothing can be told apart); the header lines are set
// even then.
bool SplitRequest(std::string_view request, RequestParts& parts);

// Where the blank line that ends the header block starts (at the line end before it: the first
// "\n" followed by "\n" or "\r\n", stepping back over a "\r" before it), and in *length how many
// characters the line ends take ("\r\n\r\n" is 4, "\n\n" 2); npos when there is none.
std::size_t FindBlankLine(std::string_view text, std::size_t from = 0, std::size_t* length = nullptr);

// The header lines of a request text: after the first line end up to the blank line (or the
// end); empty for a text of one line.
std::string_view HeaderLines(std::string_view request);

// The value of a header: the first header line (of HeaderLines) whose name is `name` (case
// ignored) followed at once by ":"; the value is the rest of the line without its line end and
// without the blanks and tabs around it. Nothing else of the request counts: a URL or a
// header value holding "name:" is no header. Empty when no line names it.
std::string_view FindHeaderValue(std::string_view headerLines, std::string_view name);

// The length of the header block including its blank line, or npos while it is incomplete.
std::size_t HeaderBlockLength(std::string_view received);

// The Content-Length a header block announces (a header line of that name, case ignored, with a
// decimal value); none when it announces none or an unreadable one. Values beyond any request
// this server reads come back as one more than 1,000,000,000 (never an overflow).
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
