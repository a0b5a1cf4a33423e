#pragma once
// One whole exchange of the server (reading, the gate, the log, the document, CGI or playlist
// road) over one end of a socket pair, on a throw-away installation with authentication off.
#include <string_view>

namespace fuzz {

// Sends the bytes as a request, closes the sending side and lets the exchange answer; the answer
// is read and dropped.
void RunExchange(std::string_view request);

}  // namespace fuzz
