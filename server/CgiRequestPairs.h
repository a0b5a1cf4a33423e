#pragma once
// What a CGI program needs to know about the request beyond its query, user and body: whether it
// is a POST and whether it was sent from one of this server's own pages (see
// runtime/StateChangeOrigin.h, which reads these pairs).
#include <string>
#include <string_view>

// "&HULM_METHOD=...&HULM_HOST=...&HULM_ORIGIN=..." for a request text: its method, its Host
// header and its Origin header, or without one the scheme and authority of its Referer (empty
// when it has neither). Headers are looked for in the header lines only, never in the URL or the
// body. Each value is cut to 512 bytes and escaped with "%" for every byte but letters, digits
// and "-._~:/[]", so that it stays one value of the argument text.
std::string CgiRequestPairs(std::string_view request);
