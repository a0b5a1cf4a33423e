#pragma once
// What the two builders share as they walk the library: a folder's entries and an entry's
// normalized name.
#include <string>
#include <vector>

#include "platform/DirSearch.h"

// The entries of folder\*.* (internal notation) in the order the file system lists them, "." and
// ".." included; false when the folder cannot be listed (removed meanwhile, no access).
bool ListFolderEntries(const std::string& folder, std::vector<platform::DirEntry>& entries);

// The name with every run of white space written as one blank (GetNormalizedName).
std::string NormalizedName(const std::string& name);

// The media root folder: root\MediaFolder\MediaRoot.
std::string MediaRootFolder(const char* root, const char* mediaFolder, const char* mediaRoot);
