#pragma once
// The program-wide state of the listing program: set up once at start from the installation root
// and "Mervane.cfg", read by every page section. One process serves one request.
#include "runtime/Config.h"
#include "runtime/LogFile.h"

// The source module named in the program's log reports.
inline constexpr const char* kListingSource = "MervaneListing";
// The program's own URL; every link back into the listing starts with it.
inline constexpr const char* kListingProgram = "MervaneListing.exe";

struct ListingState {
  Config* settings = nullptr;            // "Mervane.cfg", loaded once for the whole run
  ConfigEntry* imageTypes = nullptr;     // values of Image, upper-cased
  ConfigEntry* streamingTypes = nullptr; // values of Streaming, upper-cased
  LogFile* log = nullptr;                // "MervaneListing.log"
  const char* source = kListingSource;   // the module named in log reports
  char installRoot[1024] = {};
  char mediaFolder[1024] = {};           // the document folder below the root
  char mediaRoot[1024] = {};             // where browsing starts, below the document folder
  char homeFolder[1024] = {};
  bool stripExtension = true;            // links show names without their extension
  bool enableDownload = true;            // streamable files get a download link
};

ListingState& Listing();

// Reports to the program's log (untagged, or as a warning); dropped while no log exists.
void ListingMessage(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ListingWarning(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The document folder: root\MediaFolder (no trailing backslash).
const char* DocumentFolder();

// Start-up shared by the programs built on the listing's pages: the display settings with the
// image and streaming types, the log (logFileName in the log folder), the installation root, the
// account store and the folder keys. -1 the log cannot be created (after the message on standard
// output); 0 the run ends here (after its report); 1 go on.
int SetUpListing(const char* logFileName);
