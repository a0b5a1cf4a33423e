// The playlist form: the input is the arguments text of a GET of /PlayList.wax, followed by a Host
// header, as the listing's "Play Selections" form sends it.
#include <cstdint>
#include <string>

#include "tests/fuzz/ExchangeHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 30000) return 0;
  std::string request = "GET /PlayList.wax?";
  request.append(reinterpret_cast<const char*>(data), size);
  request += " HTTP/1.1\r\nHost: media.example:8080\r\n\r\n";
  fuzz::RunExchange(request);
  return 0;
}
