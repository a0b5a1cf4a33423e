#include "tests/fuzz/ExchangeHarness.h"

#include <sys/socket.h>
#include <unistd.h>

#include "server/HTTPDoc.h"
#include "server/HULM.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {
namespace {

HULM& Server() {
  static HULM* server = [] {
    const std::string root = MakeInstallation(
        "HULM_ListenPort = \"8080\"\n"
        "HULM_DocumentHome = \"htdocs\\\"\n"
        "HULM_CGIHome = \"cgi-bin\\\"\n"
        "HULM_DefaultDocument = \"Default.html\"\n"
        "HULM_StatusFile = \"conf\\status.conf\"\n"
        "HULM_AuthFile = \"conf\\user.conf\"\n"
        "html = \"text/html\"\n"
        "mp3 = \"audio/mpeg\"\n"
        "wax = \"audio/x-ms-wax\"\n");
    // Authentication off: a refused sign-in pauses for seconds, which would make every input that
    // carries wrong credentials a timeout. The credentials have a target of their own.
    MakeAccounts(root, false);
    return new HULM();  // lives as long as the process, as the real one does
  }();
  return *server;
}

}  // namespace

void RunExchange(std::string_view request) {
  HULM& server = Server();
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  // Room for the whole request and any answer, so that neither side waits for the other.
  const int room = 1 << 20;
  setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
  setsockopt(ends[1], SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  if (write(ends[1], request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
    shutdown(ends[1], SHUT_WR);
    HTTPDoc exchange(&server, ends[0], nullptr, nullptr);
    exchange.ServiceRequest();
  } else {
    close(ends[0]);
  }
  char sink[65536];
  while (read(ends[1], sink, sizeof sink) > 0) {
  }
  close(ends[1]);
}

}  // namespace fuzz
