// The plain port of a server that requires TLS: no password may be asked in clear, so every
// request but the local ones (the shutdown request, the local-only programs) is sent to the TLS
// port before the gate.
#include <arpa/inet.h>

#include <cstdio>
#include <string>

#include "runtime/TextHelpers.h"
#include "server/HTTPDoc.h"
#include "server/HULM.h"
#include "server/TlsRedirect.h"

namespace {

// 127.0.0.0/8: the host itself.
bool IsLoopback(const sockaddr_in& address) {
  return (ntohl(address.sin_addr.s_addr) >> 24) == 127;
}

}  // namespace

bool HTTPDoc::RedirectedToTls() {
  try {
    if (server_ == nullptr || !server_->TlsRequired() || Secure() || request_ == nullptr ||
        IsLoopback(peer_)) {
      return false;
    }
    char local[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &local_.sin_addr, local, sizeof local);
    const std::string target =
        TlsRedirectTarget(parts_.rest, parts_.url, server_->GetTlsPort(), local);
    const std::string shown = HtmlEscape(target);
    const std::string page =
        "<html><body><a href=\"" + shown + "\">" + shown + "</a></body></html>\n";
    SendHeader(static_cast<std::int64_t>(page.size()), 301, "html", nullptr);
    // Location joins the fixed lines, before the blank line that ends them.
    output_.insert(output_.size() - 2, "Location: " + target + "\r\n");
    SendBinaryToHost(page.data(), static_cast<int>(page.size()));
    return true;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::RedirectedToTls()");
    return false;
  }
}
