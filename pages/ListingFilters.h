#pragma once
// Which files and folders a listing shows: the omit list (Omit values, hidden wherever they occur
// in a path) and the include list (FileType and Image values, matched at a name's end). Both are
// loaded from the display settings on first use and kept in the run.
#include "runtime/Config.h"

struct PageRun;

// Flags of DisplayLink.
constexpr int kLinkOmitTest = 1;
constexpr int kLinkIncludeTest = 2;

// 1 show, 0 hide. With kLinkOmitTest an omit entry found anywhere in the text hides it (the entry
// goes to match). With kLinkIncludeTest the text is shown only when it ends with an include entry
// (which goes to match, such as ".MP3"). With the omit test alone, a text holding THUMBNAIL is
// hidden. Case is ignored throughout.
int DisplayLink(PageRun& run, const char* text, int flags, char* match, int size);

// Append the upper-cased values to *head. LoadOmitList: 0; 1 memory ran out; 2 failure caught.
// LoadIncludeList: 0; 101 FileType or Image is absent (what was found stays); 2 failure caught.
int LoadOmitList(const PageRun& run, ConfigEntry** head);
int LoadIncludeList(const PageRun& run, ConfigEntry** head);

// The icon URL for a file type or one of the icon keys IconFolder, IconFolderOpen, IconPicture,
// IconDownload. For a file type the buffer holds the extension on entry (".MP3"), and the key is
// "Icon" followed by it. Answers the buffer holding the value (empty when the key is absent), or
// null when the buffer is missing or the key would exceed 1,023 characters.
char* GetIconFileName(PageRun& run, const char* iconName, char* buffer, int size);

// True when the extension of name (from its last ".") is one of the upper-cased values.
bool ExtensionInList(const ConfigEntry* list, const char* name);
