#pragma once
// One run of a page program (listing, search or administration): made in the program's main,
// passed down to every page and section, gone when the run ends. It holds what the run read once
// (the request's arguments, "Mervane.cfg" and the folder keys, the log) and what it keeps for
// asking again (folder readings, page texts, icons, the enumerations in progress). One process
// serves one request, so one run is the whole life of the program.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DirSearch.h"
#include "runtime/Config.h"
#include "runtime/LogFile.h"
#include "runtime/thumbnail/Thumbnail.h"

// The listing's own URL; every link back into the listing starts with it.
inline constexpr const char* kListingProgram = "MervaneListing.exe";

// Where the request's arguments come from: our server starts a program with one argument (the
// query, "&HULM_SUSER=" and the user, then "&" and any posted body); a conventional CGI host
// starts it without one and sets QUERY_STRING.
struct RequestArguments {
  const char* text = nullptr;  // the argument, else QUERY_STRING; null when neither is there
  bool fromServer = false;     // true for our server's one argument
};

// The one place that decides: exactly one argument is our server's; anything else is a CGI
// host's QUERY_STRING.
RequestArguments ReadRequestArguments(int argc, char** argv);

struct PageRun {
  explicit PageRun(RequestArguments requestArguments);
  ~PageRun();
  PageRun(const PageRun&) = delete;
  PageRun& operator=(const PageRun&) = delete;

  // Start-up of the programs that show the library (listing and search): the display settings
  // with the image and streaming types, the log (logFileName in the log folder), the installation
  // root, the account store and the folder keys. -1 the log cannot be created (after the message
  // on standard output); 0 the run ends here (after its report); 1 go on.
  int SetUp(const char* logFileName);

  // Reports to the program's log (untagged, or as a warning) with the position of the code that
  // wrote them (LOG_SOURCE, __LINE__); dropped while no log exists.
  void Message(const char* sourceFile, int line, const char* format, ...) const
      __attribute__((format(printf, 4, 5)));
  void Warning(const char* sourceFile, int line, const char* format, ...) const
      __attribute__((format(printf, 4, 5)));

  // The document folder: root\MediaFolder (no trailing backslash).
  const std::string& DocumentFolder() const { return documentFolder; }

  const RequestArguments arguments;
  Config* settings = nullptr;             // "Mervane.cfg", loaded once for the whole run
  ConfigEntry* imageTypes = nullptr;      // values of Image, upper-cased
  ConfigEntry* streamingTypes = nullptr;  // values of Streaming, upper-cased
  std::unique_ptr<LogFile> log;           // the program's log in the log folder
  char installRoot[1024] = {};
  char mediaFolder[1024] = {};  // the document folder below the root
  char mediaRoot[1024] = {};    // where browsing starts, below the document folder
  char homeFolder[1024] = {};
  std::string documentFolder;  // installRoot\mediaFolder
  bool stripExtension = true;  // links show names without their extension
  bool enableDownload = true;  // streamable files get a download link

  // Read once per run and asked many times: a folder page asks the same folder which sections it
  // has, its files and subfolders, its album art, notes and PageInfo.conf; a page of a thousand
  // songs asks for the same few icons.
  std::map<std::string, std::vector<platform::DirEntry>> folders;  // by decoded folder path
  std::map<std::string, std::unique_ptr<Config>> pageInfoFiles;    // by file name
  struct Filters {
    bool loaded = false;
    ConfigEntry* include = nullptr;  // FileType and Image values, upper-cased
    ConfigEntry* omit = nullptr;     // Omit values, upper-cased
  } filters;
  std::map<std::string, std::string> iconValues;               // by upper-cased key
  std::map<std::string, std::string, std::less<>> fileIcons;   // by matched type, escaped
  std::map<std::string, std::string, std::less<>> namedIcons;  // by key, escaped

  // The enumerations in progress, one of each kind at a time.
  DirHandle imageSearch = kInvalidDirHandle;  // GetImageFileName's walk of a gallery folder
  struct FileWalk {
    const std::vector<platform::DirEntry>* entries = nullptr;
    std::size_t next = 0;
    std::string folder, pattern, path;
  } fileWalk;  // GetFileListing's walk of a folder's entries
};
