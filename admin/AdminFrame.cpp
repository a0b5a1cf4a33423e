// The page start and the page end of every administration page.
#include <string>

#include "admin/AdminPages.h"
#include "pages/PageDecoration.h"
#include "pages/PageFrame.h"
#include "platform/TextFile.h"
#include "runtime/TextHelpers.h"

namespace {

// The button icons, addressed absolutely.
constexpr const char* kHomeIcon = "/na/icons/HomeButton.gif";
constexpr const char* kConfigHomeIcon = "/na/icons/ConfigurationHomeButton.gif";
constexpr const char* kDocsIcon = "/na/icons/DocsButton.gif";
constexpr const char* kAboutIcon = "/na/icons/AboutButton.gif";
constexpr const char* kHelpIcon = "/na/icons/HelpButton.gif";
constexpr const char* kFAQIcon = "/na/icons/FAQButton.gif";

constexpr const char* kDocsPage = "DISPLAY_PAGE";
constexpr const char* kDocsArgument = "PAGE_TO_DISPLAY";
constexpr const char* kDocsFile = "MervaneConfigDocs.hlp";

// One button: a link around an image, without a line feed so the buttons stand in a row. A link
// taken from the settings arrives escaped.
void Button(const std::string& link, const char* image) {
  platform::out::Printf("    <a href=\"%s\"><img src=\"%s\" border=\"0\"></a>", link.c_str(),
                        image);
}

void WriteButtons(const AdminRun& run, const char* extraHtml, const char* helpPage) {
  Config* settings = run.settings;
  char home[1024];
  if (settings && GetHomeLink(settings, home, sizeof home) == 0) Button(HtmlEscape(home), kHomeIcon);
  Button(kConfigProgram, kConfigHomeIcon);
  if (extraHtml) SendToBrowser("%s", extraHtml);
  Button(AdminLink(kDocsPage) + "&" + kDocsArgument + "=" + kDocsFile, kDocsIcon);
  Button(AdminLink("ABOUT_MERVANE"), kAboutIcon);
  if (helpPage) Button(AdminLink(helpPage), kHelpIcon);
  char faq[1024] = {};
  if (settings && settings->FindFirst_A("MervaneConfigFAQ", faq, sizeof faq) == CFG_OK && faq[0]) {
    Button(HtmlEscape(faq), kFAQIcon);
  }
}

}  // namespace

void DisplayStart(const AdminRun& run, const char* title) {
  try {
    const std::string shownTitle = title ? title : "";
    SendToBrowser("HTTP/1.0 200 OK\n\n");
    SendToBrowser("<html>");
    SendToBrowser("  <head>");
    SendToBrowser("    %s", kCharsetTag);
    SendToBrowser("    <title>%s</title>", shownTitle.c_str());
    // The same phone layout as the listing's: without the viewport a phone draws the page
    // 980 px wide and shrinks it; the style sheet changes nothing at desktop widths.
    SendToBrowser("    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    SendToBrowser("    <link rel=\"stylesheet\" href=\"/NA/SmallScreens.css\">");
    SendToBrowser("  </head>");
    char background[1024];
    Config* settings = run.settings;
    if (settings && settings->FindFirst_A("BackgroundImage", background, sizeof background) == CFG_OK) {
      SendToBrowser("  <body background=\"%s\">", HtmlEscape(background).c_str());
    } else {
      SendToBrowser("  <body>");
    }
    SendToBrowser("    <p><font tace=\"Comic Sans MS\" size=\"4\"><b>");
    SendToBrowser("      <p align=\"center\"><b><font size=\"7\">Lumarel %s<br>Streaming Media "
                  "Server<br>Configuration</font></b></p>",
                  kTrademarkSign);
    SendToBrowser("      <p align=\"center\"><b><font size=\"7\">%s</font></b></p>", shownTitle.c_str());
    SendToBrowser("      <p align=\"center\">&nbsp;</p>");
    SendToBrowser("      <br>\n");
    SendToBrowser("      <hr>\n");
  } catch (...) {
    // The page goes on without its start; nothing here is worth a report.
  }
}

void DisplayEnd(const AdminRun& run, bool rule, const char* extraHtml, const char* helpPage,
                bool credit) {
  try {
    if (rule) SendToBrowser("      <HR>\n");
    WriteButtons(run, extraHtml, helpPage);
    SendToBrowser("    </p>");
    if (credit) DisplayCredit();
    SendToBrowser("  </body>");
    SendToBrowser("</html>");
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__, "Exception trapped in function DisplayEnd()");
  }
}
