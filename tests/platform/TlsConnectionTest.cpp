// TLS sessions behind the connection seam, over a socket pair with an OpenSSL client in a second
// thread: what the exchange sends arrives byte for byte, ALPN and versions are as configured, a
// renewed pair is presented to the next connection, and bad input ends the handshake with a reason.
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "tests/common/TempFolder.h"
#include "platform/FileTransfer.h"
#include "platform/Process.h"
#include "platform/TlsServer.h"

namespace {

// NAME.key and NAME.pem in the folder, a self-signed certificate with CN=NAME.
void MakePair(const TempFolder& folder, const std::string& name) {
  // Runs the openssl command line for a P-256 key and a two-day self-signed certificate; a nonzero
  // exit fails the test.
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=" +
      name + " -keyout " + folder.Host(name + ".key") + " -out " + folder.Host(name + ".pem") +
      " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

// Filled only when SSL_connect succeeds; version holds the protocol number from SSL_version.
struct ClientView {
  bool connected = false;
  std::string received;   // everything until the server's close_notify or end
  std::string protocol;   // ALPN
  int version = 0;
  std::string peerName;   // the certificate's CN
};

// A TLS client on `socket` that sends `request` and reads to the end.
ClientView RunClient(int socket, std::string request) {
  ClientView view;
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  SSL* session = SSL_new(context);
  // ALPN wire format, with each name preceded by its length: h2, then http/1.1.
  static const unsigned char kProtocols[] = {2, 'h', '2', 8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
  SSL_set_alpn_protos(session, kProtocols, sizeof kProtocols);
  SSL_set_fd(session, socket);
  if (SSL_connect(session) == 1) {
    view.connected = true;
    const unsigned char* chosen = nullptr;
    unsigned int length = 0;
    SSL_get0_alpn_selected(session, &chosen, &length);
    // With no protocol chosen, length stays 0 and protocol stays empty.
    view.protocol.assign(reinterpret_cast<const char*>(chosen), length);
    view.version = SSL_version(session);
    if (X509* peer = SSL_get1_peer_certificate(session)) {
      char name[256] = {};
      X509_NAME_get_text_by_NID(X509_get_subject_name(peer), NID_commonName, name, sizeof name);
      view.peerName = name;
      X509_free(peer);
    }
    SSL_write(session, request.data(), static_cast<int>(request.size()));
    char buffer[65536];
    // Reads until SSL_read returns 0 or less.
    for (int n; (n = SSL_read(session, buffer, sizeof buffer)) > 0;) view.received.append(buffer, n);
  }
  // Session, context and the client end are all released here, so callers hand the client socket
  // over and do not close it.
  SSL_free(session);
  SSL_CTX_free(context);
  // Clears this thread's OpenSSL error queue, since the client runs on an async thread whose
  // errors nobody reads.
  ERR_clear_error();
  ::close(socket);
  return view;
}

class TlsConnectionTest : public ::testing::Test {
 protected:
  // Both pairs are made up front: first is loaded now, and the renewal test later renames second
  // over it.
  void SetUp() override {
    MakePair(folder_, "first");
    MakePair(folder_, "second");
    std::string error;
    ASSERT_TRUE(tls_.Load(folder_.Internal("first.pem"), folder_.Internal("first.key"), error)) << error;
  }
  // A server end and a client end.
  void Pair(int& server, int& client) {
    int ends[2];
    // ends[0] is the server side; CLOEXEC keeps both ends from being inherited by a program the
    // test launches.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    server = ends[0];
    client = ends[1];
  }

  TempFolder folder_;
  platform::TlsServer tls_;
};

}  // namespace

TEST_F(TlsConnectionTest, EverythingSentArrivesThroughTheSession) {
  std::string file(200000, '\0');
  // A position-dependent pattern, so a lost, repeated or shifted byte shows in the comparison. For
  // example, i = 300 gives 2100 + 1 = 2101, stored as 53 after truncation to char.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7 + i / 251);
  folder_.Write("media.bin", file);

  int server = -1, client = -1;
  Pair(server, client);
  // The client runs on its own thread because the handshake needs both ends moving at once.
  auto view = std::async(std::launch::async, RunClient, client, std::string("GET / HTTP/1.1\r\n\r\n"));
  {
    std::unique_ptr<platform::TlsConnection> connection = tls_.Wrap(server);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->Secure());
    connection->SetReceiveTimeout(5);
    std::string failure;
    ASSERT_TRUE(connection->Handshake(std::chrono::seconds(5), failure)) << failure;
    char request[64] = {};
    // 18 is the full length of the client's request; the zeroed buffer keeps it terminated for
    // STREQ.
    EXPECT_EQ(connection->Receive(request, sizeof request), 18);
    EXPECT_STREQ(request, "GET / HTTP/1.1\r\n\r\n");

    // A head that waits for the file, a part of the file from an offset, then a program's output.
    EXPECT_EQ(connection->SendGathered("HEAD\r\n\r\n", {}, true), 8);
    platform::ReadOnlyFile media;
    ASSERT_TRUE(media.Open(folder_.Internal("media.bin")));
    // SendFile may send less than asked, so the loop advances offset and left by what went out. It
    // ends when all 150000 bytes from offset 1000 are sent.
    std::uint64_t offset = 1000, left = 150000;
    while (left > 0) {
      const long sent = connection->SendFile(media, offset, left);
      ASSERT_GT(sent, 0);
      offset += static_cast<std::uint64_t>(sent);
      left -= static_cast<std::uint64_t>(sent);
    }
    EXPECT_EQ(connection->SendGathered("", "|body|"), 6);
    platform::CapturedProgram program;
    // The program path is given in internal notation; echo writes relayed followed by a line feed.
    ASSERT_EQ(program.Start("\\bin\\echo", "relayed", ""), 0);
    std::size_t tried = 0;
    // tried reports the bytes taken from the program, and each return must equal it, so nothing
    // read is held back. A return of 0 or less ends the relay.
    for (long n; (n = connection->RelayOutput(program, 65536, tried)) > 0;) {
      EXPECT_EQ(static_cast<std::size_t>(n), tried);
    }
    program.Wait();
    connection->EndOutput();
  }
  const ClientView seen = view.get();
  ASSERT_TRUE(seen.connected);
  EXPECT_EQ(seen.protocol, "http/1.1");
  EXPECT_GE(seen.version, TLS1_2_VERSION);
  EXPECT_EQ(seen.peerName, "first");
  // The head, bytes 1000 through 150999 of the file, the gathered |body| and echo's line, in that
  // order.
  const std::string expected = "HEAD\r\n\r\n" + file.substr(1000, 150000) + "|body|relayed\n";
  // Compared with == rather than EXPECT_EQ so a failure prints only the two sizes instead of 150
  // KB of bytes.
  EXPECT_TRUE(seen.received == expected) << seen.received.size() << " bytes, not " << expected.size();
}

TEST_F(TlsConnectionTest, ARenewedPairIsPresentedAndABrokenOneIsReportedOnce) {
  // One full connection: handshake, a one-byte read of the client's x, then teardown; it answers
  // the CN the client saw.
  auto presented = [&] {
    int server = -1, client = -1;
    Pair(server, client);
    auto view = std::async(std::launch::async, RunClient, client, std::string("x"));
    std::unique_ptr<platform::TlsConnection> connection = tls_.Wrap(server);
    std::string failure;
    connection->SetReceiveTimeout(5);
    connection->Handshake(std::chrono::seconds(5), failure);
    char byte;
    connection->Receive(&byte, 1);
    connection.reset();
    return view.get().peerName;
  };
  EXPECT_EQ(presented(), "first");
  // Nothing has changed on disk, so the check reports no error.
  EXPECT_EQ(tls_.CheckRenewal(), "");

  // The second pair now sits at the paths Load was given, so renewal must pick it up without new
  // paths.
  std::rename(folder_.Host("second.key").c_str(), folder_.Host("first.key").c_str());
  std::rename(folder_.Host("second.pem").c_str(), folder_.Host("first.pem").c_str());
  // Settled once unchanged for one interval.
  std::this_thread::sleep_for(platform::TlsServer::kCheckInterval + std::chrono::milliseconds(100));
  // After the files stayed unchanged for a full kCheckInterval, the new pair is taken and no error
  // is reported.
  EXPECT_EQ(tls_.CheckRenewal(), "");
  EXPECT_EQ(presented(), "second");

  folder_.Write("first.pem", "-----BEGIN CERTIFICATE-----\nbroken\n");
  std::this_thread::sleep_for(platform::TlsServer::kCheckInterval + std::chrono::milliseconds(100));
  // A certificate file that cannot be parsed gives a non-empty message on the first check after it
  // settles.
  EXPECT_NE(tls_.CheckRenewal(), "");
  std::this_thread::sleep_for(platform::TlsServer::kCheckInterval + std::chrono::milliseconds(100));
  // The same broken file gives no message on the next check, and the last good pair, second, is
  // still presented.
  EXPECT_EQ(tls_.CheckRenewal(), "");
  EXPECT_EQ(presented(), "second");
}

TEST_F(TlsConnectionTest, BadInputEndsTheHandshakeWithItsReason) {
  struct Case {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", "plain HTTP request on the TLS port"},
      {std::string(200, '\x7f'), "not a TLS handshake"},
      {std::string("\x16\x03\x01\x02\x00\x01", 6), "timed out"},
      {"", "connection closed by the client"},
  };
  for (const Case& c : cases) {
    int server = -1, client = -1;
    Pair(server, client);
    if (!c.bytes.empty()) {
      ASSERT_EQ(write(client, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    }
    // Only the empty case has "closed" in its reason; shutting the client's write side gives the
    // server end of input with nothing sent.
    const bool hangUp = std::string(c.reason).find("closed") != std::string::npos;
    if (hangUp) shutdown(client, SHUT_WR);
    std::unique_ptr<platform::TlsConnection> connection = tls_.Wrap(server);
    std::string failure;
    // The limit is one second; the third case's six bytes never complete a handshake, so that case
    // ends only at this limit.
    EXPECT_FALSE(connection->Handshake(std::chrono::seconds(1), failure)) << c.reason;
    // The reason text must match exactly, not merely be non-empty.
    EXPECT_EQ(failure, c.reason);
    connection.reset();
    close(client);
  }
}

TEST_F(TlsConnectionTest, AClientThatTricklesItsHandshakeIsCutOffAtTheLimit) {
  int server = -1, client = -1;
  Pair(server, client);
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    // A ClientHello record of 512 bytes, one byte every 200 ms: eight seconds of bytes.
    std::string hello("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11);
    // The bytes are padded with zeros to 40, so the record never completes and the server keeps
    // waiting for more.
    hello.resize(40, '\0');
    for (std::size_t i = 0; i < hello.size() && !stop; ++i) {
      if (write(client, &hello[i], 1) != 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  std::unique_ptr<platform::TlsConnection> connection = tls_.Wrap(server);
  std::string failure;
  const auto start = std::chrono::steady_clock::now();
  // The one second covers the whole handshake.
  EXPECT_FALSE(connection->Handshake(std::chrono::seconds(1), failure));
  // Each byte would renew a per-read timeout: the limit holds for the whole handshake.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(failure, "timed out");
  // Stops the trickle early so join need not wait out the remaining bytes.
  stop = true;
  trickle.join();
  connection.reset();
  // No RunClient owns the client end in this test, so it is closed here after the server end.
  close(client);
}
