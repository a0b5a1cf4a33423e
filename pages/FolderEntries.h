#pragma once
// The entries of a folder, read once per run and kept in the run. A folder page asks the same
// folder many questions (which sections it has, its files and subfolders, its album art, notes and
// PageInfo.conf); one reading answers them all, and a name that is absent costs no further search
// of a large folder.
#include <string>
#include <vector>

#include "platform/DirSearch.h"

struct PageRun;

// Every entry of the folder (decoded file-system path), in listing order, with names and kinds
// only (no sizes or times: the pages that use this reading show none); empty when it cannot be
// read.
const std::vector<platform::DirEntry>& FolderEntries(PageRun& run, const std::string& folder);

// The name of the first entry of the folder matching a wildcard pattern (case ignored), empty when
// none does.
std::string FirstMatchIn(PageRun& run, const std::string& folder, const std::string& pattern);
