/*
 * Finds a folder's album art and notes file, and writes them as the header table of a folder page.
 * A name with no separator is answered from the run's cached reading of the folder through
 * FirstMatchIn; a pattern with a subfolder part gets a fresh directory search. GetAlbumCover and
 * FindNotesFile only locate files, while WriteArtAndNotes prints them and closes the notes file it
 * is given.
 */
#include "pages/HeaderArt.h"

#include <cstring>

#include "pages/FolderEntries.h"
#include "pages/PageRun.h"
#include "pages/PageText.h"
#include "platform/DirSearch.h"
#include "runtime/TextHelpers.h"

namespace {

// The name of the first entry matching a pattern, empty when none does. Patterns in the folder
// itself are answered from its one reading.
std::string FirstMatch(PageRun& run, const std::string& folder, const std::string& pattern) {
  // A pattern holding "\" or "/" reaches into a subfolder, which the cached reading of this folder
  // cannot answer.
  if (pattern.find_first_of("\\/") == std::string::npos) return FirstMatchIn(run, folder, pattern);
  platform::DirSearch search;
  platform::DirEntry entry;
  return search.First(folder + "\\" + pattern, entry) ? entry.name : std::string();
}

}  // namespace

int GetAlbumCover(PageRun& run, char* output, const char* relativePath) {
  try {
    if (!output) return 0;
    output[0] = '\0';
    char artWork[1024];
    if (run.settings->FindFirst_A("ArtWork", artWork, sizeof artWork) != CFG_OK || !artWork[0]) {
      return 0;
    }
    const std::string relative = DecodedPath(relativePath);
    const std::string folder = run.DocumentFolder() + relative;
    // Image extensions are tried in settings order and the first match wins: with ArtWork "Folder"
    // and the types ".jpg" then ".png", Folder.jpg is taken before Folder.png.
    for (const ConfigEntry* type = run.imageTypes; type; type = type->next) {
      const std::string name = FirstMatch(run, folder, artWork + std::string(type->value));
      if (name.empty()) continue;
      snprintf(output, 1024, "%s\\%s", relative.c_str(), name.c_str());
      return 1;
    }
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in function GetAlbumCover()");
  }
  return 0;
}

std::string FindNotesFile(PageRun& run, const char* folderPath) {
  char details[1024];
  if (run.settings->FindFirst_A("AdditionalDetails", details, sizeof details) != CFG_OK) {
    return {};
  }
  return FirstMatch(run, DecodedPath(folderPath), DecodedPath(details));
}

int WriteArtAndNotes(const std::string& artPath, platform::TextFile* notes) {
  using platform::out::Printf;
  int shown = 0;
  if (artPath.empty() && !notes) return 0;
  Printf("    <br>\n\n");
  Printf("    <table border=\"0\" width=\"100%%\" height=\"248\">\n");
  Printf("      <tr>\n");
  if (!artPath.empty()) {
    Printf("        <td width=\"18%%\" height=\"242\"><img border=\"0\" src=\"%s\"></td>\n",
           HtmlEscape(EscapeNonAscii(artPath)).c_str());
    Printf("        <td width=\"8%%\"></td>\n");
    shown |= 1;
  }
  if (notes) {
    // The notes cell takes the whole row when there is no art; otherwise it takes the 74% left
    // after the 18% art cell and the 8% gap.
    Printf("        <td width=\"%d%%\" height=\"242\">\n", artPath.empty() ? 100 : 74);
    Printf("        <p><b>\n");
    // The notes are the owner's own HTML; each piece of up to 1,023 characters is one line.
    char line[1024];
    while (notes->ReadLine(line, sizeof line)) {
      line[std::strcspn(line, "\n")] = '\0';
      Printf("          %s<br>\n", line);
    }
    Printf("          </b></p>\n");
    Printf("          </b><p>&nbsp;\n");
    Printf("        </td>\n");
    notes->Close();
    shown |= 2;
  }
  Printf("      </tr>\n");
  Printf("    </table>\n");
  return shown;
}
