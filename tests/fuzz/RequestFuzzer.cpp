// The request as it arrives from a socket: the pure parsers, then a whole exchange.
#include <cstdint>
#include <string_view>

#include "server/HTTPDocParser.h"
#include "tests/fuzz/ExchangeHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RequestParts parts;
  SplitRequest(text, parts);
  FindHeaderValue(text, "Authorization");
  FindHeaderValue(text, "Host");
  HeaderBlockLength(text);
  DeclaredContentLength(text);
  CgiQueryPosition(parts.url);
  MimeKeyOf(parts.url);
  // The installation has no CGI programs: a CGI URL ends at the spawn failure, which is part of
  // what is tried here.
  fuzz::RunExchange(text);
  return 0;
}
