#pragma once
// The search-index builder: writes "Mervane.Idx" in the working folder, one record per folder and
// file of the library below the media root folder, depth first in the order the file system lists
// them, for the search program behind the listing's search button. Record (bytes, no length fields):
//   kind ('F' folder, 'M' file), '-', normalized name, 0, name as stored, 0, holding folder, '\n'
// where the holding folder is relative to the document folder (\Media\Music).

struct AdminRun;
namespace platform {
class TextFile;
}

inline constexpr const char* kIndexFileName = "Mervane.Idx";

// The builder's page ("BUILD_INDEX"). 0; 1 when the installation root cannot be found. Ends the
// process with -1 when the index file cannot be opened.
int BuildSearchIndex(AdminRun& run);
// Writes the records of one folder (internal notation) and of its subfolders into the index being
// written. 0.
int GetDirectoryListing(AdminRun& run, platform::TextFile& index, const char* folder);
// Removes root\MediaFolder from the front of path (case ignored) in place; a path outside it stays
// as it is. Answers path.
char* StripRootFolder(const AdminRun& run, char* path);
