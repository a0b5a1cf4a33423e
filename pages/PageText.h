#pragma once
// The small text operations every page shares. All work on zero-terminated text; the in-place
// ones change the caller's buffer and never write past the size given. Only the ones that know
// the document folder need the run; the others hold no state and leave reports to their callers.
#include <string>

struct PageRun;

// Writes the formatted text, a line feed, and flushes standard output. 0.
int SendToBrowser(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Removes a leading root\MediaFolder (case ignored) from the path; answers the path.
char* StripRootPath(const PageRun& run, char* path);
// Keeps only the text after the last backslash; answers the path.
char* StripPath(char* path);
// Copies source into destination (size bytes) writing each blank as "%20"; answers destination,
// null when an argument is missing. The copy is cut to fit.
char* GetFileName(char* destination, int size, const char* source);
// Occurrences of ch in text.
int CountChars(const char* text, char ch);
// Rewrites "&" as "%26" and "+" as "%2B" in place; the result holds at most min(size, 1,024) - 1
// characters. Answers the path.
char* EscapeQueryPath(char* path, int size);
// URL-decodes source into destination (at most size - 1 characters and a terminator); with
// plusAsSpace "+" becomes a blank. 0; 1 an argument is missing or the destination is full (it then
// holds the decoded prefix); 2 failure caught.
int DecodeCGIPath(const char* source, char* destination, int size, int plusAsSpace);
// The folder path of the environment form, built from the path part of the run's arguments
// (QUERY_STRING). Answers destination.
char* GetPath(const PageRun& run, char* destination, int size);

// The folder path of a request's path part (the text before its first "&"): root\MediaFolder and
// the part, with a backslash between unless the part starts with one, every "/" turned into "\".
// An empty part stands for the media root.
std::string BuildFolderPath(const PageRun& run, const std::string& pathPart);
// The decoded form of a path, for the file system (plus as blank, cut at 1,023 characters).
std::string DecodedPath(const char* path);
