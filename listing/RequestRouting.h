#pragma once
// The listing program from its start to the choice of the page: the two request forms (one
// argument built by our server, or QUERY_STRING), the fixed pages, and the legality check that
// keeps browsing inside the media root.

#include <string>

#include "pages/PageRun.h"

// Runs the program for one request (the run made in main) and answers its exit code: 0 on every
// path that ends normally or after a reported error, -1 when the log cannot be created.
int RunListing(PageRun& run);

// The fixed page identifiers of "PAGE=", compared without regard to case.
inline constexpr const char* kPageChangePasswordInput = "ChangePasswordUserInputPage";
inline constexpr const char* kPageChangePassword = "ChangePassword";
inline constexpr const char* kPageAbout = "MervaneDisplayAbout";
inline constexpr const char* kPageFAQ = "MervaneListingFAQ";

// The folder path shown for a request: the folder path itself when it lies inside the media root
// once decoded, otherwise the media root folder (after the warning
// "User specified illegal path '%s', resetting path to root").
std::string CheckedFolderPath(const PageRun& run, const std::string& folderPath);
