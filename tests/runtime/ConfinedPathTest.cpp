#include "runtime/ConfinedPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/common/TempFolder.h"

namespace {

constexpr PathRule kAsWritten{
    .decoding = PathDecoding::kNone, .collapse = false, .limit = 0, .installation = {}};
// The server's document road: the document was decoded once before it was joined to the home.
constexpr PathRule kDocument{
    .decoding = PathDecoding::kPercent, .collapse = false, .limit = 0, .installation = {}};
// The server's program road: never decoded, separators and "." components collapsed.
constexpr PathRule kProgram{
    .decoding = PathDecoding::kNone, .collapse = true, .limit = 0, .installation = {}};
// The listing's folder paths: a query text, decoded with plus signs as blanks, 1,024 at most.
constexpr PathRule kFolder{
    .decoding = PathDecoding::kPercentPlusSpace, .collapse = false, .limit = 1024, .installation = {}};

// Every way up that one of the roads refuses, and the spellings that stay below the root.
TEST(ConfinePath, RefusesEveryClimbOfEveryRoad) {
  const std::string home = "\\opt\\hulm\\htdocs\\";
  const std::string media = "\\opt\\hulm\\htdocs\\Media";
  const std::string cgi = "\\opt\\hulm\\cgi-bin\\";
  const std::string docs = "\\opt\\hulm\\htdocs";
  struct Case {
    const char* road;
    std::string path;
    std::string root;
    PathRule rule;
    bool legal;
    std::string judged;  // the path as decoded and standardized
  } cases[] = {
      // The rule itself: no parent step anywhere, the root a whole prefix, case ignored.
      {"rule", "c:\\media\\a\\..\\b", "c:\\media", kAsWritten, false, "c:\\media\\a\\..\\b"},
      {"rule", "c:\\media\\a\\..", "c:\\media", kAsWritten, false, "c:\\media\\a\\.."},
      {"rule", "c:\\media\\..\\media\\x", "c:\\media", kAsWritten, false, "c:\\media\\..\\media\\x"},
      {"rule", "c:\\mediax\\file", "c:\\media", kAsWritten, false, "c:\\mediax\\file"},
      {"rule", "c:\\other\\x", "c:\\media", kAsWritten, false, "c:\\other\\x"},
      {"rule", "C:\\MEDIA\\x", "c:\\media", kAsWritten, true, "C:\\MEDIA\\x"},
      {"rule", "c:\\media", "c:\\media", kAsWritten, true, "c:\\media"},
      {"rule", "c:\\media\\a..b\\x", "c:/media", kAsWritten, true, "c:\\media\\a..b\\x"},
      // Documents: "/../x", "/%2e%2e/x", "/..%2fx", "/..%5cx", "/%252e%252e%252fx" and a climb
      // from a subfolder, each as the road hands it over after its first decoding.
      {"document", home + "..\\x", home, kDocument, false, home + "..\\x"},
      {"document", home + "../x", home, kDocument, false, home + "..\\x"},
      {"document", home + "..%2fx", home, kDocument, false, home + "..\\x"},
      {"document", home + "..%5cx", home, kDocument, false, home + "..\\x"},
      {"document", home + "%2e%2e%2fx", home, kDocument, false, home + "..\\x"},
      {"document", home + "sub\\..\\..\\conf\\hulm.conf", home, kDocument, false,
       home + "sub\\..\\..\\conf\\hulm.conf"},
      {"document", home + "a%20b.txt", home, kDocument, true, home + "a b.txt"},
      {"document", home + "a+b%2b.txt", home, kDocument, true, home + "a+b+.txt"},
      {"document", home + "Caf%C3%A9/x.jpg", home, kDocument, true, home + "Caf\xC3\xA9\\x.jpg"},
      // Programs: "/../bin/Hulm.exe" climbs; escapes are names here, and "LA\\\\x" or "\\.\\LA"
      // are judged as the LA folder they open.
      {"program", cgi + "..\\bin\\Hulm.exe", cgi, kProgram, false, cgi + "..\\bin\\Hulm.exe"},
      {"program", cgi + "x\\..\\..\\bin", cgi, kProgram, false, cgi + "x\\..\\..\\bin"},
      {"program", cgi + "%2e%2e\\x.exe", cgi, kProgram, true, cgi + "%2e%2e\\x.exe"},
      {"program", cgi + "LA\\\\x.exe", cgi, kProgram, true, cgi + "LA\\x.exe"},
      {"program", cgi + ".\\LA/x.exe", cgi, kProgram, true, cgi + "LA\\x.exe"},
      // Listing folders, from the request's path part as the page links and visitors spell them.
      {"folder", media + "\\%2e%2e\\Other", media, kFolder, false, media + "\\..\\Other"},
      {"folder", media + "\\..\\Other", media, kFolder, false, media + "\\..\\Other"},
      {"folder", media + "\\Music\\..%2f..%2fOther", media, kFolder, false,
       media + "\\Music\\..\\..\\Other"},
      {"folder", media + "\\Music%2f%2e%2e%2f%2e%2e", media, kFolder, false,
       media + "\\Music\\..\\.."},
      {"folder", media + "\\Music\\%5c..%5c..", media, kFolder, false, media + "\\Music\\\\..\\.."},
      {"folder", "\\opt\\hulm\\htdocs\\Other", media, kFolder, false, "\\opt\\hulm\\htdocs\\Other"},
      {"folder", media + "\\" + std::string(1100, 'a'), media, kFolder, false,
       media + "\\" + std::string(1100, 'a')},
      {"folder", media + "\\Night+Drive%20%26+more", media, kFolder, true,
       media + "\\Night Drive & more"},
      // Help pages: the value arrives decoded; a "/" climbs as well as a "\".
      {"help", docs + "\\Help\\..\\..\\conf\\x", docs + "\\", kAsWritten, false,
       docs + "\\Help\\..\\..\\conf\\x"},
      {"help", docs + "\\Help/../../Secret.mp3", docs + "\\", kAsWritten, false,
       docs + "\\Help\\..\\..\\Secret.mp3"},
      {"help", docs + "\\Help\\MervaneListing.hlp", docs + "\\", kAsWritten, true,
       docs + "\\Help\\MervaneListing.hlp"},
      // Search hits: the holder folder of an index record.
      {"search", docs + "\\Media\\..\\Other", media, kAsWritten, false, docs + "\\Media\\..\\Other"},
      {"search", docs + "/Media/../Other", media, kAsWritten, false, docs + "\\Media\\..\\Other"},
      {"search", docs + "\\Media\\%2e%2e\\Other", media, kAsWritten, true,
       docs + "\\Media\\%2e%2e\\Other"},
  };
  for (const Case& c : cases) {
    const ConfinedPath confined = ConfinePath(c.path, c.root, c.rule);
    EXPECT_EQ(c.legal, confined.legal) << c.road << ": " << c.path << " under " << c.root;
    EXPECT_EQ(c.judged, confined.path) << c.road << ": " << c.path;
  }
}

// The owner links folders of the machine into the library; a link into the installation's own
// files (settings, logs, programs, the registry, drive C) is refused like a climb.
TEST(ConfinePath, LinksLeadAnywhereButIntoTheInstallation) {
  namespace fs = std::filesystem;
  TempFolder folder;
  for (const char* made : {"inst/conf", "inst/log", "inst/cgi-bin", "inst/drive_c/log",
                           "inst/htdocs/Media/Real", "disk/Film", "etc-hulm"}) {
    fs::create_directories(folder.Host(made));
  }
  folder.Write("inst/conf/user.conf", "secret");
  folder.Write("etc-hulm/registry", "[key]");
  folder.Write("disk/Film/a.mp4", "film");
  const struct {
    const char* name;
    const char* target;
  } links[] = {{"Drive", "disk"},           {"cfg", "inst/conf"},    {"inst", "inst"},
               {"logs", "inst/log"},        {"c", "inst/drive_c"},   {"etc", "etc-hulm"},
               {"Again", "inst/htdocs/Media/Real"}, {"bin", "inst/cgi-bin"}};
  for (const auto& link : links) {
    fs::create_directory_symlink(folder.Host(link.target),
                                 folder.Host(std::string("inst/htdocs/Media/") + link.name));
  }
  setenv("HULM_REGISTRY", folder.Host("etc-hulm/registry").c_str(), 1);
  setenv("HULM_DRIVE_C", folder.Host("inst/drive_c").c_str(), 1);

  const std::string root = folder.Internal("inst/htdocs");
  const std::string installation = folder.Internal("inst");
  const PathRule rule{.decoding = PathDecoding::kNone,
                      .collapse = false,
                      .limit = 0,
                      .installation = installation};
  const struct {
    const char* below;
    bool legal;
  } cases[] = {
      {"\\Media\\Drive\\Film\\a.mp4", true},    // another disk
      {"\\Media\\Drive\\Film\\none.mp4", true}, // missing: the road answers 404 as before
      {"\\media\\drive\\film", true},           // spelled in any case
      {"\\Media\\Again\\x.jpg", true},          // a link within the document folder
      {"\\Media\\inst\\htdocs\\Media", true},   // through the installation back into the library
      {"\\Media\\cfg\\user.conf", false},
      {"\\Media\\CFG\\USER.CONF", false},
      {"\\Media\\cfg", false},
      {"\\Media\\cfg\\missing", false},
      {"\\Media\\inst\\conf\\user.conf", false},
      {"\\Media\\logs\\HULM.log", false},
      {"\\Media\\bin", false},
      {"\\Media\\c\\log\\debug.log", false},
      {"\\Media\\etc\\registry", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.legal, ConfinePath(root + c.below, root, rule).legal) << c.below;
  }
  // Without an installation links are not looked at.
  EXPECT_TRUE(ConfinePath(root + "\\Media\\cfg\\user.conf", root, kAsWritten).legal);
  unsetenv("HULM_REGISTRY");
  unsetenv("HULM_DRIVE_C");
}

}  // namespace
