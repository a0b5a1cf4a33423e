// The exchange object over a real loopback connection: reading requests that arrive in pieces,
// and the exact bytes of the responses the server builds itself.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestRoot.h"
#include "server/HTTPDoc.h"
#include "server/HULM.h"

namespace {

constexpr const char* kSettings =
    "html = \"text/html\"\n"
    "jpg = \"image/jpeg\"\n"
    "HULM_StatusFile = \"conf\\status.conf\"\n";
constexpr const char* kStatus =
    "200 \"OK\" \"The request has succeeded.\"\n"
    "401 \"Unauthorized\" \"Who are you?\"\n"
    "404 \"Not Found\" \"The requested URL was not found on this server.\"\n";

// Both ends of one TCP connection on 127.0.0.1: the server's end goes to the exchange.
struct LoopbackPair {
  int client = -1;
  int server = -1;
  LoopbackPair() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    client = socket(AF_INET, SOCK_STREAM, 0);
    connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    server = accept(listener, nullptr, nullptr);
    close(listener);
  }
  ~LoopbackPair() {
    if (client >= 0) close(client);
  }
  // Everything the server end sends until it closes.
  std::string ReadAll() const {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = recv(client, buffer, sizeof buffer, 0)) > 0;) bytes.append(buffer, n);
    return bytes;
  }
  void Send(const std::string& bytes) const { send(client, bytes.data(), bytes.size(), 0); }
};

class ExchangeTest : public ::testing::Test {
 protected:
  ExchangeTest() {
    root_.WriteSettings(kSettings);
    root_.Write("conf/status.conf", kStatus);
  }
  // What the exchange sends when `respond` runs on it; the exchange is destroyed before reading.
  template <typename Respond>
  std::string Response(Respond respond) {
    HULM server;
    LoopbackPair pair;
    {
      HTTPDoc exchange(&server, pair.server, nullptr, nullptr);
      respond(exchange);
    }
    return pair.ReadAll();
  }

  ServerTestRoot root_;
};

// The Date line's value is now: its shape is checked and it is masked; the rest is fixed.
std::string WithoutDate(const std::string& response) {
  constexpr std::string_view kShape = "Aaa, 00 Aaa 0000 00:00:00 GMT";  // A upper, a lower, 0 digit
  const std::size_t start = response.find("\r\nDate: ");
  if (start == std::string::npos) return response;
  const std::size_t value = start + 8;
  const std::size_t end = response.find("\r\n", value);
  const std::string date = response.substr(value, end - value);
  bool shaped = date.size() == kShape.size();
  for (std::size_t i = 0; shaped && i < date.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(date[i]);
    switch (kShape[i]) {
      case 'A': shaped = std::isupper(c); break;
      case 'a': shaped = std::islower(c); break;
      case '0': shaped = std::isdigit(c); break;
      default: shaped = c == static_cast<unsigned char>(kShape[i]); break;
    }
  }
  if (!shaped) return response;
  return response.substr(0, value) + "*" + response.substr(end);
}

}  // namespace

TEST_F(ExchangeTest, HeaderLinesInOrderThenTheBody) {
  const std::string response = Response([](HTTPDoc& exchange) {
    exchange.SendHeader(4, 200, "/media/a.JPG", nullptr);
    exchange.SendBinaryToHost("\xff\xd8\0x", 4);
  });
  EXPECT_EQ(WithoutDate(response),
            "HTTP/1.1 200 OK\r\nDate: *\r\nServer: HULM/0.1.1 0/5\r\nAccept-Ranges: bytes\r\n"
            "Content-Length: 4\r\nKeep-Alive: timeout=15\r\nConnection: Keep-Alive\r\n"
            "Content-Type: image/jpeg\r\n\r\n" +
                std::string("\xff\xd8\0x", 4));
}

TEST_F(ExchangeTest, ContentTypeFromTypeAndSubtypeOrNone) {
  const std::string typed = Response([](HTTPDoc& exchange) {
    exchange.SendHeader(0, 200, "audio", "x-ms-wax");
    exchange.SendToHost(__LINE__, "%s", "");
  });
  EXPECT_NE(typed.find("Connection: Keep-Alive\r\nContent-Type: audio/x-ms-wax\r\n\r\n"),
            std::string::npos);

  // No MIME entry: no Content-Type line, the miss and the warning in the main log. A header with
  // no body still leaves when the exchange ends its request.
  const std::string untyped = Response([](HTTPDoc& exchange) {
    exchange.SendHeader(7, 999, "/x/noext", nullptr);
    exchange.SendToHost(__LINE__, "%s", "1234567");
  });
  EXPECT_EQ(untyped.substr(0, 15), "HTTP/1.1 999 \r\n");
  EXPECT_NE(untyped.find("Connection: Keep-Alive\r\n\r\n1234567"), std::string::npos);
  EXPECT_NE(root_.MainLog().find("Unable to locate MIME type for '/x/noext'"), std::string::npos);
}

// The reason phrase from the status table, the server's realm, CR LF after every line, and
// nothing else: strict clients and media players accept exactly this.
TEST_F(ExchangeTest, TheChallengeNamesTheRealmWithCrLfLines) {
  EXPECT_EQ(Response([](HTTPDoc& exchange) { exchange.HTTPError(401); }),
            "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"HULM\"\r\n\r\n");
}

TEST_F(ExchangeTest, ErrorPageCarriesItsRealLength) {
  const std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<HTML><HEAD>\n"
      "<meta charset=\"utf-8\">\n<TITLE>404 Not Found</TITLE>\n</HEAD><BODY>\n<H1>Not Found</H1>\n"
      "<p>The requested URL was not found on this server.</p>\n<HR>\n"
      "<ADDRESS>HULM/0.1.1 Server 0/5</ADDRESS>\n</BODY></HTML>\n";
  EXPECT_EQ(WithoutDate(Response([](HTTPDoc& exchange) { exchange.HTTPError(404); })),
            "HTTP/1.1 404 Not Found\r\nDate: *\r\nServer: HULM/0.1.1 0/5\r\n"
            "Accept-Ranges: bytes\r\nContent-Length: " +
                std::to_string(page.size()) +
                "\r\nKeep-Alive: timeout=15\r\nConnection: Keep-Alive\r\n"
                "Content-Type: text/html\r\n\r\n" +
                page);
}

TEST_F(ExchangeTest, ErrorPageOffersTheWebmasterEscaped) {
  root_.WriteSettings(std::string(kSettings) + "HULM_WebAdminAddy = \"a<b>&c@example.org\"\n");
  const std::string response = Response([](HTTPDoc& exchange) { exchange.HTTPError(555); });
  EXPECT_NE(response.find("<TITLE>555 </TITLE>\n</HEAD><BODY>\n<H1></H1>\n<p></p>\n"
                          "<P>If you think this is a server error, please contact\n"
                          " the <A HREF=\"mailto:a&lt;b&gt;&amp;c@example.org\">webmaster</A></b>\n"
                          "<HR>\n"),
            std::string::npos)
      << response;
  const std::size_t body = response.find("\r\n\r\n") + 4;
  EXPECT_NE(response.find("Content-Length: " + std::to_string(response.size() - body) + "\r\n"),
            std::string::npos);
}

namespace {

// Runs GetRequest on the server end while the client sends the segments with pauses between.
struct ReadResult {
  int rc = -1;
  std::string text;  // empty with `stored` false when no request text was kept
  bool stored = false;
  int size = 0;
};

ReadResult ReadRequest(const std::vector<std::string>& segments, bool closeAfter = false) {
  HULM server;
  LoopbackPair pair;
  std::thread sender([&] {
    for (const std::string& segment : segments) {
      pair.Send(segment);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (closeAfter) shutdown(pair.client, SHUT_WR);
  });
  ReadResult result;
  {
    HTTPDoc exchange(&server, pair.server, nullptr, nullptr);
    result.rc = exchange.GetRequest();
    result.stored = exchange.RequestText() != nullptr;
    if (result.stored) result.text = exchange.RequestText();
    result.size = exchange.RequestSize();
  }
  sender.join();
  return result;
}

}  // namespace

TEST_F(ExchangeTest, RequestAssembledFromSegments) {
  const ReadResult split = ReadRequest({"GET /a HTTP/1.1\r\nHost: x\r\n\r", "\n"});
  EXPECT_EQ(split.rc, 0);
  EXPECT_EQ(split.text, "GET /a HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(split.size, static_cast<int>(split.text.size()) + 1);

  // The body announced by Content-Length is waited for, also when it comes later.
  const ReadResult post =
      ReadRequest({"POST /p.exe HTTP/1.1\r\nContent-Length: 7\r\n\r\n", "a=1", "&b=2"});
  EXPECT_EQ(post.text, "POST /p.exe HTTP/1.1\r\nContent-Length: 7\r\n\r\na=1&b=2");

  // A body shorter than announced: what came before the client stopped sending.
  const ReadResult shortBody =
      ReadRequest({"POST /p.exe HTTP/1.1\r\nContent-Length: 70\r\n\r\n", "a=1"}, true);
  EXPECT_EQ(shortBody.rc, 0);
  EXPECT_EQ(shortBody.text, "POST /p.exe HTTP/1.1\r\nContent-Length: 70\r\n\r\na=1");
}

TEST_F(ExchangeTest, PeerClosingEarlyLeavesNoRequest) {
  const ReadResult closed = ReadRequest({"GET /a HTTP/1.1\r\n"}, true);
  EXPECT_EQ(closed.rc, 0);
  EXPECT_FALSE(closed.stored);
  EXPECT_EQ(closed.size, 0);
  EXPECT_NE(root_.MainLog().find("Connection gracefully closed by peer, recieved buffer = "
                                 "'GET /a HTTP/1.1"),
            std::string::npos)
      << root_.MainLog();
}

TEST_F(ExchangeTest, RequestLimitAndTheBlankLineAtItsEdge) {
  const ReadResult tooLong = ReadRequest({"GET /" + std::string(40000, 'a')});
  EXPECT_EQ(tooLong.rc, 0);
  EXPECT_EQ(tooLong.size, kMaxRequestBytes + 1);
  EXPECT_EQ(tooLong.text, "GET /" + std::string(kMaxRequestBytes - 5, 'a'));
  EXPECT_NE(root_.MainLog().find("Mailformed request"), std::string::npos);

  // A blank line ending exactly at the limit completes the request; a body announced beyond the
  // limit is cut there.
  const std::string edge = "GET /" + std::string(kMaxRequestBytes - 9, 'b') + "\r\n\r\n";
  ASSERT_EQ(edge.size(), static_cast<std::size_t>(kMaxRequestBytes));
  ServerTestRoot fresh;
  fresh.WriteSettings(kSettings);
  const ReadResult atEdge = ReadRequest({edge, "more"});
  EXPECT_EQ(atEdge.text, edge);
  EXPECT_EQ(fresh.MainLog().find("Mailformed request"), std::string::npos);

  const std::string head = "POST /p HTTP/1.1\r\nContent-Length: 40000\r\n\r\n";
  const ReadResult cut = ReadRequest({head + std::string(40000, 'c')});
  EXPECT_EQ(cut.size, kMaxRequestBytes + 1);
}
