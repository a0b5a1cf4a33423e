// With authentication on, playlist entries name their files under signed stream paths: a player
// opens each one without the password, as the user who asked for the playlist, and a link opens
// nothing but its own file, and only until it expires.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <future>
#include <regex>
#include <string>
#include <vector>

#include "runtime/TextHelpers.h"
#include "server/StreamLink.h"
#include "tests/common/WebForms.h"
#include "tests/e2e/playlist/MediaPlayer.h"
#include "tests/e2e/support/Files.h"
#include "tests/e2e/support/Installation.h"
#include "tests/e2e/support/Process.h"
#include "tests/e2e/support/RawHttp.h"
#include "tests/e2e/support/Server.h"

using namespace e2e;

namespace {

constexpr const char* kUser = "boss";
constexpr const char* kPassword = "Stream2Links";
constexpr const char* kSong = "not really music, but bytes to compare";

std::string Credentials() {
  const std::string plain = std::string(kUser) + ":" + kPassword;
  char encoded[256];
  Base64Encode(encoded, reinterpret_cast<const unsigned char*>(plain.data()),
               static_cast<int>(plain.size()));
  return "Authorization: Basic " + std::string(encoded) + "\r\n";
}

std::string Ask(const std::string& method, const std::string& url,
                const std::string& headers = {}) {
  return method + " " + url + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

// The path of every reference of a playlist, after its scheme and host.
std::vector<std::string> EntryPaths(const std::string& playlist) {
  std::vector<std::string> paths;
  const std::regex reference("<ref HREF = \"http://[^/\"]+(/[^\"]*)\"/>");
  for (auto it = std::sregex_iterator(playlist.begin(), playlist.end(), reference);
       it != std::sregex_iterator(); ++it) {
    paths.push_back(webforms::HtmlUnescaped((*it)[1]));
  }
  return paths;
}

class StreamLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installation_.Ok()) << installation_.Output();
    for (const char* name : {"a.mp3", "Tom & Jerry.mp3"}) {
      ASSERT_TRUE(WriteFile(installation_.Path("htdocs/Media/") + name, kSong));
    }
    ASSERT_TRUE(server_.Start()) << server_.ConsoleOutput();
  }

  RawResponse Send(const std::string& request) { return Exchange(installation_.Port(), request); }

  // The playlist of both files, asked with the user's credentials, and its entries' paths.
  std::vector<std::string> PlayListPaths() {
    const RawResponse playlist =
        Send(Ask("GET",
                 "/PlayList.wax?PL=%2FMedia%2Fa.mp3&PL=%2FMedia%2FTom%2520%26%2520Jerry.mp3"
                 "&Submit=Play+Selections",
                 Credentials()));
    EXPECT_EQ(playlist.StatusLine(), "HTTP/1.1 200 OK") << playlist.bytes;
    return EntryPaths(playlist.Body());
  }

  std::string Secret() {
    std::string secret = ReadFile(installation_.Path("conf/stream.key"));
    while (!secret.empty() && secret.back() == '\n') secret.pop_back();
    return secret;
  }

  Installation installation_{{"--admin", kUser, "--password", kPassword, "--auth", "on"}};
  Server server_{installation_};
};

}  // namespace

TEST_F(StreamLinks, EntriesOpenWithoutThePasswordAsTheUserWhoAsked) {
  const std::vector<std::string> paths = PlayListPaths();
  ASSERT_EQ(paths.size(), 2u);
  const std::string token = "/ST/boss\\.\\d+\\.[0-9a-f]{64}";
  EXPECT_TRUE(std::regex_match(paths[0], std::regex(token + "/Media/a\\.mp3"))) << paths[0];
  EXPECT_TRUE(std::regex_match(paths[1], std::regex(token + "/Media/Tom%20%26%20Jerry\\.mp3")))
      << paths[1];

  for (const std::string& path : paths) {
    const RawResponse song = Send(Ask("GET", path));
    EXPECT_EQ(song.StatusLine(), "HTTP/1.1 200 OK") << path;
    EXPECT_EQ(song.Body(), kSong) << path;
    EXPECT_EQ(song.Header("Content-Type"), "audio/mpeg") << path;
    // A player asks for parts, and for the header alone.
    const RawResponse part = Send(Ask("GET", path, "Range: bytes=4-9\r\n"));
    EXPECT_EQ(part.StatusLine(), "HTTP/1.1 206 Partial Content") << path;
    EXPECT_EQ(part.Body(), std::string(kSong).substr(4, 6)) << path;
    EXPECT_EQ(Send(Ask("HEAD", path)).StatusLine(), "HTTP/1.1 200 OK") << path;
    // The request log names the user the link was made for.
    EXPECT_TRUE(WaitFor([&] {
      return installation_.ReadLog("HULMRequest.log").find("boss(127.0.0.1) GET " + path + "\r\n") !=
             std::string::npos;
    })) << path;
  }

  // The secret was made once, for the owner alone.
  struct stat st{};
  ASSERT_EQ(stat(installation_.Path("conf/stream.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Secret().size(), 64u);
}

TEST_F(StreamLinks, ALinkOpensNothingButItsOwnFileUntilItExpires) {
  const std::vector<std::string> paths = PlayListPaths();
  ASSERT_EQ(paths.size(), 2u);
  const std::string token = paths[0].substr(0, paths[0].find("/Media/"));
  std::string changed = paths[0];
  changed[token.size() - 1] = changed[token.size() - 1] == '0' ? '1' : '0';
  const std::string secret = Secret();
  ASSERT_FALSE(secret.empty());
  const std::int64_t now = std::time(nullptr);
  struct Case {
    std::string name, request, status;
  };
  const Case cases[] = {
      {"another file", Ask("GET", token + "/Media/Tom%20%26%20Jerry.mp3"), "401 Unauthorized"},
      {"a changed token", Ask("GET", changed), "401 Unauthorized"},
      {"an expired link", Ask("GET", SignedStreamPath(secret, kUser, "/Media/a.mp3", now - 1)),
       "401 Unauthorized"},
      {"a POST", Ask("POST", paths[0]), "401 Unauthorized"},
      {"a CGI program",
       Ask("GET", SignedStreamPath(secret, kUser, "/MervaneListing.exe", now + 3600)),
       "401 Unauthorized"},
      {"a folder", Ask("GET", SignedStreamPath(secret, kUser, "/Media/", now + 3600)),
       "404 Not Found"},
  };
  // Refusals wait out the pause after a failed sign-in: asked side by side.
  std::vector<std::future<RawResponse>> answers;
  for (const Case& c : cases) {
    answers.push_back(std::async(std::launch::async, [&] { return Send(c.request); }));
  }
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].get().StatusLine(), "HTTP/1.1 " + cases[i].status) << cases[i].name;
  }
}

// The player opens the playlist with the credentials in its URL, then each entry by itself: an
// MP4 whose index is at its end (it must ask for parts) and a WAV, each fetched as the user.
TEST_F(StreamLinks, AMediaPlayerPlaysEveryEntryWithAuthenticationOn) {
  if (!HaveMediaPlayer()) GTEST_SKIP() << "no media player: cvlc (Debian vlc-bin) is not installed";
  const RunResult clip = RunProgram(
      {"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi",
       "-i", "testsrc2=size=160x120:rate=10", "-f", "lavfi", "-i", "sine=frequency=440", "-t",
       "2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
       installation_.Path("htdocs/Media/Phone Clip.mp4")});
  ASSERT_EQ(clip.exitCode, 0) << clip.err;
  const RunResult tone =
      RunProgram({"/usr/bin/sox", "-n", "-r", "8000", "-c", "1",
                  installation_.Path("htdocs/Media/tone.wav"), "synth", "1", "sine", "660"});
  ASSERT_EQ(tone.exitCode, 0) << tone.err;

  const std::string url = "http://" + std::string(kUser) + ":" + kPassword + "@127.0.0.1:" +
                          std::to_string(installation_.Port()) + "/PlayList.wax?PL=" +
                          webforms::FormEncoded("/Media/Phone%20Clip.mp4") + "&PL=" +
                          webforms::FormEncoded("/Media/tone.wav") + "&Submit=Play+Selections";
  const RunResult played = PlayWithMediaPlayer(installation_, url);

  const std::string log = installation_.ReadLog("HULMRequest.log");
  EXPECT_NE(log.find("boss(127.0.0.1) GET /PlayList.wax?PL="), std::string::npos) << log;
  for (const std::string entry : {"/Media/Phone%20Clip.mp4\r\n", "/Media/tone.wav\r\n"}) {
    const std::regex line("boss\\(127\\.0\\.0\\.1\\) GET /ST/boss\\.\\d+\\.[0-9a-f]{64}" +
                          std::regex_replace(entry, std::regex("\\."), "\\."));
    EXPECT_TRUE(std::regex_search(log, line)) << entry << log << played.out << played.err;
  }
  // An entry is not worth a sign-in failure: the player never asked for the password.
  EXPECT_EQ(installation_.ReadLog("HULM.log").find("Authentication failed"), std::string::npos);
}
