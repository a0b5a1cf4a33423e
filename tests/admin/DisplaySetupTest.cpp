// The display setup through the real program: the form filled from "Mervane.cfg", saving it back,
// the refusals, the warnings, the background choice and the reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "ConfigInstallation.h"

namespace {

// kUpdate is the query of a save, and kUpdateAction is the same page as the form's action
// attribute spells it, which SubmittedForm looks for.
constexpr const char* kUpdate = "PAGE=DISPLAY_SETUP_UPDATE";
constexpr const char* kUpdateAction = "MervaneConfig.exe?PAGE=DISPLAY_SETUP_UPDATE";

// The values of a key in a settings text, in file order.
std::vector<std::string> Values(const std::string& settings, const std::string& key) {
  std::vector<std::string> values;
  std::istringstream in(settings);
  for (std::string line; std::getline(in, line);) {
    // The key must be followed by a space or "=", so "Image" does not pick up lines of a longer
    // key that starts with it.
    if (line.rfind(key + " ", 0) != 0 && line.rfind(key + "=", 0) != 0) continue;
    const std::size_t open = line.find('"');
    const std::size_t close = line.find('"', open + 1);
    // The value is the text between the first two quotes, so a trailing "\r" of the file's CRLF
    // lines stays outside. For the line `Omit = "PRIVATE"`, this gives "PRIVATE".
    values.push_back(line.substr(open + 1, close - open - 1));
  }
  return values;
}

// A form body that changes nothing but what the test names: every default file and image type,
// the default numbers.
std::string DefaultPost(const std::string& changes = "") {
  std::string body;
  for (const char* type : {".asf", ".avi", ".doc", ".m3u", ".mp3", ".mpeg", ".mpg", ".ra", ".rm",
                           ".txt", ".wav", ".wax", ".wma", ".wmv", ".wvx", ".xls"}) {
    body += std::string("FileType=") + type + "&";
  }
  for (const char* type : {".bmp", ".jpeg", ".jpg", ".png", ".tif", ".tiff"}) {
    body += std::string("Image=") + type + "&";
  }
  body += "ThumbnailRows=4&ThumbnailColumns=3&ThumbnailWidth=320&ThumbnailHeight=240";
  // The changes go first: DefaultPost("Omit=x") is "Omit=x&FileType=.asf&…&ThumbnailHeight=240".
  return changes.empty() ? body : changes + "&" + body;
}

class DisplaySetupTest : public ::testing::Test {
 protected:
  // Each test gets a fresh installation, built with authentication off by the constructor's
  // default.
  ConfigInstallation site_;
};

// Eleven hand-made changes the form does not show (or shows as they are): a save of the form
// as it comes keeps every one of them, and a second save writes the same file again.
TEST_F(DisplaySetupTest, SavingTheFormKeepsEveryLineItDoesNotShow) {
  // The raw text adds a second Icon.mp3 line, an Icon.mxf, two more Omit values, a FAQ link, an
  // unknown key, and .gif, .mxf and .mxf as image, streaming and file types; every one is checked
  // after the save.
  site_.WriteSettings(
      [](DisplaySettings& s) {
        SetDisplayField(s.IconFolder, "/NA/icons/Mine.gif");
        SetDisplayField(s.MediaRoot, "Library");
      },
      {"Icon.mp3"},
      "Icon.mp3 = \"/NA/icons/MyMusic.gif\"\nIcon.mxf       = \"/NA/icons/Movie.gif\"\n"
      "Omit = \"PRIVATE\"\nOmit = \"~\"\nMervaneConfigFAQ = \"/faq.html\"\n"
      "MyOwnKey = \"kept\"\nImage = \".gif\"\nStreaming = \".mxf\"\nFileType = \".mxf\"\n");
  const std::string form = site_.Request("PAGE=DISPLAY_SETUP").page;
  // The body is exactly what a browser would post from the page as shown, so any line the form
  // loses is lost here too.
  const ListingRun saved = site_.Request(kUpdate, "admin", SubmittedForm(form, kUpdateAction));
  const std::string settings = site_.Settings();
  // Omit keeps the default "INCOMPLETE" first and the two hand-written values after it, in file
  // order.
  const std::vector<std::pair<const char*, std::vector<std::string>>> kept = {
      {"IconFolder", {"/NA/icons/Mine.gif"}},
      {"MediaRoot", {"Library"}},
      {"Icon.mp3", {"/NA/icons/MyMusic.gif"}},
      {"Icon.mxf", {"/NA/icons/Movie.gif"}},
      {"Omit", {"INCOMPLETE", "PRIVATE", "~"}},
      {"MervaneConfigFAQ", {"/faq.html"}},
      {"MyOwnKey", {"kept"}},
  };
  for (const auto& [key, values] : kept) EXPECT_EQ(Values(settings, key), values) << key;
  // Each of the three hand-written types must survive exactly once: kept, and not doubled by the
  // form also posting it.
  for (const auto& [key, value] :
       {std::pair{"Image", ".gif"}, std::pair{"Streaming", ".mxf"}, std::pair{"FileType", ".mxf"}}) {
    const std::vector<std::string> values = Values(settings, key);
    EXPECT_EQ(std::count(values.begin(), values.end(), value), 1) << key << "\n" << settings;
  }
  // Eleven is the ten types the Image select offers (listed in
  // TheFormShowsTheCurrentSettingsEscaped) plus the hand-written .gif.
  EXPECT_EQ(Values(settings, "Image").size(), 11u) << "the ten supported types and .gif";
  EXPECT_EQ(AdminPageBody(saved.page), "<p>Configuration successfully updated.</p>\n\n<hr>\n");
  // The page after the save already reflects the new file: the FAQ button it keeps.
  EXPECT_TRUE(Has(saved.page, "FAQButton.gif"));
  EXPECT_TRUE(Has(site_.ConfigLog(), "Configuration settings updated.")) << site_.ConfigLog();

  // A second round trip from the saved file must write byte for byte the same file.
  const std::string again = site_.Request("PAGE=DISPLAY_SETUP").page;
  site_.Request(kUpdate, "admin", SubmittedForm(again, kUpdateAction));
  EXPECT_EQ(site_.Settings(), settings);
}

// The form adds and removes image and streaming types as it does file types.
TEST_F(DisplaySetupTest, ImageAndStreamingTypesAreAddedAndRemovedLikeFileTypes) {
  const std::string form = site_.Request("PAGE=DISPLAY_SETUP").page;
  for (const char* part : {"              <select size=\"5\" name=\"Streaming\" multiple>\n"
                           "                <option selected>.mpeg</option>\n",
                           "<input type=\"text\" name=\"AddAdditionalImageType\" size=\"20\">",
                           "<input type=\"text\" name=\"AddAdditionalStreamingType\" size=\"20\">"}) {
    EXPECT_TRUE(Has(form, part)) << part;
  }
  std::string body = SubmittedForm(form, kUpdateAction);
  // Erasing the pair unselects that option as a browser would. The leading "&" keeps the rest of
  // the body well formed, and the assertion proves both types were selected at first.
  for (const std::string removed : {"&Image=.webp", "&Streaming=.ogg"}) {
    ASSERT_TRUE(Has(body, removed)) << body;
    body.erase(body.find(removed), removed.size());
  }
  for (const auto& [field, typed] : {std::pair<std::string, std::string>{"AddAdditionalImageType=", ".gif"},
                                     {"AddAdditionalStreamingType=", ".mxf"}}) {
    ASSERT_TRUE(Has(body, field)) << body;
    // The typed text goes right after the "=" of the empty field, so "AddAdditionalImageType="
    // becomes "AddAdditionalImageType=.gif".
    body.insert(body.find(field) + field.size(), typed);
  }
  site_.Request(kUpdate, "admin", body);
  const std::string settings = site_.Settings();
  const std::vector<std::string> images = Values(settings, "Image");
  const std::vector<std::string> streaming = Values(settings, "Streaming");
  EXPECT_EQ(std::count(images.begin(), images.end(), ".gif"), 1) << settings;
  EXPECT_EQ(std::count(images.begin(), images.end(), ".webp"), 0) << settings;
  EXPECT_EQ(std::count(streaming.begin(), streaming.end(), ".mxf"), 1) << settings;
  EXPECT_EQ(std::count(streaming.begin(), streaming.end(), ".ogg"), 0) << settings;

  // Shown again, the form offers what was added, chosen, and what was removed, not chosen.
  const std::string shown = site_.Request("PAGE=DISPLAY_SETUP").page;
  const std::size_t list = shown.find("name=\"Streaming\"");
  ASSERT_NE(list, std::string::npos);
  // The streaming checks look only inside the Streaming select, so text elsewhere on the page can
  // neither satisfy them nor fail them.
  const std::string streamingList = shown.substr(list, shown.find("</select>", list) - list);
  EXPECT_TRUE(Has(shown, "<option selected>.gif</option>"));
  EXPECT_TRUE(Has(shown, "<option>.webp</option>"));
  EXPECT_TRUE(Has(streamingList, "<option selected>.mxf</option>")) << streamingList;
  EXPECT_FALSE(Has(streamingList, ".ogg")) << streamingList;
}

TEST_F(DisplaySetupTest, TheFormShowsTheCurrentSettingsEscaped) {
  // Each value tests something: "&" and angle brackets, markup, an upper-case "YES", and a
  // non-default row count. The images are replaced by .jpg then .bmp, both selected, and a raw
  // FileType "<x>" is added.
  site_.WriteSettings([](DisplaySettings& s) {
    SetDisplayField(s.HomeFolder, "Music & <Film>");
    SetDisplayField(s.Omit, "<b>DRAFT</b>");
    SetDisplayField(s.StripExtension, "YES");
    SetDisplayField(s.EnableDownload, "no");
    s.ThumbnailRows = 5;
    s.Images = std::make_unique<LinkList>();
    for (const char* type : {".jpg", ".bmp"}) {
      ImageTypeRecord record{};
      SetDisplayField(record.entry, (std::string("Image = \"") + type + "\"").c_str());
      record.selected = 1;
      s.Images->AddAfter(&record, sizeof record);
    }
  }, {}, "FileType = \"<x>\"\n");
  const std::string page = site_.Request("PAGE=DISPLAY_SETUP").page;
  // The Image select lists the supported types in its own order, .bmp before .jpg whatever order
  // the list was built in, and shows the unselected ones too. The upper-case "YES" reads as yes.
  for (const char* part : {
           "name=\"HomeFolder\" size=\"20\" value=\"Music &amp; &lt;Film&gt;\">",
           "name=\"Omit\" size=\"20\" value=\"&lt;b&gt;DRAFT&lt;/b&gt;\">",
           "                <option selected>.xls</option>\n"
           "                <option selected>&lt;x&gt;</option>\n"
           "              </select>\n",
           // Showing the extension is the opposite of stripping it.
           "<input type=\"radio\" value=\"no\"  name=\"StripExtension\">Yes&nbsp;\n"
           "        <input type=\"radio\" name=\"StripExtension\" value=\"yes\" checked>No&nbsp;\n",
           "        <img border=\"0\" src=\"/NA/icons/Download.gif\"> &nbsp;\n"
           "        <input type=\"radio\" value=\"yes\"  name=\"EnableDownload\">Yes&nbsp;\n"
           "        <input type=\"radio\" name=\"EnableDownload\" value=\"no\" checked>No&nbsp;\n",
           "              <select size=\"5\" name=\"Image\" multiple>\n"
           "                <option selected>.bmp</option>\n"
           "                <option>.jpeg</option>\n"
           "                <option selected>.jpg</option>\n"
           "                <option>.png</option>\n"
           "                <option>.tif</option>\n"
           "                <option>.tiff</option>\n"
           "                <option>.webp</option>\n"
           "                <option>.avif</option>\n"
           "                <option>.heic</option>\n"
           "                <option>.heif</option>\n"
           "              </select>\n",
           "name=\"ThumbnailRows\" size=\"6\" value=\"5\">",
           "      <form method=\"POST\" action=\"MervaneConfig.exe?PAGE=DISPLAY_SETUP\">\n"
           "        <input type=\"Submit\" value=\"Cancel\" name=\"Cancel\">\n",
           "      <form method=\"POST\" action=\"MervaneConfig.exe?PAGE=DISPLAY_SETUP_RESET_DEFAULTS\">\n",
       }) {
    EXPECT_TRUE(Has(page, part)) << part;
  }
  // What the browser sends back is what the file held.
  site_.Request(kUpdate, "admin", SubmittedForm(page, kUpdateAction));
  const std::string saved = site_.Settings();
  EXPECT_EQ(Values(saved, "HomeFolder"), std::vector<std::string>{"Music & <Film>"});
  EXPECT_EQ(Values(saved, "Omit"), std::vector<std::string>{"<b>DRAFT</b>"});
  EXPECT_EQ(Values(saved, "Image"), (std::vector<std::string>{".bmp", ".jpg"}));
  // back(), because the raw "<x>" line follows the default file types in the file.
  EXPECT_EQ(Values(saved, "FileType").back(), "<x>");
}

TEST_F(DisplaySetupTest, APostedFormIsWrittenAsTheWriterSpecifies) {
  // "Music+%26+Film" decodes to "Music & Film" and "%2B160" to "+160", which is expected as 160.
  // The bare background name is expected with the backgrounds folder in front.
  site_.Request(kUpdate, "admin",
                "HomeFolder=Music+%26+Film&BackgroundImage=Beach.jpg&Omit=DRAFT&FileType=.mp3&"
                "FileType=.wma&AddAdditionalFileType=.ogg&StripExtension=no&EnableDownload=yes&"
                "Image=.png&Image=.JPG&Image=.gif&Image=.jpg&ThumbnailRows=2&ThumbnailColumns=5&"
                "ThumbnailWidth=%2B160&ThumbnailHeight=120&Submit=Submit");
  // Comparing whole files checks line order, layout and line ends, not only the values. The
  // expected file starts from the defaults with selection 0.
  EXPECT_EQ(site_.Settings(), WrittenSettings(0, [](DisplaySettings& s) {
              SetDisplayField(s.HomeFolder, "Music & Film");
              SetDisplayField(s.BackgroundImage, "/NA/backgrounds/Beach.jpg");
              SetDisplayField(s.Omit, "DRAFT");
              SetDisplayField(s.StripExtension, "no");
              SetDisplayField(s.EnableDownload, "yes");
              s.ThumbnailRows = 2;
              s.ThumbnailColumns = 5;
              s.ThumbnailWidth = 160;
              s.ThumbnailHeight = 120;
              // The file types are a fresh list of NUL-terminated entries whose stored length
              // counts the terminator.
              s.FileTypes = std::make_unique<LinkList>();
              for (const char* entry :
                   {"FileType = \".mp3\"", "FileType = \".wma\"", "FileType = \".ogg\""}) {
                s.FileTypes->AddAfter(entry, static_cast<std::uint32_t>(std::strlen(entry) + 1));
              }
              // Only supported types spelled as the list holds them: .JPG and .gif are ignored.
              ImageTypeRecord record;
              std::uint32_t copied = 0;
              // Head and Next fill the local record, so the selected flag set below is in that
              // copy, which is then passed to Find.
              for (int rc = s.Images->Head(&record, sizeof record, &copied); rc == LL_OK;
                   rc = s.Images->Next(&record, sizeof record, &copied)) {
                if (std::string(record.entry) == "Image = \".png\"" ||
                    std::string(record.entry) == "Image = \".jpg\"") {
                  record.selected = 1;
                  std::uint32_t length = sizeof record;
                  s.Images->Find(&record, std::strlen(record.entry) + 1, nullptr, &length, sizeof record);
                }
              }
            }));
  // The settings file uses CRLF line ends.
  EXPECT_NE(site_.Settings().find("\r\n"), std::string::npos);
}

TEST_F(DisplaySetupTest, EmptyFieldsKeepTheDefaults) {
  site_.Request(kUpdate, "admin", DefaultPost("Omit=&HomeFolder=&BackgroundImage="));
  EXPECT_EQ(Values(site_.Settings(), "Omit"), std::vector<std::string>{"INCOMPLETE"});
  EXPECT_EQ(Values(site_.Settings(), "BackgroundImage"),
            std::vector<std::string>{"/NA/backgrounds/Lumarel.jpg"});
  // Beside keeping the default background, the program logs that no new one was given.
  EXPECT_TRUE(Has(site_.ConfigLog(), "No new background image specified"));
}

TEST_F(DisplaySetupTest, ALineBreakInAPostedValueCannotAddASettingsLine) {
  // Decoded, HomeFolder is "Music", CRLF, then a MediaFolder line, and Omit is a lone LF, then a
  // MediaRoot line. HomeFolder is expected to stop at the break. Omit has nothing before its
  // break, so it keeps the default as an empty field does. MediaFolder and MediaRoot keep "htdocs"
  // and "Media".
  site_.Request(kUpdate, "admin",
                DefaultPost("HomeFolder=Music%0D%0AMediaFolder+%3D+%22etc%22&Omit=%0AMediaRoot+%3D+%22x%22"));
  const std::string saved = site_.Settings();
  EXPECT_EQ(Values(saved, "HomeFolder"), std::vector<std::string>{"Music"});
  EXPECT_EQ(Values(saved, "MediaFolder"), std::vector<std::string>{"htdocs"});
  EXPECT_EQ(Values(saved, "MediaRoot"), std::vector<std::string>{"Media"});
  EXPECT_EQ(Values(saved, "Omit"), std::vector<std::string>{"INCOMPLETE"});
}

TEST_F(DisplaySetupTest, AdditionalFileTypeIsAddedOnceAsTyped) {
  struct Case {
    const char* post;
    std::vector<std::string> fileTypes;
  };
  // A type already checked is not added twice. Typed text is kept as typed, with no dot added and
  // no case folded. An empty field adds nothing. Each post also selects .jpg.
  const Case cases[] = {
      {"FileType=.mp3&FileType=.ogg&AddAdditionalFileType=.ogg", {".mp3", ".ogg"}},
      {"FileType=.mp3&AddAdditionalFileType=.ogg", {".mp3", ".ogg"}},
      {"FileType=.mp3&AddAdditionalFileType=flac", {".mp3", "flac"}},
      {"FileType=.mp3&AddAdditionalFileType=.MP3", {".mp3", ".MP3"}},
      {"FileType=.mp3&AddAdditionalFileType=", {".mp3"}},
  };
  for (const Case& c : cases) {
    site_.Request(kUpdate, "admin", std::string(c.post) + "&Image=.jpg");
    EXPECT_EQ(Values(site_.Settings(), "FileType"), c.fileTypes) << c.post;
  }
}

TEST_F(DisplaySetupTest, ThumbnailNumbersOutOfRangeAreRefusedAndTheFileKept) {
  struct Case {
    const char* numbers;
    std::vector<const char*> messages;  // empty: accepted
  };
  // The boundaries: a height of 30 is refused and 31 accepted; rows of 0 or below are refused; a
  // column count of "none" is refused. Several errors are reported together, in the order listed
  // here. The messages match the program's text exactly, spelling included.
  const Case cases[] = {
      {"ThumbnailHeight=30", {"height must be a value greater then 30"}},
      {"ThumbnailHeight=31", {}},
      {"ThumbnailRows=0", {"rows to display on a page must be greater then 0"}},
      {"ThumbnailRows=-2", {"rows to display on a page must be greater then 0"}},
      {"ThumbnailRows=1&ThumbnailColumns=1&ThumbnailWidth=31", {}},
      {"ThumbnailWidth=-400&ThumbnailColumns=none",
       {"width must be a value greater then 30", "columns to display on a page must be greater then 0"}},
  };
  for (const Case& c : cases) {
    const std::string before = site_.Settings();
    // The posted numbers come before the defaults in the body, so they are the ones found.
    const ListingRun run = site_.Request(kUpdate, "admin", DefaultPost(c.numbers));
    if (c.messages.empty()) {
      // An accepted case must change the file. It is then rewritten with WriteSettings() so the
      // next case takes a fresh "before".
      EXPECT_NE(site_.Settings(), before) << c.numbers;
      EXPECT_EQ(AdminPageBody(run.page), "<p>Configuration successfully updated.</p>\n\n<hr>\n")
          << c.numbers;
      site_.WriteSettings();
      continue;
    }
    EXPECT_EQ(site_.Settings(), before) << c.numbers;
    std::string expected;
    for (const char* m : c.messages) {
      // Rows and columns messages lack the word "resolution": "height must be …" becomes "<p>The
      // thumbnail resolution height must be … 30.</p>".
      expected += std::string("<p>The thumbnail ") + (Has(m, "rows") || Has(m, "columns") ? "" : "resolution ") +
                  m + ".</p>\n";
    }
    expected += "<hr><p>Your configuration was not updated. Please use the back button in the "
                "browser to go back to the previous page and correct the errors.</p>\n";
    EXPECT_EQ(AdminPageBody(run.page), expected) << c.numbers;
    EXPECT_TRUE(Has(run.page, "<title>Page Display Setup - ERROR</title>")) << c.numbers;
  }
}

TEST_F(DisplaySetupTest, NoFileTypesOrNoImageTypesAreWarnedAbout) {
  const std::string images =
      "<p>Please be aware that no image types are selected. This means that you will not\n"
      "be able to display images. If you wish to re-enable images go back to 'Page Display Setup'\n"
      "and select the Image Types to display.</p><br>\n";
  const std::string files =
      "<p>Please be aware that no non-image types are selected. This means that you will not\n"
      "be able to display non-image links such as music and video files. If you wish to re-enable "
      "non-image links go back to the 'Page Display Setup'\n"
      "and enter in the file types to display in the File Types To Display section.</p><br>\n";
  const std::string confirmed = "<p>Configuration successfully updated.</p>\n\n<hr>\n";
  struct Case {
    const char* post;
    std::string body;
  };
  // These posts carry no defaults, so a type list that is not posted is empty. With neither list
  // posted, the image warning comes before the file one, and one closing rule follows the
  // warnings.
  const Case cases[] = {
      {"FileType=.mp3&Image=.jpg", confirmed},
      {"FileType=.mp3", confirmed + images + "<hr>\n"},
      {"Image=.jpg&Image=.png", confirmed + files + "<hr>\n"},
      {"Omit=x", confirmed + images + files + "<hr>\n"},
  };
  for (const Case& c : cases) {
    const ListingRun run = site_.Request(kUpdate, "admin", c.post);
    EXPECT_EQ(AdminPageBody(run.page), c.body) << c.post;
    const std::string saved = site_.Settings();
    // The file has no Image lines exactly when the image warning is shown, and likewise for
    // FileType.
    EXPECT_EQ(Values(saved, "Image").empty(), Has(c.body, images)) << c.post;
    EXPECT_EQ(Values(saved, "FileType").empty(), Has(c.body, files)) << c.post;
  }
  // With no image type the comment block is followed by the empty line of the streaming section.
  EXPECT_TRUE(Has(site_.Settings(), "arent supported! --\r\n//" + std::string(102, '-') + "\r\n\r\n//"));
  EXPECT_TRUE(Has(site_.ConfigLog(), "No image types were selected, images won't be displayed"));
}

TEST_F(DisplaySetupTest, BackgroundChoicesAreTheImageFilesOfTheBackgroundsFolder) {
  // Upper-case, reserved, hidden, two-dot, leading-dash, non-image and .tiff names, beside the
  // shipped Lumarel.jpg.
  for (const char* name : {"Beach.jpg", "Photo.JPG", "Background.jpg", ".hidden.jpg", "-first.png",
                           "a.b.jpg", "notes.txt", "Sunset.tiff"}) {
    std::ofstream(site_.Backgrounds() / name) << "x";
  }
  fs::create_directories(site_.Backgrounds() / "folder.jpg");
  // Each call runs the program again, so it shows the options as the current file selects them.
  const auto options = [this] {
    const std::string page = site_.Request("PAGE=DISPLAY_SETUP").page;
    const std::size_t start = page.find("<select size=\"1\" name=\"BackgroundImage\">\n");
    const std::size_t end = page.find("        </select></p>", start);
    return page.substr(start, end - start);
  };
  // Only lower-case supported extensions, counted from the first dot; reserved and hidden names
  // never; a folder named like a picture is offered as the listing offers it.
  EXPECT_EQ(options(),
            "<select size=\"1\" name=\"BackgroundImage\">\n"
            "          <option>-first.png</option>\n"
            "          <option>Beach.jpg</option>\n"
            "          <option>folder.jpg</option>\n"
            "          <option selected>Lumarel.jpg</option>\n"
            "          <option>Sunset.tiff</option>\n"
            "          <option>No Image File</option>\n");

  // "No Image File" is stored with the folder in front, like any other name.
  site_.Request(kUpdate, "admin", DefaultPost("BackgroundImage=No+Image+File"));
  EXPECT_EQ(Values(site_.Settings(), "BackgroundImage"),
            std::vector<std::string>{"/NA/backgrounds/No Image File"});
  EXPECT_TRUE(Has(options(), "          <option>Beach.jpg</option>\n"
                             "          <option>folder.jpg</option>\n"
                             "          <option>Lumarel.jpg</option>\n"
                             "          <option>Sunset.tiff</option>\n"
                             "          <option selected>No Image File</option>\n"));

  // "beach.JPG" still selects Beach.jpg, so matching the stored background against the files
  // ignores case.
  site_.Request(kUpdate, "admin", DefaultPost("BackgroundImage=beach.JPG"));
  EXPECT_TRUE(Has(options(), "          <option selected>Beach.jpg</option>\n"));

  // A background without a slash offers no files at all.
  site_.WriteSettings([](DisplaySettings& s) { SetDisplayField(s.BackgroundImage, "Beach.jpg"); });
  EXPECT_EQ(options(), "<select size=\"1\" name=\"BackgroundImage\">\n"
                       "          <option selected>No Image File</option>\n");
}

TEST_F(DisplaySetupTest, ResetWritesTheDefaultsWithEveryImageType) {
  // A save with changes first, so the reset has something to undo.
  site_.Request(kUpdate, "admin", "Omit=x&FileType=.mp3");
  // The page name is given in lower case here.
  const ListingRun run = site_.Request("PAGE=display_setup_reset_defaults");
  // The defaults with selection 1 and no change, which per the test name means every image type
  // selected.
  EXPECT_EQ(site_.Settings(), WrittenSettings(1, {}));
  EXPECT_TRUE(Has(run.page, "<title>Page Display Setup - Reset Defaults</title>"));
  EXPECT_EQ(AdminPageBody(run.page), "<p>Configuration successfully updated.</p>\n\n<hr>\n");
  EXPECT_TRUE(Has(site_.ConfigLog(), "Configuration reset back to default settings."));
}

TEST_F(DisplaySetupTest, AFileThatCannotBeWrittenLeavesThePageEndAlone) {
  // A folder with something in it under the settings file's name: the finished file cannot take
  // its place.
  fs::remove(site_.CgiHome() / "Mervane.cfg");
  fs::create_directories(site_.CgiHome() / "Mervane.cfg" / "kept");
  const ListingRun run = site_.Request(kUpdate, "admin", DefaultPost());
  // rfind at position 0 is a starts-with test: the page begins directly with the end link.
  EXPECT_EQ(run.page.rfind("    <a href=", 0), 0u) << run.page;
  // The folder standing in the file's place is left in place along with its content.
  EXPECT_TRUE(fs::exists(site_.CgiHome() / "Mervane.cfg" / "kept"));
  EXPECT_TRUE(Has(site_.ConfigLog(), "Unable to create config file 'Mervane.cfg'"));
}

}  // namespace
