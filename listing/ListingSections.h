#pragma once
// The file and folder sections of a folder page, and the folder survey and enumeration they share.
// Folder paths here are decoded file-system paths.
#include <cstdint>

struct PageRun;

// Which sections the folder has: images (gallery), other listed files, subfolders. 0.
int FileTypesExist(PageRun& run, const char* folderPath, int* images, int* others, int* folders);

// Walks the folder's visible entries (not hidden, not reserved), one per call: start 1 begins a
// new walk, 0 continues it. Answers output holding folder\name (attributes stored when asked), or
// null when the walk is over. One walk at a time per run; the run holds it.
char* GetFileListing(PageRun& run, int start, const char* folderPath, const char* pattern,
                     char* output, int size, std::uint32_t* attributes);

// The table of playable and downloadable files inside the playlist form. 0.
int BuildNonImagePage(PageRun& run, const char* folderPath);
// One link per visible subfolder. 0.
int BuildFolderLinks(PageRun& run, const char* folderPath);
