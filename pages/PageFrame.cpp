/*
 * Writes the frame around listing and fixed pages. DisplayHeader sends the status line, the head
 * and the large header, and for a folder it goes on with the breadcrumb, album art and notes.
 * DisplayEnd closes the page with image buttons, the footer, the credit and the end tags. Header
 * and footer come through the PageInfo lookups, so a folder or site file overrides the default.
 * Each part ends with a flush, and exceptions are logged through the run rather than passed on.
 */
#include "pages/PageFrame.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "pages/AccountState.h"
#include "pages/HeaderArt.h"
#include "pages/PageRun.h"
#include "pages/PageText.h"
#include "pages/MetaTags.h"
#include "pages/PageDecoration.h"
#include "platform/TextFile.h"
#include "runtime/TextHelpers.h"

namespace {

constexpr const char* kFontFace = "Comic Sans MS";

// The default header: the part of the decoded source after its last backslash.
std::string DefaultHeader(const char* headerSource) {
  // The path is decoded before the split, so \Media\Photos gives Photos, while a text without a
  // backslash, such as a fixed page's header, comes back whole.
  std::string decoded = DecodedPath(headerSource);
  StandardizePath(decoded.data());
  const std::size_t last = decoded.rfind('\\');
  return last == std::string::npos ? decoded : decoded.substr(last + 1);
}

void WriteHeadAndHeader(PageRun& run, const char* title, const char* headerSource,
                        const char* folderPath) {
  using platform::out::Printf;
  Printf("HTTP/1.0 200 OK\n\n");
  Printf("<html>\n");
  Printf("  <head>\n");
  Printf("    %s\n", kCharsetTag);
  DisplayMetaTags(run, folderPath);
  Printf("    <title>%s</title>\n", title);
  Printf("  </head>\n");
  Printf("\n");
  char background[1024];
  // BackgroundImage comes from the run's settings rather than the PageInfo files, and it is
  // escaped because it lands inside an attribute.
  if (run.settings->FindFirst_A("BackgroundImage", background, sizeof background) == 0) {
    Printf("  <body background=\"%s\">\n", HtmlEscape(background).c_str());
  } else {
    Printf("  <body>\n");
  }
  // A folder's name is shown as text; a fixed page's header text is written as HTML on purpose.
  std::string defaultHeader = DefaultHeader(headerSource);
  if (folderPath) defaultHeader = HtmlEscape(defaultHeader);
  Printf("    <p><font face=\"%s\" size=\"%d\">\n", kFontFace, 5);
  char header[1024];
  GetHeader(run, folderPath, defaultHeader.c_str(), header, sizeof header);
  Printf("    <p align=\"center\"><font face=\"%s\" size=\"7\"><b>%s</b></font></p>\n", kFontFace,
         header);
  Printf("    <br>\n\n");
}

// Writes one button: a link around an image, without a line feed so the buttons stand in a row.
void Button(const std::string& link, const char* image) {
  platform::out::Printf("    <a href=\"%s\"><img src=\"%s\" border=\"0\"></a>",
                        HtmlEscape(link).c_str(), image);
}

}  // namespace

std::string FixedHeader(const char* tail) {
  return std::string("Lumarel ") + kTrademarkSign + tail;
}

int DisplayHeader(PageRun& run, const char* title, const char* headerSource, const char* folderPath,
                  int pageCount, int pageNumber) {
  int shown = 0;
  try {
    WriteHeadAndHeader(run, title, headerSource, folderPath);
    // Fixed pages stop after the header, so the result stays 0.
    if (!folderPath) {
      platform::out::Flush();
      return 0;
    }
    DisplayPath(run, headerSource, pageCount, pageNumber);
    platform::out::Printf("<br>\n");

    // StripRootPath shortens the text inside the string's own buffer, and the resize drops the
    // bytes left past the new terminator so that size() and c_str() agree.
    std::string relative = folderPath;
    StripRootPath(run, relative.data());
    relative.resize(std::strlen(relative.c_str()));
    char art[1024];
    // Only a result of exactly 1 counts as art; any other value passes an empty image name on.
    const bool hasArt = GetAlbumCover(run, art, relative.c_str()) == 1;

    platform::TextFile notes;
    const std::string notesName = FindNotesFile(run, folderPath);
    // Without a notes file the TextFile stays closed and WriteArtAndNotes gets null; its answer
    // becomes the bits returned.
    if (!notesName.empty()) {
      notes.Open(DecodedPath(folderPath) + "\\" + notesName, "r");
    }
    platform::out::Printf("    <b>\n");
    shown = WriteArtAndNotes(hasArt ? art : "", notes.IsOpen() ? &notes : nullptr);
    platform::out::Flush();
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in DisplayHeader()");
  }
  return shown;
}

void DisplayEnd(PageRun& run, const char* folderPath, const char* helpDocument) {
  try {
    using platform::out::Printf;
    Printf("    <HR>\n\n");
    char home[1024];
    // There is no home button when HomeFolder is absent. The link gets forward slashes here, and
    // Button escapes it.
    if (GetHomeLink(run.settings, home, sizeof home) == 0) {
      ForwardSlash(home);
      Button(home, "/na/icons/HomeButton.gif");
    }
    Button(std::string("MervaneSearch.exe") + "?", "/na/icons/SearchButton.gif");
    if (AuthenticationOn()) {
      Button(std::string(kListingProgram) + "?PAGE=ChangePasswordUserInputPage",
             "/na/icons/PasswordButton.gif");
    }
    if (helpDocument) {
      Button(std::string(kListingProgram) + "?Help=\\Help\\" + helpDocument,
             "/na/icons/HelpButton.gif");
    }
    Button(std::string(kListingProgram) + "?PAGE=MervaneListingFAQ", "/na/icons/FAQButton.gif");
    Button(std::string(kListingProgram) + "?PAGE=MervaneDisplayAbout",
           "/na/icons/AboutButton.gif");
    Printf("    </p><br>\n");

    char footer[1024];
    GetFooter(run, folderPath, footer, sizeof footer);
    // The paragraph is skipped when folder file, site file and default all leave the footer empty.
    if (footer[0]) Printf("    <p><b><font size = %d>%s</font></b></p>\n", 2, footer);
    DisplayCredit();
    Printf("  </BODY>\n");
    Printf("</HTML>\n");
    platform::out::Flush();
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in DisplayEnd()");
  }
}

int GetHomeLink(Config* settings, char* output, int size) {
  try {
    if (!settings || !output || size <= 0) return 1;
    char value[1024];
    if (settings->FindFirst_A("HomeFolder", value, sizeof value) != CFG_OK) return 1;
    ForwardSlash(value);
    if (strncasecmp(value, "http://", 7) == 0) {
      snprintf(output, size, "%s", value);
    } else if (value[0]) {
      snprintf(output, size, "/%s?%s", kListingProgram, value);
    } else {
      snprintf(output, size, "%s", "/default.html");
    }
  } catch (...) {
  }
  return 0;
}
