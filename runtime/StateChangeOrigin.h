#pragma once
// Requests that change something (a password, an account, a settings file, the authentication
// switch, a builder) are taken only as POSTs sent from this server's own pages. Browsers resend
// Basic credentials by themselves, so without this any web site the signed-in visitor opens could
// change the library's accounts and settings with an <img> or a hidden form.
//
// Our server appends three pairs to every CGI argument text, after "HULM_SUSER=": the request's
// method, its Host header and its Origin header (or, without one, the scheme and authority of its
// Referer), each escaped so that it stays one value. The browser's query comes before them and
// its form after them, so each pair must occur exactly once: a text that carries one of them
// twice is not believed.
#include <string>
#include <string_view>

inline constexpr const char* kMethodPair = "HULM_METHOD=";
inline constexpr const char* kHostPair = "HULM_HOST=";
inline constexpr const char* kOriginPair = "HULM_ORIGIN=";

// The decision on plain values. True only for the method "POST" whose origin is an http or https
// URL (an Origin value, or a Referer: path and query are ignored) naming the same host, letter
// case ignored, and port as host (a Host header value); a port not written is the scheme's
// default, for host too. User information, an empty or malformed host or port, "null" and
// anything but http and https are refused.
bool IsSameOriginPost(std::string_view method, std::string_view origin, std::string_view host);

struct StateChangeCheck {
  bool allowed = false;
  // The request's values as the server passed them (empty when missing or not believed), cut to
  // a log line's measure, for the refusal's log line.
  std::string method;
  std::string origin;
};

// Reads the server's pairs from a CGI argument text (null: nothing, refused) and decides.
StateChangeCheck CheckStateChange(const char* arguments);
