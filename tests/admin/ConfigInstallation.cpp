/*
 * Sets up an installation for the administration tests and runs the built MervaneConfig.exe
 * against it. The constructor builds on the listing installation: it adds the user "guest" through
 * the users command and copies the shipped help documents and backgrounds into the documents tree.
 * Request passes everything in one argument, and EnvironmentRequest passes the query only through
 * QUERY_STRING. The free helpers turn what a run leaves into values a test can compare: the
 * expected settings text, the body a browser would post, and a page's body and end. HULM_BUILD_DIR
 * and HULM_SOURCE_DIR must be set, or the helpers that need them throw.
 */
#include "ConfigInstallation.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <stdexcept>
#include <strings.h>

#include "tests/common/TempFolder.h"
#include "tests/common/WebForms.h"
#include "tools/users/UsersCommand.h"

namespace {

// Read on every call, so a missing HULM_BUILD_DIR only shows up as an exception at the first run,
// not at construction.
fs::path ProgramPath() {
  const char* build = std::getenv("HULM_BUILD_DIR");
  if (!build) throw std::runtime_error("HULM_BUILD_DIR is not set");
  return fs::path(build) / "admin" / "MervaneConfig.exe";
}

std::string Attribute(const std::string& tag, const std::string& name) {
  // The name goes into the pattern unescaped, so it must be a plain attribute name; case is
  // ignored and the first match wins. For the tag text ` type="Submit" name="Cancel"`, "type"
  // gives "Submit"; an absent attribute gives an empty string.
  const std::regex pattern(name + "=\"([^\"]*)\"", std::regex::icase);
  std::smatch match;
  return std::regex_search(tag, match, pattern) ? match[1].str() : std::string();
}


}  // namespace

fs::path InstallData() {
  const char* source = std::getenv("HULM_SOURCE_DIR");
  // The constructor calls this, so a missing HULM_SOURCE_DIR stops the installation from being
  // built at all.
  if (!source) throw std::runtime_error("HULM_SOURCE_DIR is not set");
  return fs::path(source) / "install";
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  // Testing the sizes first keeps the subtraction from wrapping around when tail is longer than
  // text.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

ConfigInstallation::ConfigInstallation(bool authentication) : ListingInstallation(authentication) {
  const std::string userFile = (Root() / "conf" / "user.conf").string();
  // The count of 7 passed below must match the entries here; userFile must outlive the call
  // because the array holds its c_str pointer.
  const char* add[] = {"HulmUsers", "--file", userFile.c_str(), "add", "guest", "--password", "guest1"};
  // Any result other than kUsersOk aborts construction, so no test runs with only the
  // administrator.
  if (RunUsersCommand(7, add, stdin, stdout, stderr) != kUsersOk) {
    throw std::runtime_error("HulmUsers add failed");
  }
  // overwrite_existing lets the copy replace any file of the same name already under Documents.
  fs::copy(InstallData() / "htdocs" / "HELP", Documents() / "HELP",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // A recursive fs::copy creates only the last folder of a missing target, so the NA parent is
  // made here first.
  fs::create_directories(Backgrounds());
  fs::copy(InstallData() / "htdocs" / "NA" / "backgrounds", Backgrounds(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

ListingRun ConfigInstallation::Request(const std::string& query, const std::string& user,
                                       const std::string& body,
                                       const std::string& requestPairs) const {
  // requestPairs is appended as it is, so it must be empty or start with its own "&". For example,
  // "PAGE=X", "admin" and body "Omit=x" give "PAGE=X&HULM_SUSER=admin", then the pairs, then
  // "&Omit=x".
  std::string argument = query + "&HULM_SUSER=" + user + requestPairs;
  if (!body.empty()) argument += "&" + body;
  return RunProgram(ProgramPath(), {argument}, nullptr);
}

ListingRun ConfigInstallation::EnvironmentRequest(const char* queryString) const {
  // No user and no request pairs are added here; the program sees only what queryString holds.
  return RunProgram(ProgramPath(), {}, queryString);
}

std::string ConfigInstallation::Settings() const { return ReadFileBytes(CgiHome() / "Mervane.cfg"); }

std::string ConfigInstallation::ConfigLog() const { return ReadFileBytes(Root() / "log" / "MervaneConfig.log"); }

std::string WrittenSettings(int selected, const std::function<void(DisplaySettings&)>& change) {
  const TempFolder temp("hulm-admin-expected");
  const fs::path folder = temp.Host();
  const fs::path previous = fs::current_path();
  // WriteConfigFile writes "Mervane.cfg" into the current folder, so the scratch folder is made
  // current around the three calls. The previous folder is restored before the file is read back.
  fs::current_path(folder);
  // The order matters: the defaults first, then the test's change, then the write.
  DisplayPageSetDefaults(selected);
  if (change) change(DisplayWorkingCopy());
  WriteConfigFile(1);
  fs::current_path(previous);
  // temp is still alive here, so the file exists until its text has been read.
  return ReadFileBytes(folder / "Mervane.cfg");
}

std::string SubmittedForm(const std::string& page, const std::string& action) {
  // The form must carry exactly this action text. When no "</form>" follows, end is npos and
  // substr takes the rest of the page.
  const std::size_t start = page.find("action=\"" + action + "\"");
  // A visible marker rather than an empty body, so a wrong action shows up in the failure text.
  if (start == std::string::npos) return "(no such form)";
  const std::size_t end = page.find("</form>", start);
  const std::string form = page.substr(start, end - start);

  std::string body;
  // Entities are undone before encoding, so a field showing "Music &amp; Film" is posted as the
  // encoded "Music & Film".
  auto add = [&body](const std::string& name, const std::string& value) {
    body += (body.empty() ? "" : "&") + webforms::FormEncoded(name) + "=" +
            webforms::FormEncoded(webforms::HtmlUnescaped(value));
  };
  // Group 1 is the tag kind, group 2 its attributes, and group 3 the text up to the next tag,
  // which for an option is the label that gets posted.
  const std::regex tags(R"(<(input|select|option)\b([^>]*)>([^<]*))", std::regex::icase);
  std::string selectName;
  for (auto it = std::sregex_iterator(form.begin(), form.end(), tags); it != std::sregex_iterator();
       ++it) {
    const std::string kind = (*it)[1].str();
    const std::string tag = (*it)[2].str();
    // The leading whitespace requirement means a quoted value such as value="checked" does not
    // count as the flag; the match is case-sensitive.
    const bool flagged = std::regex_search(tag, std::regex(R"(\s(checked|selected)\b)"));
    if (kind == "select") {
      // Every option after this tag is posted under this name until the next select.
      selectName = Attribute(tag, "name");
    } else if (kind == "option") {
      if (flagged) add(selectName, (*it)[3].str());
    } else {
      // The type is compared without regard to case, so "Submit" counts. Checkboxes, hidden fields
      // and unchecked radio buttons are not posted.
      const std::string type = Attribute(tag, "type");
      if (strcasecmp(type.c_str(), "text") == 0 || strcasecmp(type.c_str(), "submit") == 0 ||
          (strcasecmp(type.c_str(), "radio") == 0 && flagged)) {
        add(Attribute(tag, "name"), Attribute(tag, "value"));
      }
    }
  }
  return body;
}

std::string AdminPageBody(const std::string& page) {
  // The start is the first lower-case rule with exactly this indentation, followed by a blank
  // line.
  const std::string startRule = "      <hr>\n\n";
  const std::size_t start = page.find(startRule);
  if (start == std::string::npos) return "(no page start)";
  const std::size_t from = start + startRule.size();
  // Whatever AdminPageEnd returns is cut off the end; when it finds nothing, the body runs to the
  // end of the page.
  return page.substr(from, page.size() - from - AdminPageEnd(page).size());
}

std::string AdminPageEnd(const std::string& page) {
  // An upper-case rule marks the end, and the last one on the page wins. Without one, the end
  // begins at the last "    <a href=" before a home-button image.
  std::size_t end = page.rfind("      <HR>\n\n");
  if (end == std::string::npos) {
    end = page.rfind("<img src=\"/na/icons/HomeButton.gif\"");
    if (end == std::string::npos) end = page.rfind("<img src=\"/na/icons/ConfigurationHomeButton.gif\"");
    if (end == std::string::npos) return {};
    end = page.rfind("    <a href=", end);
  }
  return page.substr(end);
}
