#pragma once
// The frame of every listing page: the status line and HTML head, the large header with the
// breadcrumb, album art and notes, and at the foot the buttons, the footer and the credit line.
// Fixed pages use the same frame without a folder.

#include <string>

class Config;
struct PageRun;

// The large header of the fixed pages: the product name, a blank, the trademark sign of the
// Windows-1252 code page, and the page's own tail.
std::string FixedHeader(const char* tail);

// Bits of DisplayHeader's result.
constexpr int kHeaderShowedArt = 1;
constexpr int kHeaderShowedNotes = 2;

// Writes the status line, the head (meta tags, title), the body start and the large header. With a
// folder path it goes on with the breadcrumb, the album art and the notes file. headerSource is the
// folder's relative path (still encoded) or a fixed page's header text. Answers the art/notes bits
// (always 0 without a folder).
int DisplayHeader(PageRun& run, const char* title, const char* headerSource, const char* folderPath,
                  int pageCount, int pageNumber);

// Writes the button row (home, search, password while authentication is on, help when a document
// is named, FAQ, about), the folder's footer, the credit line and the end of the page.
void DisplayEnd(PageRun& run, const char* folderPath, const char* helpDocument);

// The home button's link from HomeFolder: a full "http://" address unchanged, a library folder as
// /MervaneListing.exe?folder, empty as /default.html. 0 shown; 1 the key is absent (no button).
int GetHomeLink(Config* settings, char* output, int size);

// The breadcrumb of a relative path (\Media\Photos\2003): links to the ancestors, the folder's own
// name in bold, and the gallery page links when pageCount is not 0.
void DisplayPath(PageRun& run, const char* relativePath, int pageCount, int pageNumber);
