#pragma once
// The frame every administration page shares: the state of one run, the request's
// named arguments, the page start and the page end, and the links back into the program.
// Pages of the account manager and the builders: include "admin/AdminPages.h" (it brings
// SendToBrowser, AdminRun, AdminArgument, AdminMessage, AdminLink and DisplayStart); the page table
// (admin/AdminRouting.cpp) calls them and writes DisplayEnd after them.
#include <memory>
#include <string>
#include <vector>

#include "pages/PageRun.h"
#include "pages/PageText.h"  // SendToBrowser: one line, a line feed, flushed
#include "runtime/Config.h"
#include "runtime/LogFile.h"

// The start of every link and form action: relative, so the browser resolves it against the URL
// under which the program was reached.
inline constexpr const char* kConfigProgram = "MervaneConfig.exe?";
inline constexpr const char* kPageArgument = "PAGE=";


// One administration run, made in main and passed to every page: the page run the library pages
// also use (the request's arguments, the log, "Mervane.cfg" of the working folder) and the user
// the server's gate admitted.
struct AdminRun : PageRun {
  explicit AdminRun(RequestArguments requestArguments) : PageRun(requestArguments) {}
  std::unique_ptr<Config> displaySettings;  // what settings points at once the run is set up
  char currentUser[1024] = {};              // empty when none
};

// The decoded value of a named argument of the request (names match as prefixes, case ignored),
// cut to size - 1 characters and terminated. 0 found; otherwise GetCGIArgument's answer and an
// empty output.
int AdminArgument(const AdminRun& run, const char* name, char* output, int size);
// Every value of a repeated argument (a multiple-choice list such as FileType), in request order.
std::vector<std::string> AdminArgumentValues(const AdminRun& run, const char* name);

// A report line in the program's log, untagged, naming the source module and line.
void AdminMessage(const AdminRun& run, const char* source, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// "MervaneConfig.exe?PAGE=" followed by the page id.
std::string AdminLink(const char* pageId);

// The style of a submit button that stands where a link stood: a page that changes something
// (a builder) is reached by a form's POST, yet reads as the link it was.
inline constexpr const char* kLinkButtonStyle =
    "border:0;padding:0;background:none;font:inherit;color:#0000ee;text-decoration:underline;"
    "cursor:pointer";

// Writes the status line, the head and the large heading with the product name and the title.
void DisplayStart(const AdminRun& run, const char* title);
// Writes the rule (when asked), the button row (library home, administration home, the extra HTML,
// documents, about, the help page when named, the FAQ when the settings name one), the credit line
// (when asked) and the end of the page. extraHtml and helpPage may be null.
void DisplayEnd(const AdminRun& run, bool rule, const char* extraHtml, const char* helpPage,
                bool credit);
