#pragma once
// Where the plain port sends a client when TLS is required: the same URL on the TLS port. Made
// from plain strings, without I/O.
#include <cstdint>
#include <string>
#include <string_view>

// "https://HOST[:PORT]URL": HOST is the name of the Host header line among the header lines
// (CR LF or LF ended, up to the blank line) without its port, or `fallbackHost` (the server's
// address on the connection) when there is no such line or it holds anything but a host name or
// address; the port is left out when it is 443. The URL keeps its bytes, except
// that control characters, blanks and bytes above 126 are %-escaped, so the text is one header
// value; a URL that does not start with "/" becomes "/".
std::string TlsRedirectTarget(std::string_view headerLines, std::string_view url,
                              std::uint16_t tlsPort, std::string_view fallbackHost);
