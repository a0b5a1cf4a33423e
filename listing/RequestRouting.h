#pragma once
// The listing program from its start to the choice of the page: the program-wide state, the two
// request forms (one argument built by our server, or QUERY_STRING), the fixed pages, and the
// legality check that keeps browsing inside the media root.

#include <string>

// Runs the program for one request and answers its exit code: 0 on every path that ends normally
// or after a reported error, -1 when the log cannot be created.
int RunListing(int argc, char** argv);

// Start-up shared by the programs built on the listing's pages: the display settings with the
// image and streaming types, the log (logFileName in the log folder), the installation root, the
// account store and the folder keys. -1 the log cannot be created (after the message on standard
// output); 0 the run ends here (after its report); 1 go on.
int SetUpListing(const char* logFileName);

// The large header of the fixed pages: the product name, a blank, the trademark sign of the
// Windows-1252 code page, and the page's own tail.
std::string FixedHeader(const char* tail);

// The fixed page identifiers of "PAGE=", compared without regard to case.
inline constexpr const char* kPageChangePasswordInput = "ChangePasswordUserInputPage";
inline constexpr const char* kPageChangePassword = "ChangePassword";
inline constexpr const char* kPageAbout = "MervaneDisplayAbout";
inline constexpr const char* kPageFAQ = "MervaneListingFAQ";

// The folder path shown for a request: the folder path itself when it lies inside the media root
// once decoded, otherwise the media root folder (after the warning
// "User specified illegal path '%s', resetting path to root").
std::string CheckedFolderPath(const std::string& folderPath);
