// Playlists as the exchange sends them: the three forms of reference, the order of the PL
// arguments, quoted values, the no-selection page and the bound of the playlist field.
#include <gtest/gtest.h>

#include <string>

#include "ExchangeOverSocket.h"
#include "ServerTestRoot.h"
#include "server/HULM.h"
#include "server/PlayListText.h"

namespace {

constexpr const char* kSettings =
    "HULM_ListenPort = \"8080\"\n"
    "html = \"text/html\"\n"
    "wax = \"audio/x-ms-wax\"\n";

std::string Asx(const std::string& entries) {
  return "<ASX version = \"3.0\">\n\n" + entries + "</ASX>\n\n\n";
}
std::string Entry(const std::string& reference) {
  return "  <Entry>\n    <ref HREF = \"" + reference + "\"/>\n  </Entry>\n\n";
}

std::string PlayList(HULM& server, const std::string& headers, const std::string& arguments) {
  return ExchangeOverSocket(server, "GET /PlayList.wax?x HTTP/1.1\r\n" + headers + "\r\n",
                            [&](HTTPDoc& exchange) { exchange.BuildPlayList(arguments.c_str()); });
}

}  // namespace

TEST(HTTPDocPlayList, EntriesFollowThePLArgumentsInOrder) {
  ServerTestRoot root;
  root.WriteSettings(std::string(kSettings) + "HULM_StreamAddy = \"media.example.org\"\n");
  HULM server;
  const std::string host = "Host: 10.0.0.2:8080\r\n";
  const struct {
    std::string headers, arguments, body;
  } cases[] = {
      {host, "PL='/Media/a.mp3'&Submit=Play+Selections&HULM_SUSER=",
       Asx(Entry("http://10.0.0.2:8080/Media/a.mp3"))},
      // Three ticked boxes, as the browser encodes them.
      {"Accept: */*\r\n" + host,
       "PL=%2FMedia%2Fc.mp3&PL=%2FMedia%2Fa.mp3&PL=%2FMedia%2Fb%2520x.mp3&Submit=Play+Selections"
       "&HULM_SUSER=guest",
       Asx(Entry("http://10.0.0.2:8080/Media/c.mp3") + Entry("http://10.0.0.2:8080/Media/a.mp3") +
           Entry("http://10.0.0.2:8080/Media/b%20x.mp3"))},
      {host, "PL=/My%20Song+1.mp3&HULM_SUSER=", Asx(Entry("http://10.0.0.2:8080/My Song+1.mp3"))},
      // The quotes let a value hold "&"; the markup escapes it.
      {host, "PL='/Tom & Jerry.mp3'&PL='/b.mp3'&HULM_SUSER=",
       Asx(Entry("http://10.0.0.2:8080/Tom &amp; Jerry.mp3") + Entry("http://10.0.0.2:8080/b.mp3"))},
      // A POST body is part of the arguments text.
      {host, "x=1&HULM_SUSER=&\r\n\r\nPL=/a.mp3&PL=/b.mp3",
       Asx(Entry("http://10.0.0.2:8080/a.mp3") + Entry("http://10.0.0.2:8080/b.mp3"))},
      // Without a Host header the stream address and the listen port name the server.
      {"", "PL=/a.mp3&HULM_SUSER=", Asx(Entry("http://media.example.org:8080//a.mp3"))},
  };
  for (const auto& c : cases) {
    const std::string response = PlayList(server, c.headers, c.arguments);
    EXPECT_EQ(response.substr(0, 13), "HTTP/1.1 200 ") << c.arguments;
    EXPECT_EQ(ResponseBody(response), c.body) << c.arguments;
    EXPECT_EQ(ResponseHeader(response, "Content-Length"), std::to_string(c.body.size()));
    EXPECT_EQ(ResponseHeader(response, "Content-Type"), "audio/x-ms-wax");
  }
}

TEST(HTTPDocPlayList, WithoutHostOrStreamAddressTheValueStandsAlone) {
  ServerTestRoot root;
  root.WriteSettings(kSettings);
  HULM server;
  EXPECT_EQ(ResponseBody(PlayList(server, "", "PL=/a.mp3&PL=b.mp3&HULM_SUSER=")),
            Asx(Entry("/a.mp3") + Entry("b.mp3")));
}

TEST(HTTPDocPlayList, NoPLArgumentGivesTheNoSelectionPage) {
  ServerTestRoot root;
  root.WriteSettings(kSettings);
  HULM server;
  for (const std::string arguments :
       {"Submit=Play+Selections&HULM_SUSER=", "x=aPL=b&HULM_SUSER=", "XPL=a&HULM_SUSER="}) {
    const std::string response = PlayList(server, "Host: h\r\n", arguments);
    EXPECT_EQ(response.substr(0, 13), "HTTP/1.1 200 ") << arguments;
    EXPECT_EQ(ResponseHeader(response, "Content-Length"), "539") << arguments;
    EXPECT_EQ(ResponseHeader(response, "Content-Type"), "text/html") << arguments;
    EXPECT_EQ(ResponseBody(response), kNoSelectionPage) << arguments;
  }
  // Nothing failed, so nothing is reported as a failed send.
  EXPECT_EQ(root.MainLog().find("Error sending"), std::string::npos) << root.MainLog();
}

TEST(HTTPDocPlayList, APlayListStopsBeforeTheEntryThatDoesNotFit) {
  ServerTestRoot root;
  root.WriteSettings(kSettings);
  HULM server;
  // 500 entries of 1,000 characters would make about 500,000: the field holds 32,767.
  const std::string path = "/" + std::string(950, 'm') + ".mp3";
  std::string arguments;
  for (int i = 0; i < 500; ++i) arguments += "PL=" + path + "&";
  arguments += "PL=/" + std::string(1100, 'z') + "&HULM_SUSER=";  // longer than an entry may be

  const std::string response = PlayList(server, "Host: h\r\n", arguments);
  const std::string body = ResponseBody(response);
  const std::string entry = Entry("http://h" + path);
  const std::size_t fit = (32767 - 23 - 9) / entry.size();
  std::string entries;
  for (std::size_t i = 0; i < fit; ++i) entries += entry;
  EXPECT_EQ(body, Asx(entries));
  EXPECT_LE(body.size(), 32767u);
  EXPECT_GT(body.size() + entry.size(), 32767u);
  EXPECT_EQ(ResponseHeader(response, "Content-Length"), std::to_string(body.size()));
  EXPECT_NE(root.MainLog().find("Play list full, entry " + std::to_string(fit + 1)),
            std::string::npos)
      << root.MainLog();

  // An entry too long for its buffer is left out; the others stay.
  const std::string longOne = "PL=/" + std::string(1100, 'z');
  EXPECT_EQ(ResponseBody(PlayList(server, "Host: h\r\n", "PL=/a&" + longOne + "&PL=/b")),
            Asx(Entry("http://h/a") + Entry("http://h/b")));
  EXPECT_NE(root.MainLog().find("Play list entry 2 is "), std::string::npos) << root.MainLog();
}
