// The running server over HTTPS: the same documents, pages, ranges, playlists, gate and admission
// as over plain HTTP, checked with curl trusting only the test's own certificate (made here with
// the openssl command); the plain port's redirect when TLS is required; a certificate renewed
// without a restart; and bad input on the TLS port, which ends the connection with one log line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/HostAddresses.h"
#include "tests/e2e/support/Files.h"
#include "tests/e2e/support/Installation.h"
#include "tests/e2e/support/Process.h"
#include "tests/e2e/support/RawHttp.h"
#include "tests/e2e/support/Server.h"

using namespace e2e;

namespace {

constexpr const char* kAdmin = "boss";
constexpr const char* kPassword = "Tls2Secret";
constexpr const char* kPage = "<html><body>the library over https</body></html>\n";

// A key and a self-signed certificate for 127.0.0.1 and localhost in the folder: NAME.key and
// NAME.pem. False when openssl failed.
bool MakeCertificate(const std::string& folder, const std::string& name) {
  const RunResult made = RunProgram(
      {"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
       "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=" + name,
       "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout",
       folder + "/" + name + ".key", "-out", folder + "/" + name + ".pem"});
  return made.exitCode == 0;
}

struct CurlResult {
  int exitCode = -1;
  std::string status;  // "%{http_code}"
  std::string body;
};

// curl trusting only the certificate file `trusted`; `extra` go before the URL.
CurlResult Curl(const std::string& trusted, const std::string& url,
                const std::vector<std::string>& extra = {}) {
  TempFolder scratch("hulm-curl");
  const std::string out = scratch.Host() + "/body";
  std::vector<std::string> argv = {"/usr/bin/curl", "-sS", "--max-time", "30", "--cacert", trusted,
                                   "-o", out, "-w", "%{http_code}"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.push_back(url);
  const RunResult run = RunProgram(argv);
  return {run.exitCode, run.out, ReadFile(out)};
}

std::string RandomBytes(std::size_t size) {
  std::mt19937_64 random(17);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

int CountOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// An installation with authentication on and HTTPS on a second port, served by a running server.
class TlsServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeCertificate(certificates_.Host(), "first"));
    ASSERT_TRUE(MakeCertificate(certificates_.Host(), "second"));
    installation_ = std::make_unique<Installation>(std::vector<std::string>{
        "--admin", kAdmin, "--password", kPassword, "--auth", "on", "--tls-port",
        std::to_string(tlsPort_), "--tls-cert", Certificate("first"), "--tls-key",
        certificates_.Host() + "/first.key"});
    ASSERT_TRUE(installation_->Ok()) << installation_->Output();
    ASSERT_TRUE(WriteFile(installation_->Path("htdocs/Default.html"), kPage));
    ASSERT_TRUE(WriteFile(installation_->Path("htdocs/Media/Big.bin"), RandomBytes(4 << 20)));
  }

  void StartServer() {
    server_ = std::make_unique<Server>(*installation_);
    ASSERT_TRUE(server_->Start()) << server_->ConsoleOutput();
    ASSERT_TRUE(WaitFor([&] { return IsListening(tlsPort_); })) << MainLog();
  }

  std::string Certificate(const std::string& name) const {
    return certificates_.Host() + "/" + name + ".pem";
  }
  std::string Https(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(tlsPort_) + path;
  }
  std::string UserOption() const { return std::string(kAdmin) + ":" + kPassword; }
  std::string MainLog() const { return installation_->ReadLog("HULM.log"); }
  std::string RequestLog() const { return installation_->ReadLog("HULMRequest.log"); }

  TempFolder certificates_{"hulm-tls-certs"};
  std::uint16_t tlsPort_ = FreePort();
  std::unique_ptr<Installation> installation_;
  std::unique_ptr<Server> server_;
};

}  // namespace

TEST_F(TlsServer, ServesDocumentsPagesRangesAndTheGateOverTls) {
  StartServer();
  const std::string trusted = Certificate("first");
  const std::vector<std::string> user = {"-u", UserOption()};

  // The gate: the bare challenge first, then the page with credentials.
  const CurlResult refused = Curl(trusted, Https("/"));
  EXPECT_EQ(refused.exitCode, 0);
  EXPECT_EQ(refused.status, "401");
  const CurlResult page = Curl(trusted, Https("/"), user);
  EXPECT_EQ(page.status, "200");
  EXPECT_EQ(page.body, kPage);

  const std::string big = ReadFile(installation_->Path("htdocs/Media/Big.bin"));
  const CurlResult whole = Curl(trusted, Https("/Media/Big.bin"), user);
  EXPECT_EQ(whole.status, "200");
  EXPECT_TRUE(whole.body == big) << "got " << whole.body.size() << " bytes";
  const CurlResult part = Curl(trusted, Https("/Media/Big.bin"), {"-u", UserOption(), "-r", "1000000-3999999"});
  EXPECT_EQ(part.status, "206");
  EXPECT_TRUE(part.body == big.substr(1000000, 3000000)) << "got " << part.body.size() << " bytes";

  // A listing page comes through the CGI relay byte for byte as over the plain port.
  const CurlResult listing = Curl(trusted, Https("/MervaneListing.exe?"), user);
  EXPECT_EQ(listing.status, "200");
  const RunResult plain = RunProgram({"/usr/bin/curl", "-sS", "-u", UserOption(),
                                      "http://127.0.0.1:" + std::to_string(installation_->Port()) +
                                          "/MervaneListing.exe?"});
  EXPECT_EQ(listing.body, plain.out);
  EXPECT_NE(listing.body.find("<html"), std::string::npos) << listing.body.substr(0, 300);

  // A playlist asked over TLS points its players at the TLS port.
  const CurlResult playlist = Curl(trusted, Https("/PlayList.wax?PL=%2FMedia%2FBig.bin"), user);
  EXPECT_EQ(playlist.status, "200");
  EXPECT_NE(playlist.body.find("https://127.0.0.1:" + std::to_string(tlsPort_) + "/"),
            std::string::npos)
      << playlist.body;
  EXPECT_EQ(playlist.body.find("http://"), std::string::npos) << playlist.body;

  // The same request log as over plain HTTP.
  EXPECT_TRUE(WaitFor([&] {
    return RequestLog().find("boss(127.0.0.1) GET /Media/Big.bin") != std::string::npos;
  })) << RequestLog();

  // Only TLS 1.2 and 1.3, and ALPN answers http/1.1.
  EXPECT_NE(Curl(trusted, Https("/"), {"--tls-max", "1.1"}).exitCode, 0);
  const RunResult verbose = RunProgram({"/usr/bin/curl", "-sS", "-v", "--cacert", trusted, "-o",
                                        "/dev/null", Https("/NA/Icons/Folder.gif")});
  EXPECT_NE(verbose.err.find("ALPN: server accepted http/1.1"), std::string::npos) << verbose.err;
}

TEST_F(TlsServer, AdmissionListsApplyToTheTlsPort) {
  installation_->AddSettingLine("HULM_ExcludeIP = \"127.0.0.2\"");
  StartServer();
  const std::string trusted = Certificate("first");
  const CurlResult excluded =
      Curl(trusted, Https("/NA/Icons/Folder.gif"), {"--interface", "127.0.0.2"});
  EXPECT_NE(excluded.exitCode, 0);
  EXPECT_TRUE(WaitFor([&] {
    return MainLog().find("Access from remote host 127.0.0.2 rejected") != std::string::npos;
  })) << MainLog();
  const CurlResult admitted =
      Curl(trusted, Https("/NA/Icons/Folder.gif"), {"--interface", "127.0.0.3"});
  EXPECT_EQ(admitted.status, "200");
}

TEST_F(TlsServer, RequiredTlsSendsOtherHostsToTheTlsPortButServesTheLocalOne) {
  std::string outside;
  for (const platform::IPv4& ip : platform::HostIPv4Addresses()) {
    if (ip[0] != 127) {
      outside = std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) +
                "." + std::to_string(ip[3]);
      break;
    }
  }
  if (outside.empty()) GTEST_SKIP() << "this host has no address but the loopback one";
  installation_->SetSetting("HULM_TLSRequired", "yes");
  StartServer();

  RawRequest request;
  request.address = outside;
  request.source = outside;
  request.segments = {"GET /Media/Big.bin?a=1 HTTP/1.1\r\nHost: media.example:" +
                      std::to_string(installation_->Port()) + "\r\n\r\n"};
  const RawResponse redirected = Exchange(installation_->Port(), request);
  EXPECT_EQ(redirected.StatusLine(), "HTTP/1.1 301 Moved Permanently");
  EXPECT_EQ(redirected.Header("Location"),
            "https://media.example:" + std::to_string(tlsPort_) + "/Media/Big.bin?a=1");
  EXPECT_EQ(CountOf(redirected.bytes, "WWW-Authenticate"), 0);

  // Without a usable Host header the server's own address on the connection is named.
  request.segments = {"GET / HTTP/1.1\r\nHost: evil.example/x\r\n\r\n"};
  EXPECT_EQ(Exchange(installation_->Port(), request).Header("Location"),
            "https://" + outside + ":" + std::to_string(tlsPort_) + "/");

  // The host itself is still served on the plain port.
  const RawResponse local = Exchange(installation_->Port(), "GET /NA/Icons/Folder.gif HTTP/1.1\r\n\r\n");
  EXPECT_EQ(local.StatusLine(), "HTTP/1.1 200 OK");
}

TEST_F(TlsServer, RenewedCertificateIsUsedWithoutRestartAndABrokenOneIsRefused) {
  StartServer();
  const std::string certificate = installation_->Path("conf/tls/certificate.pem");
  const std::string key = installation_->Path("conf/tls/key.pem");
  struct stat keyMode{};
  ASSERT_EQ(stat(key.c_str(), &keyMode), 0);
  EXPECT_EQ(keyMode.st_mode & 0777, 0600u);

  EXPECT_EQ(Curl(Certificate("first"), Https("/NA/Icons/Folder.gif")).status, "200");
  EXPECT_NE(Curl(Certificate("second"), Https("/NA/Icons/Folder.gif")).exitCode, 0);

  // An ACME client's renewal: the new key, then the new certificate.
  ASSERT_TRUE(WriteFile(key, ReadFile(certificates_.Host() + "/second.key")));
  ASSERT_TRUE(WriteFile(certificate, ReadFile(Certificate("second"))));
  EXPECT_TRUE(WaitFor([&] {
    return Curl(Certificate("second"), Https("/NA/Icons/Folder.gif")).status == "200";
  }, std::chrono::seconds(10))) << MainLog();

  // A broken pair: logged once, and the pair in use stays.
  ASSERT_TRUE(WriteFile(certificate, "-----BEGIN CERTIFICATE-----\nnot one\n"));
  EXPECT_TRUE(WaitFor([&] {
    Curl(Certificate("second"), Https("/NA/Icons/Folder.gif"));
    return MainLog().find("New TLS certificate or key not used") != std::string::npos;
  }, std::chrono::seconds(10))) << MainLog();
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(Curl(Certificate("second"), Https("/NA/Icons/Folder.gif")).status, "200");
  }
  EXPECT_EQ(CountOf(MainLog(), "New TLS certificate or key not used"), 1) << MainLog();
}

TEST_F(TlsServer, BadInputEndsTheConnectionWithOneLogLine) {
  StartServer();
  struct Case {
    const char* name;
    std::string bytes;  // sent, then the client waits for the server to close
    const char* reason;
  };
  const Case cases[] = {
      {"plain HTTP", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "plain HTTP request on the TLS port"},
      {"garbage", RandomBytes(300), "not a TLS handshake"},
      // A ClientHello record that announces more than it sends: the server waits for the rest.
      {"stalled handshake", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11), "timed out"},
  };
  for (const Case& c : cases) {
    const std::string before = MainLog();
    Connection connection;
    ASSERT_TRUE(connection.Open(tlsPort_)) << c.name;
    ASSERT_TRUE(connection.Send(c.bytes)) << c.name;
    // The read timeout (20 s) bounds the stalled one.
    EXPECT_TRUE(connection.PeerClosed(std::chrono::seconds(30))) << c.name;
    EXPECT_TRUE(WaitFor([&] {
      return MainLog().find("failed: " + std::string(c.reason), before.size()) != std::string::npos;
    })) << c.name << "\n" << MainLog();
    const std::string added = MainLog().substr(before.size());
    EXPECT_EQ(CountOf(added, "\n"), 1) << c.name << "\n" << added;
    EXPECT_NE(added.find("TLS handshake with 127.0.0.1 failed: "), std::string::npos) << added;
  }
  // None of them sent a request.
  EXPECT_EQ(CountOf(RequestLog(), "(127.0.0.1)"), 0) << RequestLog();

  // A client that goes away in the middle of a large file (larger than what the sockets' buffers
  // hold together): one failed send, and the server serves on.
  ASSERT_TRUE(WriteFile(installation_->Path("htdocs/Media/Huge.bin"), ""));
  std::filesystem::resize_file(installation_->Path("htdocs/Media/Huge.bin"), 64 << 20);
  const std::string before = MainLog();
  const RunResult aborted = RunProgram({"/usr/bin/curl", "-sS", "--cacert", Certificate("first"),
                                        "-u", UserOption(), "--limit-rate", "200k", "--max-time",
                                        "1", "-o", "/dev/null", Https("/Media/Huge.bin")});
  EXPECT_NE(aborted.exitCode, 0);
  EXPECT_TRUE(WaitFor([&] {
    return MainLog().find("Error sending results to browser", before.size()) != std::string::npos;
  })) << MainLog();
  EXPECT_EQ(Curl(Certificate("first"), Https("/NA/Icons/Folder.gif")).status, "200");
  EXPECT_EQ(CountOf(MainLog().substr(before.size()), "Error sending results to browser"), 1)
      << MainLog().substr(before.size());
  EXPECT_TRUE(server_->Running());
}
