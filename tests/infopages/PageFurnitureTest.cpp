// Every picture the pages point at below /NA/ is part of the installation data: the paths in the
// pages the listing program writes, in the shipped "Mervane.cfg", and in the programs' sources
// (the administration pages name buttons of their own).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <strings.h>

#include "InfoPagesSite.h"

namespace {

// The path below install/htdocs that a URL path names, matching each component without regard
// to case as the installation's file system lookups do; empty when nothing matches.
fs::path InstalledFile(const std::string& urlPath) {
  fs::path at = InstallData() / "htdocs";
  std::size_t start = 1;
  while (start <= urlPath.size()) {
    std::size_t end = urlPath.find('/', start);
    if (end == std::string::npos) end = urlPath.size();
    const std::string component = urlPath.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    if (!fs::is_directory(at)) return {};
    fs::path found;
    for (const fs::directory_entry& entry : fs::directory_iterator(at)) {
      if (strcasecmp(entry.path().filename().c_str(), component.c_str()) == 0) {
        found = entry.path();
        break;
      }
    }
    if (found.empty()) return {};
    at = found;
  }
  return fs::is_regular_file(at) ? at : fs::path();
}

// The /NA/ paths of pictures and style sheets in a text: quoted values such as
// src="/na/icons/HomeButton.gif" or href='/NA/SmallScreens.css'.
std::set<std::string> NaPictures(const std::string& text) {
  static const std::regex picture(R"re(["'](/na/[^"'<>]*\.(gif|jpg|jpeg|png|css))["'])re",
                                  std::regex::icase);
  std::set<std::string> paths;
  for (std::sregex_iterator it(text.begin(), text.end(), picture), end; it != end; ++it) {
    paths.insert((*it)[1].str());
  }
  return paths;
}

void ExpectInstalled(const std::set<std::string>& paths, const std::string& where) {
  for (const std::string& path : paths) {
    EXPECT_FALSE(InstalledFile(path).empty()) << path << " named by " << where;
  }
}

// Width and height from a GIF's logical screen descriptor; {0, 0} when it is not a GIF.
std::pair<int, int> GifSize(const fs::path& file) {
  const std::string bytes = ReadFileBytes(file);
  if (bytes.size() < 10 || (bytes.compare(0, 6, "GIF89a") != 0 && bytes.compare(0, 6, "GIF87a") != 0)) {
    return {0, 0};
  }
  auto word = [&](std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
  };
  return {word(6), word(8)};
}

TEST(PageFurnitureTest, EveryPictureTheListingPagesShowIsInstalled) {
  ListingInstallation site(true);
  InstallHelpDocuments(site);
  // One file of every listed type, one type without an icon of its own, and a subfolder;
  // downloads on (the key absent).
  site.WriteSettings({}, {"EnableDownload"}, "FileType = \".pdf\"\n");
  for (const char* type : {".asf", ".avi", ".doc", ".m3u", ".mp3", ".mpeg", ".mpg", ".ra", ".rm",
                           ".txt", ".wav", ".wax", ".wma", ".wmv", ".wvx", ".xls", ".pdf"}) {
    site.File(std::string("Media/All/file") + type);
  }
  site.Folder("Media/All/Sub");

  std::set<std::string> shown;
  for (const char* argument :
       {"Media/All&HULM_SUSER=admin", "&PAGE=MervaneDisplayAbout&HULM_SUSER=admin",
        "&PAGE=MervaneListingFAQ&HULM_SUSER=admin", "Help=\\Help\\MervaneListing.hlp&HULM_SUSER=admin",
        "&PAGE=ChangePasswordUserInputPage&HULM_SUSER=admin"}) {
    const ListingRun run = site.Run(argument);
    const std::set<std::string> pictures = NaPictures(run.page);
    ExpectInstalled(pictures, argument);
    shown.insert(pictures.begin(), pictures.end());
  }
  // The pages did name what the test is about.
  for (const char* expected :
       {"/na/icons/HomeButton.gif", "/na/icons/SearchButton.gif", "/na/icons/PasswordButton.gif",
        "/na/icons/HelpButton.gif", "/na/icons/FAQButton.gif", "/na/icons/AboutButton.gif",
        "/NA/icons/Folder.gif", "/NA/icons/Download.gif", "/NA/icons/Music.gif",
        "/NA/Icons/Movie.gif", "/NA/icons/Document.gif", "/NA/icons/Spreadsheet.gif",
        "/NA/icons/UnknownDoc.gif", "/NA/Icons/Logo-Large.gif", "/NA/backgrounds/Lumarel.jpg"}) {
    EXPECT_EQ(shown.count(expected), 1u) << expected;
  }
}

TEST(PageFurnitureTest, EveryPictureOfTheShippedSettingsAndTheSourcesIsInstalled) {
  ExpectInstalled(NaPictures(ReadFileBytes(InstallData() / "cgi-bin" / "Mervane.cfg")),
                  "install/cgi-bin/Mervane.cfg");
  const std::set<std::string> decoration =
      NaPictures(ReadFileBytes(InstallData() / "PageInfo" / "PageInfo.conf"));
  EXPECT_EQ(decoration.count("/NA/SmallScreens.css"), 1u);
  ExpectInstalled(decoration, "install/PageInfo/PageInfo.conf");
  const fs::path source = InstallData().parent_path();
  for (const char* folder : {"listing", "admin", "runtime", "server"}) {
    if (!fs::is_directory(source / folder)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      ExpectInstalled(NaPictures(ReadFileBytes(entry.path())), entry.path().string());
    }
  }
}

TEST(PageFurnitureTest, IconsAreGifsOfTheSizeThePagesGiveThem) {
  for (const fs::directory_entry& entry :
       fs::directory_iterator(InstallData() / "htdocs" / "NA" / "icons")) {
    const auto [width, height] = GifSize(entry.path());
    EXPECT_GT(width, 0) << entry.path() << " is not a GIF";
    // Icons and buttons sit in table rows and button bars; only the logo is large.
    if (entry.path().filename() != "Logo-Large.gif") {
      EXPECT_LE(height, 32) << entry.path();
    }
  }
  // The about pages write this logo's size into their image tag.
  EXPECT_EQ(GifSize(InstallData() / "htdocs" / "NA" / "icons" / "Logo-Large.gif"),
            std::make_pair(300, 227));
}

}  // namespace
