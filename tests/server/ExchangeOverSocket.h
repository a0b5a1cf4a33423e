#pragma once
// Runs one exchange object over one end of a socket pair: the request is written to the other
// end first, the test acts on the exchange, and everything the exchange sent is read back once it
// is destroyed (which closes its end).
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>

#include "server/HTTPDoc.h"

inline std::string ExchangeOverSocket(HULM& server, std::string_view request,
                                      const std::function<void(HTTPDoc&)>& act) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return "socketpair failed";
  if (write(ends[1], request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
    close(ends[0]);
    close(ends[1]);
    return "write failed";
  }
  {
    HTTPDoc exchange(&server, ends[0], nullptr, nullptr);
    if (exchange.GetRequest() != 0) return "GetRequest failed";
    act(exchange);
  }
  std::string sent;
  char piece[65536];
  ssize_t got;
  while ((got = read(ends[1], piece, sizeof piece)) > 0) sent.append(piece, got);
  close(ends[1]);
  return sent;
}

// What follows the blank line of a response, and the value of one header line.
inline std::string ResponseBody(const std::string& response) {
  const std::size_t end = response.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : response.substr(end + 4);
}
inline std::string ResponseHeader(const std::string& response, std::string_view name) {
  const std::size_t end = response.find("\r\n\r\n");
  const std::string head = "\r\n" + std::string(name) + ": ";
  const std::size_t at = response.find(head);
  if (at == std::string::npos || at > end) return {};
  const std::size_t start = at + head.size();
  return response.substr(start, response.find("\r\n", start) - start);
}
