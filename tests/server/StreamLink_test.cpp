// Signed stream paths: a link opens exactly its file for its user until it expires, and nothing
// else; its text survives the document road's decoding.
#include "server/StreamLink.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/ConfinedPath.h"

namespace {

constexpr std::string_view kSecret = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kExpiry = kNow + 24 * 3600;

std::string Link(std::string_view path, std::string_view user = "alice",
                 std::int64_t expiry = kExpiry) {
  return SignedStreamPath(kSecret, user, path, expiry);
}

// The link with one character of its hash changed.
std::string Tampered(std::string link) {
  const std::size_t at = link.find('/', 4) - 1;
  link[at] = link[at] == '0' ? '1' : '0';
  return link;
}

}  // namespace

TEST(StreamLink, TheFormOfALink) {
  const std::string link = Link("/Media/Music/Night Drive/01 & \"Intro\".mp3");
  // /ST/<user>.<expiry>.<64 hex digits>/<path, escaped where a URL or the playlist needs it>
  const std::string prefix = "/ST/alice." + std::to_string(kExpiry) + ".";
  ASSERT_EQ(link.substr(0, prefix.size()), prefix);
  const std::size_t slash = link.find('/', prefix.size());
  ASSERT_EQ(slash, prefix.size() + 64) << link;
  EXPECT_EQ(link.substr(slash), "/Media/Music/Night%20Drive/01%20%26%20%22Intro%22.mp3");
  // Decoding leaves the token as it is.
  EXPECT_EQ(PercentDecoded(link).substr(0, slash), link.substr(0, slash));
}

TEST(StreamLink, OnlyTheLinkedFileForItsUserUntilItExpires) {
  const std::string song = Link("/Media/Music/Night Drive/01 City Lights.mp3");
  const std::string songPath = song.substr(song.find('/', 4));
  struct Case {
    std::string name;
    std::string url;
    std::int64_t now;
    bool admitted;
  };
  const Case cases[] = {
      {"valid", song, kNow, true},
      {"valid until the last second", song, kExpiry - 1, true},
      {"on the stream address (two slashes)", "/" + song, kNow, true},
      {"expired", song, kExpiry, false},
      {"expired long ago", Link("/Media/a.mp3", "alice", kNow - 10), kNow, false},
      {"another path", song.substr(0, song.find('/', 4)) + "/Media/Music/other.mp3", kNow, false},
      {"another spelling of a climb", song.substr(0, song.find('/', 4)) +
                                          "/Media/Music/Night Drive/../other.mp3", kNow, false},
      {"a changed token", Tampered(song), kNow, false},
      {"another user", "/ST/bob" + song.substr(9), kNow, false},
      {"a later expiry", "/ST/alice." + std::to_string(kExpiry + 1) + song.substr(15), kNow, false},
      {"a query after the file", song + "?x=1", kNow, false},
      {"a CGI program", Link("/MervaneListing.exe"), kNow, false},
      {"a CGI program with a query", Link("/MervaneListing.exe?Media"), kNow, false},
      {"no path", song.substr(0, song.find('/', 4)), kNow, false},
      {"a bare folder slash", song.substr(0, song.find('/', 4)) + "/", kNow, false},
      {"no token", "/ST//Media/a.mp3", kNow, false},
      {"not a stream path", songPath, kNow, false},
      {"another secret", SignedStreamPath("ff", "alice", "/Media/a.mp3", kExpiry), kNow, false},
      {"a user name with a dot", Link("/Media/a.mp3", "al.ice"), kNow, false},
  };
  for (const Case& c : cases) {
    const auto grant = CheckStreamPath(kSecret, c.url, c.now);
    EXPECT_EQ(grant.has_value(), c.admitted) << c.name << ": " << c.url;
    if (grant && c.admitted) {
      EXPECT_EQ(grant->user, "alice") << c.name;
      EXPECT_EQ(grant->path, "/Media/Music/Night%20Drive/01%20City%20Lights.mp3") << c.name;
    }
  }
  EXPECT_FALSE(CheckStreamPath("", song, kNow)) << "no secret, no link";
}

// A link reaches the file the plain entry would reach: the document road opens the same path for
// both, for names in any script, as a form's URL path or as a link's plain name. A folder link is
// made (the playlist does not look at the disk) and admitted; the document road then answers 404
// as for any folder.
TEST(StreamLink, TheLinkedPathIsThePathThePlainEntryOpens) {
  for (std::string path :
       {"/Media/Photos/", "/Media/Café Müller – 東京/Song.flac",
        "/Media/Caf%C3%A9%20M%C3%BCller/Song.flac", "/Media/Tom%20&%20Jerry.mp3",
        "/Media/Anna & Tom's/x+y.mp4", "/Media/#1 <hit>.mp3"}) {
    const std::string link = Link(path);
    EXPECT_EQ(link.find_first_of(" &<>\"#?"), std::string::npos) << link;
    const auto grant = CheckStreamPath(kSecret, link, kNow);
    ASSERT_TRUE(grant.has_value()) << path;
    EXPECT_EQ(PercentDecoded(PercentDecoded(grant->path)), PercentDecoded(PercentDecoded(path)))
        << link;
  }
}
