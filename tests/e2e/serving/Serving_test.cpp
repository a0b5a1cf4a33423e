// Documents, refusals, the request log, the LA rule, the shutdown request and many clients at
// once, against the real server over an installation.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/serving/ServingFixture.h"
#include "tests/e2e/support/Files.h"

using e2e::RawResponse;

namespace {

// The header block the server writes for a document, the date left open.
std::regex DocumentHeader(std::size_t length, const std::string& type) {
  return std::regex(
      "HTTP/1\\.1 200 OK\r\n"
      "Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|"
      "Dec) \\d{4} \\d\\d:\\d\\d:\\d\\d GMT\r\n"
      "Server: HULM/0\\.1\\.1 0/5\r\n"
      "Accept-Ranges: bytes\r\n"
      "Content-Length: " + std::to_string(length) + "\r\n"
      "Keep-Alive: timeout=15\r\n"
      "Connection: Keep-Alive\r\n"
      "Content-Type: " + type + "\r\n\r\n");
}

std::string Head(const RawResponse& response) {
  return response.bytes.substr(0, response.bytes.find("\r\n\r\n") + 4);
}

}  // namespace

class Documents : public ServingTest {};

TEST_F(Documents, RootGivesTheDefaultDocumentWithEveryHeaderInOrder) {
  const std::string page = Document("Default.html");
  ASSERT_FALSE(page.empty());
  const RawResponse response = Get("/");
  EXPECT_FALSE(response.timedOut);
  EXPECT_TRUE(std::regex_match(Head(response), DocumentHeader(page.size(), "text/html")))
      << Head(response);
  EXPECT_EQ(response.Body(), page);

  // HEAD is answered like GET, body included.
  const RawResponse head = Ask("HEAD / HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(std::regex_match(Head(head), DocumentHeader(page.size(), "text/html")));
  EXPECT_EQ(head.Body(), page);
}

TEST_F(Documents, EscapesAreDecodedTwiceAndLargeFilesArriveWhole) {
  const RawResponse spaced = Get("/a%2520b.txt");
  EXPECT_EQ(spaced.StatusLine(), "HTTP/1.1 200 OK");
  EXPECT_EQ(spaced.Header("Content-Type"), "text/plain");
  EXPECT_EQ(spaced.Body(), "a b");

  // Letter case of the path does not matter, as on the system the paths come from.
  EXPECT_EQ(Get("/A%20B.TXT").Body(), "a b");

  const std::string large = Document("large.dat");
  const RawResponse whole = Get("/large.dat");
  EXPECT_EQ(whole.Header("Content-Length"), std::to_string(large.size()));
  EXPECT_EQ(whole.Header("Content-Type"), "");  // no MIME entry for dat
  EXPECT_TRUE(whole.Body() == large) << whole.Body().size() << " of " << large.size();
}

TEST_F(Documents, FoldersAndMissingFilesAre404) {
  for (const char* url : {"/sub/", "/sub", "/missing.html", "/NA/"}) {
    const RawResponse response = Get(url);
    EXPECT_EQ(response.StatusLine(), "HTTP/1.1 404 Not Found") << url;
    EXPECT_EQ(response.Header("Content-Length"), std::to_string(response.Body().size())) << url;
    EXPECT_NE(response.Body().find("<TITLE>404 Not Found</TITLE>"), std::string::npos) << url;
  }
  EXPECT_TRUE(LogShows("HULM.log", "ACCESS(404): Request object '" +
                                       Installation().Root() + "/htdocs/sub/' not found, "
                                       "requestor is ''"));
}

TEST_F(Documents, ClimbingOutOfTheDocumentHomeIs403) {
  const std::string home = "\\" + std::regex_replace(Installation().Root().substr(1),
                                                     std::regex("/"), "\\") + "\\htdocs\\";
  struct Case {
    const char* url;
    std::string logged;  // the decoded path of the log line
  };
  const Case cases[] = {
      {"/../x", home + "..\\x"},
      {"/%2e%2e/x", home + "..\\x"},
      {"/..%2fx", home + "..\\x"},
      {"/..%5cx", home + "..\\x"},
      {"/%252e%252e%252fx", home + "..\\x"},
      {"/sub/../../conf/hulm.conf", home + "sub\\..\\..\\conf\\hulm.conf"},
  };
  for (const Case& c : cases) {
    const RawResponse response = Get(c.url);
    EXPECT_EQ(response.StatusLine(), "HTTP/1.1 403 Forbidden") << c.url;
    EXPECT_TRUE(LogShows("HULM.log", "ACCESS(403): Illegal access attempted by user '' for path '" +
                                         c.logged + "'"))
        << c.url;
  }
}

// A link the owner put into the library may lead to any folder of the machine, but never into the
// installation's own files: those are refused as a climb is, on the document and listing roads.
TEST_F(Documents, LinksInTheLibraryLeadAnywhereButIntoTheInstallation) {
  namespace fs = std::filesystem;
  TempFolder disk("hulm-disk");
  e2e::WriteFile(disk.Host() + "/film.txt", "a film");
  fs::create_directories(Installation().Path("htdocs/Media"));
  fs::create_directory_symlink(Installation().Path("conf"), Installation().Path("htdocs/Media/cfg"));
  fs::create_directory_symlink(disk.Host(), Installation().Path("htdocs/Media/Disk"));

  EXPECT_EQ(Get("/Media/Disk/film.txt").Body(), "a film");
  const RawResponse settings = Get("/Media/cfg/user.conf");
  EXPECT_EQ(settings.StatusLine(), "HTTP/1.1 403 Forbidden");
  EXPECT_EQ(settings.bytes.find("HULM_"), std::string::npos);
  const std::string home = "\\" + std::regex_replace(Installation().Root().substr(1),
                                                     std::regex("/"), "\\") + "\\htdocs\\";
  EXPECT_TRUE(LogShows("HULM.log", "ACCESS(403): Illegal access attempted by user '' for path '" +
                                       home + "Media\\cfg\\user.conf'"));
  EXPECT_EQ(Get("/Media/CFG/%75ser.conf").StatusLine(), "HTTP/1.1 403 Forbidden");

  // The listing of the linked settings folder falls back to the media root, as for a climb.
  const RawResponse listing = Get("/MervaneListing.exe?/Media/cfg");
  EXPECT_EQ(listing.bytes.find("user.conf"), std::string::npos) << listing.bytes;
  EXPECT_TRUE(LogShows("MervaneListing.log", "User specified illegal path '" + home +
                                                 "Media\\cfg', resetting path to root"));
  const RawResponse linked = Get("/MervaneListing.exe?/Media/Disk");
  EXPECT_NE(linked.bytes.find("Disk"), std::string::npos) << linked.bytes;
  EXPECT_EQ(Installation().ReadLog("MervaneListing.log").find("Media\\Disk', resetting"),
            std::string::npos);

  fs::remove(Installation().Path("htdocs/Media/cfg"));
  fs::remove(Installation().Path("htdocs/Media/Disk"));
}

// A folder and a picture named in several scripts: every link the pages build from the names is
// plain ASCII (non-ASCII bytes escaped), so it means the same whatever character set a browser
// reads the page in, and each leads to its folder, thumbnail and picture.
TEST_F(Documents, NamesInAnyScriptLinkToTheirFolderThumbnailAndPicture) {
  namespace fs = std::filesystem;
  const std::string folder = Installation().Path("htdocs/Media/Caf\xC3\xA9 M\xC3\xBCller \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC");
  fs::create_directories(folder);
  fs::copy_file(Installation().Path("htdocs/NA/backgrounds/Lumarel.jpg"), folder + "/Stra\xC3\x9F" "e 1.jpg");
  const std::string encoded = "/Media/Caf%C3%A9%20M%C3%BCller%20%E2%80%93%20%E6%9D%B1%E4%BA%AC";

  const RawResponse library = Get("/MervaneListing.exe?Media");
  EXPECT_NE(library.bytes.find("<A HREF=\"/MervaneListing.exe?" + encoded + "\">"), std::string::npos)
      << library.bytes;

  const RawResponse page = Get("/MervaneListing.exe?" + encoded);
  std::smatch cell;
  ASSERT_TRUE(std::regex_search(page.bytes, cell,
                                std::regex("<a href=\"([^\"]+)\"><img src=\"([^\"]+)\" hspace")))
      << page.bytes;
  for (const std::string& link : {cell[1].str(), cell[2].str()}) {
    // What a browser asks for: its backslashes as slashes, blanks escaped.
    std::string url;
    for (const char c : link) {
      EXPECT_LT(static_cast<unsigned char>(c), 0x80) << link;
      url += c == '\\' ? std::string("/") : c == ' ' ? std::string("%20") : std::string(1, c);
    }
    const RawResponse response = Get(url);
    EXPECT_EQ(response.StatusLine(), "HTTP/1.1 200 OK") << url;
    EXPECT_NE(response.bytes.find("Content-Type: image/jpeg"), std::string::npos) << url;
  }
  EXPECT_EQ(Get(encoded + "/Stra%C3%9Fe%201.jpg").Body(), e2e::ReadFile(folder + "/Stra\xC3\x9F" "e 1.jpg"));
  fs::remove_all(folder);
}

TEST_F(Documents, EveryRequestIsLogged) {
  Get("/a%2520b.txt?");
  Ask("PROPFIND /sub/ HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(LogShows("HULMRequest.log", "(127.0.0.1) GET /a%2520b.txt?\r\n"));
  EXPECT_TRUE(LogShows("HULMRequest.log", "(127.0.0.1) PROPFIND /sub/\r\n"));
}

class CgiRoad : public ServingTest {};

TEST_F(CgiRoad, AQueryMakesAnyUrlAProgram) {
  // index.html in the CGI home is no program: the start fails and the error page says so.
  e2e::WriteFile(Installation().Path("cgi-bin/index.html"), "<p>not a program</p>");
  const RawResponse response = Get("/index.html?x=1");
  EXPECT_TRUE(response.connected);
  EXPECT_FALSE(response.timedOut);
  EXPECT_EQ(response.StatusLine(), "HTTP/1.1 403 Forbidden");
  EXPECT_EQ(response.Header("Content-Length"), std::to_string(response.Body().size()));
  EXPECT_TRUE(LogShows("HULM.log", "Error creating process for CGI, rc = 13"));

  // A program that does not exist is not found, with or without a query.
  for (const char* url : {"/nowhere.exe", "/nowhere.exe?A=1"}) {
    const RawResponse missing = Get(url);
    EXPECT_FALSE(missing.timedOut) << url;
    EXPECT_EQ(missing.StatusLine(), "HTTP/1.1 404 Not Found") << url;
    EXPECT_NE(missing.Body().find("<H1>Not Found</H1>"), std::string::npos) << url;
  }
  EXPECT_TRUE(LogShows("HULM.log", "Error creating process for CGI, rc = 2"));
  // The host's reason follows, naming the call that failed.
  EXPECT_TRUE(LogShows("HULM.log", "HTTPDocCGI("));
  EXPECT_TRUE(LogShows("HULM.log", "): posix_spawn: EACCES\r\n"));
  EXPECT_TRUE(LogShows("HULM.log", "): posix_spawn: ENOENT\r\n"));

  // Paths that leave the CGI home are refused before anything starts.
  const RawResponse climb = Get("/../bin/Hulm.exe");
  EXPECT_EQ(climb.StatusLine(), "HTTP/1.1 403 Forbidden");
  EXPECT_TRUE(LogShows("HULM.log", "ACCESS(403): Illegal access attempted by user '' for path '"));
}

TEST_F(CgiRoad, LaProgramsRunOnlyForConnectionsToTheLoopbackAddress) {
  const RawResponse local = Ask("GET /LA/fixture.exe?echo HTTP/1.1\r\n\r\n", "127.0.0.1");
  EXPECT_TRUE(local.bytes.starts_with("HTTP/1.0 200 OK\n\n")) << local.bytes;
  EXPECT_NE(local.bytes.find("arg=[echo&HULM_SUSER=&HULM_METHOD=GET&HULM_HOST=&HULM_ORIGIN=]"), std::string::npos) << local.bytes;

  // The same request made to another address of this computer; other spellings of the folder
  // name it all the same.
  for (const char* url : {"/LA/fixture.exe?echo", "/la/fixture.exe", "//LA/fixture.exe?echo",
                          "/./LA/fixture.exe?echo", "/LA//fixture.exe?echo"}) {
    const RawResponse remote = Ask(std::string("GET ") + url + " HTTP/1.1\r\n\r\n", "127.0.0.2");
    EXPECT_EQ(remote.StatusLine(), "HTTP/1.1 403 Forbidden") << url;
    EXPECT_EQ(remote.bytes.find("arg="), std::string::npos) << url;
  }
  EXPECT_TRUE(LogShows("HULM.log",
                       "ACCESS(403): Illegal access to restricted document from computer other "
                       "then local host, attempted by user '' for path '"));
}

TEST_F(CgiRoad, ShutdownRequestFromElsewhereIsAnOrdinaryRequest) {
  const RawResponse response =
      Ask("HULMKillService KILLHTTP/1.0\r\n\r\n", "127.0.0.1", "127.0.0.2");
  EXPECT_EQ(response.StatusLine(), "HTTP/1.1 404 Not Found");
  EXPECT_TRUE(LogShows("HULMRequest.log", "(127.0.0.2) HULMKillService KILLHTTP/1.0\r\n"));
  EXPECT_EQ(Get("/a%20b.txt").Body(), "a b");  // still serving
}

TEST_F(CgiRoad, TwoHundredClientsAtOnceAllGetTheirWholeAnswer) {
  const std::string large = Document("large.dat");
  const std::string text = Document("a b.txt");
  constexpr int kClients = 200;
  std::atomic<int> wrong{0};
  std::vector<std::string> failures(kClients);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      bool good = false;
      switch (i % 3) {
        case 0: {
          const std::string id = "echo&n=" + std::to_string(i);
          const RawResponse r = Get("/fixture.exe?" + id);
          good = r.bytes.ends_with("arg=[" + id + "&HULM_SUSER=" + kGetPairs + "]");
          break;
        }
        case 1:
          good = Get("/large.dat").Body() == large;
          break;
        default:
          good = Get("/a%20b.txt").Body() == text;
          break;
      }
      if (!good) ++wrong;
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(wrong.load(), 0);
}

class RequestReading : public ServingTest {};

TEST_F(RequestReading, BareLineFeedsEndLinesAsWellAsCrLf) {
  const auto start = std::chrono::steady_clock::now();
  const RawResponse response = Ask("GET /a%20b.txt HTTP/1.1\nHost: x\n\n");
  EXPECT_FALSE(response.timedOut);
  EXPECT_EQ(response.StatusLine(), "HTTP/1.1 200 OK");
  EXPECT_EQ(response.Body(), "a b");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  // The body of a POST starts at its blank line, whatever its line ends.
  const std::string body = "A=1&B=2";
  const RawResponse post = Ask("POST /fixture.exe?echo HTTP/1.1\nContent-Length: " +
                               std::to_string(body.size()) + "\n\n" + body);
  EXPECT_NE(post.bytes.find("A=1&B=2]"), std::string::npos) << post.bytes;
}

// A client that sends a byte now and then never ends its header block: one deadline for the
// whole request frees its worker, where a time limit per receive never would.
TEST_F(RequestReading, ATricklingClientIsCutOffAtTheRequestDeadline) {
  e2e::Connection connection;
  ASSERT_TRUE(connection.Open(Port()));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(connection.Send("GET / HTTP/1.1\r\n"));
  bool closed = false;
  while (!closed && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    connection.Send("X");
    closed = connection.PeerClosed(std::chrono::seconds(1));
  }
  const auto held = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(closed);
  EXPECT_GE(held, std::chrono::seconds(19));
  EXPECT_LT(held, std::chrono::seconds(25));
  EXPECT_TRUE(LogShows("HULM.log", "Error recieving request from client, rc = 11"));
}

TEST_F(RequestReading, ARequestOverTheLimitIsRefusedWithoutReadingIt) {
  // The body is announced but never sent: the answer must not wait for it.
  const RawResponse response =
      Ask("POST /fixture.exe?echo HTTP/1.1\r\nContent-Length: 40000\r\n\r\nA=1");
  EXPECT_FALSE(response.timedOut);
  EXPECT_EQ(response.StatusLine(), "HTTP/1.1 413 Request Entity Too Large");
  EXPECT_EQ(response.Header("Content-Length"), std::to_string(response.Body().size()));
  EXPECT_TRUE(LogShows("HULM.log", "Request of 40058 bytes refused, the limit is 32767 bytes"));

  const RawResponse huge =
      Ask("POST /fixture.exe?echo HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n");
  EXPECT_EQ(huge.StatusLine(), "HTTP/1.1 413 Request Entity Too Large");
}

TEST(ShutdownRequest, FromTheLoopbackAddressEndsTheServerWithZero) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.Ok()) << installation.Output();
  e2e::Server server(installation);
  ASSERT_TRUE(server.Start()) << server.ConsoleOutput();
  // What "Hulm -u" sends: the request with its terminating zero byte.
  const e2e::RawResponse response =
      e2e::Exchange(installation.Port(), std::string("HULMKillService KILLHTTP/1.0\r\n\r\n", 34));
  EXPECT_EQ(response.bytes, "");
  EXPECT_EQ(server.WaitForExit(), 0);
  EXPECT_NE(installation.ReadLog("HULM.log")
                .find("Remote application shutdown requested. Application terminating."),
            std::string::npos);
}

TEST_F(Documents, TodaysMediaTypesGoOutWithTheirContentType) {
  const std::pair<const char*, const char*> types[] = {
      {"mp4", "video/mp4"},   {"m4v", "video/mp4"},    {"mov", "video/quicktime"},
      {"webm", "video/webm"}, {"mkv", "video/x-matroska"}, {"ogv", "video/ogg"},
      {"flac", "audio/flac"}, {"m4a", "audio/mp4"},    {"aac", "audio/aac"},
      {"opus", "audio/ogg"},  {"oga", "audio/ogg"},    {"ogg", "audio/ogg"},
      {"avif", "image/avif"}, {"heic", "image/heic"},  {"heif", "image/heif"},
      {"webp", "image/webp"}, {"vtt", "text/vtt"},     {"mts", "video/mp2t"},
  };
  for (const auto& [extension, type] : types) {
    const std::string name = std::string("today.") + extension;
    ASSERT_TRUE(e2e::WriteFile(Installation().Path("htdocs/" + name), "x"));
    EXPECT_EQ(Get("/" + name).Header("Content-Type"), type) << name;
  }
}
