// Playlists from the running server, asked the way a browser asks after a listing page: a click
// on one file's link, or the form with ticked boxes; and a real media player that opens the
// playlist and fetches the media it names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/WebForms.h"
#include "tests/e2e/playlist/MediaPlayer.h"
#include "tests/e2e/support/Files.h"
#include "tests/e2e/support/Installation.h"
#include "tests/e2e/support/Process.h"
#include "tests/e2e/support/RawHttp.h"
#include "tests/e2e/support/Server.h"

using namespace e2e;

namespace {

std::string Get(const std::string& url, const std::string& host) {
  return "GET " + url + " HTTP/1.1\r\nHost: " + host + "\r\nAccept: */*\r\n\r\n";
}


std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    found.push_back(webforms::HtmlUnescaped((*it)[1]));
  }
  return found;
}

std::string Entry(const std::string& reference) {
  return "  <Entry>\n    <ref HREF = \"" + reference + "\"/>\n  </Entry>\n\n";
}

class PlayListServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installation_.Ok()) << installation_.Output();
    for (const char* name : {"a.mp3", "b x.mp3", "Tom & Jerry.mp3"}) {
      ASSERT_TRUE(WriteFile(installation_.Path("htdocs/Media/") + name, "not really music"));
    }
    ASSERT_TRUE(server_.Start()) << server_.ConsoleOutput();
  }

  // The listing page of /Media, as the browser got it.
  std::string MediaPage() {
    const RawResponse page =
        Exchange(installation_.Port(), Get("/MervaneListing.exe?/Media", "127.0.0.1"));
    return page.bytes;
  }

  Installation installation_;
  Server server_{installation_};
};

}  // namespace

TEST_F(PlayListServer, LinkAndFormGiveTheEntriesOnTheBrowsersHost) {
  const std::string page = MediaPage();
  const std::vector<std::string> links =
      Matches(page, "href=\"(/PlayList\\.wax\\?PL=[^\"]*)\"");
  const std::vector<std::string> boxes =
      Matches(page, "<input type=\"checkbox\" name=\"PL\" value=\"([^\"]*)\">");
  ASSERT_EQ(boxes, (std::vector<std::string>{"/Media/a.mp3", "/Media/b%20x.mp3",
                                             "/Media/Tom%20&%20Jerry.mp3"}))
      << page;
  ASSERT_FALSE(links.empty()) << page;
  const std::string asxStart = "<ASX version = \"3.0\">\n\n";
  const std::string asxEnd = "</ASX>\n\n\n";
  const std::string host = "10.0.0.2:" + std::to_string(installation_.Port());

  // The link of "Tom & Jerry.mp3": a quoted value holding "&".
  std::string tomLink;
  for (const auto& link : links) {
    if (link.find("Tom") != std::string::npos) tomLink = link;
  }
  ASSERT_EQ(tomLink, "/PlayList.wax?PL='/Media/Tom%20&%20Jerry.mp3'&Submit=Play+Selections");
  RawResponse one = Exchange(installation_.Port(), Get(tomLink, host));
  EXPECT_EQ(one.StatusLine(), "HTTP/1.1 200 OK");
  EXPECT_EQ(one.Header("Content-Type"), "audio/x-ms-wax");
  EXPECT_EQ(one.Body(), asxStart + Entry("http://" + host + "/Media/Tom &amp; Jerry.mp3") + asxEnd);
  EXPECT_EQ(one.Header("Content-Length"), std::to_string(one.Body().size()));

  // The form with all three boxes ticked: the values come back decoded once, in their order.
  std::string query;
  for (const auto& value : boxes) query += "PL=" + webforms::FormEncoded(value) + "&";
  query += "Submit=Play+Selections";
  RawResponse three = Exchange(installation_.Port(), Get("/PlayList.wax?" + query, host));
  EXPECT_EQ(three.StatusLine(), "HTTP/1.1 200 OK");
  EXPECT_EQ(three.Body(), asxStart + Entry("http://" + host + "/Media/a.mp3") +
                              Entry("http://" + host + "/Media/b%20x.mp3") +
                              Entry("http://" + host + "/Media/Tom%20&amp;%20Jerry.mp3") + asxEnd);

  // Nothing ticked.
  RawResponse none =
      Exchange(installation_.Port(), Get("/PlayList.wax?Submit=Play+Selections", host));
  EXPECT_EQ(none.StatusLine(), "HTTP/1.1 200 OK");
  EXPECT_EQ(none.Header("Content-Length"), "539");
  EXPECT_EQ(none.Body().size(), 539u);
}

TEST_F(PlayListServer, AMediaPlayerOpensThePlayListAndFetchesTheMedia) {
  if (!HaveMediaPlayer()) {
    GTEST_SKIP() << "no media player: cvlc (Debian vlc-bin) is not installed";
  }
  // Short tones, so that the player (which plays in real time) is done in a few seconds.
  for (const auto& [name, pitch] : {std::pair{"tone.wav", "440"}, {"Tom & Jerry.wav", "660"}}) {
    const RunResult made =
        RunProgram({"/usr/bin/sox", "-n", "-r", "8000", "-c", "1",
                    installation_.Path("htdocs/Media/") + name, "synth", "1", "sine", pitch});
    ASSERT_EQ(made.exitCode, 0) << made.err;
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(installation_.Port()) +
                          "/PlayList.wax?PL=" + webforms::FormEncoded("/Media/tone.wav") +
                          "&PL=" + webforms::FormEncoded("/Media/Tom%20&%20Jerry.wav") +
                          "&Submit=Play+Selections";
  const RunResult played = PlayWithMediaPlayer(installation_, url);

  // The player always ends with 0; what it fetched shows in the server's request log.
  const std::string log = installation_.ReadLog("HULMRequest.log");
  EXPECT_NE(log.find(" GET /PlayList.wax?PL="), std::string::npos) << log;
  EXPECT_NE(log.find(" GET /Media/tone.wav\r\n"), std::string::npos)
      << log << played.out << played.err;
  EXPECT_NE(log.find(" GET /Media/Tom%20&%20Jerry.wav\r\n"), std::string::npos)
      << log << played.out << played.err;
}
