#pragma once
// What the administration tests share: the listing tests' installation with the shipped help
// documents and backgrounds, a second (ordinary) user, runs of the real MervaneConfig.exe, and a
// browser's reading of a form.
#include <functional>
#include <string>

#include "ListingInstallation.h"
#include "tests/common/WebForms.h"

// The repository's install/ folder.
fs::path InstallData();

class ConfigInstallation : public ListingInstallation {
 public:
  // One administrator "admin" and one ordinary user "guest"; help documents and the backgrounds
  // folder as an installation ships them.
  explicit ConfigInstallation(bool authentication = false);

  // Runs the program with the argument our server builds: the query, "&HULM_SUSER=" and the
  // user, the request's pairs (by default those of a form posted from the program's own page),
  // then "&" and the body when there is one.
  ListingRun Request(const std::string& query, const std::string& user = "admin",
                     const std::string& body = "",
                     const std::string& requestPairs = webforms::kSameOriginPost) const;
  // Runs it without an argument, with QUERY_STRING set (null: unset).
  ListingRun EnvironmentRequest(const char* queryString) const;

  std::string Settings() const;  // "Mervane.cfg" as it is on disk
  std::string ConfigLog() const;  // "MervaneConfig.log"
  fs::path Backgrounds() const { return Documents() / "NA" / "backgrounds"; }
};

// The text of "Mervane.cfg" that the writer makes from the working copy as change leaves it,
// starting from the defaults with the given image selection.
std::string WrittenSettings(int selected, const std::function<void(DisplaySettings&)>& change);

// The body a browser posts when the form with the given action is submitted with its Submit
// button as the page shows it: text fields, checked radio buttons, selected options, in page order.
std::string SubmittedForm(const std::string& page, const std::string& action);

// The page's body: what lies between the rule of the page start and the rule of the page end (or
// the end of the page when it has no rule).
std::string AdminPageBody(const std::string& page);
// What follows the body: the page end.
std::string AdminPageEnd(const std::string& page);

bool Has(const std::string& text, const std::string& part);
bool EndsWith(const std::string& text, const std::string& tail);
