#pragma once
// The album art and the notes file shown in a folder page's header.
#include <string>

#include "platform/TextFile.h"

struct PageRun;

// Looks for ArtWork with each Image extension in the folder of the relative path. 1 found (output,
// 1,024 bytes, holds its URL path such as \Media\Photos\ArtWork.jpg); 0 otherwise.
int GetAlbumCover(PageRun& run, char* output, const char* relativePath);

// The name of the folder's notes file (AdditionalDetails, which may hold wildcards; the first
// match counts), empty when there is none.
std::string FindNotesFile(PageRun& run, const char* folderPath);

// Writes the header table with the album art (empty: none) and the lines of the open notes file
// (null: none).
// Answers the art/notes bits of what was shown.
int WriteArtAndNotes(const std::string& artPath, platform::TextFile* notes);
