#pragma once
// The links and icons of listed files and folders, built from full file-system paths the way every
// page that points into the library writes them. Results are raw URLs: callers HTML-escape them
// where they land in a page.
#include <string>
#include <string_view>

struct PageRun;

// The URL path of a file: document-folder prefix removed, blanks as %20, "+" as %2b, slashes,
// apostrophes as %27. Empty when it would not fit a 1,024-byte link.
std::string FileLink(const PageRun& run, std::string_view fullPath);

// The link of a folder's listing page: /MervaneListing.exe? and the folder's URL path with blanks
// as %20, "&" as %26 and "+" as %2B, so the name survives the query. Empty when it would not fit.
std::string FolderLink(const PageRun& run, const std::string& fullPath);

// The playlist request of one streamable file, given its FileLink: the link travels between
// apostrophes so that it may hold "&".
std::string PlaylistLink(std::string_view fileLink);
// The same, appended to `out`.
void AppendPlaylistLink(std::string& out, std::string_view fileLink);

// The icon of a listed type (the matched include entry, such as ".MP3"), else the icon of unknown
// types; HTML-escaped, looked up once per type and run.
const std::string& FileIcon(PageRun& run, const char* matchedType);

// The icon of a named key of the settings (such as "IconFolder"); HTML-escaped, empty when the key
// is missing, looked up once per key and run.
const std::string& NamedIcon(PageRun& run, const char* key);
