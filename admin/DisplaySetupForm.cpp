// The display setup form, filled from the current "Mervane.cfg", and the background files it offers.
#include <cstring>
#include <string>
#include <strings.h>

#include "admin/AdminPages.h"
#include "admin/DisplaySetup.h"
#include "pages/ListingFilters.h"
#include "platform/TextFile.h"
#include "runtime/DisplaySettings.h"
#include "runtime/InstallPaths.h"
#include "runtime/TextHelpers.h"

namespace {

// The option that stands for no background; WriteBackgroundOptions marks it selected only when no
// file of the folder matched the current background.
constexpr const char* kNoImageFile = "No Image File";

// The first value of a key in the current settings, empty when absent.
std::string Setting(AdminRun& run, const char* key) {
  // The buffer starts zeroed, so with no settings loaded, or with a key FindFirst_A does not fill,
  // the answer is an empty string.
  char value[1024] = {};
  if (run.settings) run.settings->FindFirst_A(key, value, sizeof value);
  return value;
}

// Every setting written into a value attribute goes through HtmlEscape, so a quote inside it
// cannot end the attribute early.
std::string Escaped(AdminRun& run, const char* key) { return HtmlEscape(Setting(run, key)); }

void WriteHomeLink(AdminRun& run) {
  SendToBrowser("        <p align=\"left\"><b><font size=\"5\">Home Page Link:</font></b></p>");
  SendToBrowser(
      "        <p>Home Link Page:&nbsp; <input type=\"text\" name=\"%s\" size=\"20\" "
      "value=\"%s\">&nbsp;",
      "HomeFolder", Escaped(run, "HomeFolder").c_str());
  SendToBrowser("        <hr>\n");
}

// The name after the last slash of the current background; empty when it holds no slash.
std::string CurrentBackgroundName(AdminRun& run) {
  std::string background = Setting(run, "BackgroundImage");
  ForwardSlash(background.data());
  // Example: "/NA/backgrounds/sky.jpg" gives "sky.jpg", while a bare "sky.jpg" has no slash and
  // gives an empty name, so the form then lists no background files.
  const std::size_t slash = background.rfind('/');
  return slash == std::string::npos ? std::string() : background.substr(slash + 1);
}

void WriteBackgroundOptions(AdminRun& run, const std::string& folder) {
  const std::string current = CurrentBackgroundName(run);
  bool selected = false;
  // With no current background the folder is not searched at all, and "No Image File" is the only
  // option offered.
  if (!current.empty()) {
    char name[1024];
    // The first call passes kImageSearchStart and the folder; later calls pass the handle just
    // answered and no folder, since GetImageFile reads the folder only when starting. The loop
    // ends at kImageSearchEnd, by which point GetImageFile has already closed the search.
    for (DirHandle search = GetImageFile(run, kImageSearchStart, name, sizeof name, folder.c_str());
         search != kImageSearchEnd;
         search = GetImageFile(run, search, name, sizeof name, nullptr)) {
      // Names are compared ignoring case; if several files match that way, each of them is marked
      // selected.
      const bool chosen = strcasecmp(name, current.c_str()) == 0;
      selected |= chosen;
      SendToBrowser(chosen ? "          <option selected>%s</option>" : "          <option>%s</option>",
                    HtmlEscape(name).c_str());
    }
  }
  // Selected only when no listed file matched, so the list always has exactly one default when
  // nothing matched.
  SendToBrowser(selected ? "          <option>%s</option>" : "          <option selected>%s</option>",
                kNoImageFile);
  // This closes the select that PageDisplaySetup opened before calling here.
  SendToBrowser("        </select></p>");
}

void WriteOmit(AdminRun& run) {
  SendToBrowser("        <hr>\n");
  SendToBrowser("        <p><b><font size=\"5\">Files and Folders to display and not display:</font></b></p>");
  SendToBrowser(
      "        <p>Don't show files or folders that contain the text:&nbsp; <input "
      "type=\"text\" name=\"%s\" size=\"20\" value=\"%s\">",
      "Omit", Escaped(run, "Omit").c_str());
  SendToBrowser("        <br>\n");
}

// A list of the file's types (key), each preselected so that deselecting one removes it at the
// next save, with its label beside it and a field below it for one more (addLabel, addField).
void WriteTypeList(AdminRun& run, const char* key, const char* label, const char* addLabel,
                   const char* addField) {
  using platform::out::Printf;
  Printf("        <table border=\"0\" width=\"100%%\">\n");
  SendToBrowser("          <tr>\n");
  Printf("            <td width=\"80%%\">\n");
  SendToBrowser("              <b><font size=\"4\">%s</font></b>", label);
  SendToBrowser("            </td>");
  Printf("            <td width=\"20%%\">\n");
  SendToBrowser("              <select size=\"5\" name=\"%s\" multiple>", key);
  char type[1024] = {};
  Config* settings = run.settings;
  // A missing settings object starts the loop at CFG_NOT_FOUND, so no options are written and
  // FindNext_A is never called on a null pointer.
  for (int rc = settings ? settings->FindFirst_A(key, type, sizeof type) : CFG_NOT_FOUND;
       rc == CFG_OK; rc = settings->FindNext_A(key, type, sizeof type)) {
    // Every stored type is preselected; the form posts only what stays selected, and TakeTypes
    // rebuilds the list from those, so deselecting a type drops it.
    SendToBrowser("                <option selected>%s</option>", HtmlEscape(type).c_str());
  }
  SendToBrowser("              </select>");
  SendToBrowser("            </td>");
  SendToBrowser("          </tr>");
  SendToBrowser("        </table>");
  SendToBrowser("        <p>%s:&nbsp; <input type=\"text\" name=\"%s\" size=\"20\">&nbsp;", addLabel,
                addField);
}

// The field name here must match the one TakeFileTypes reads, "AddAdditionalFileType".
void WriteFileTypes(AdminRun& run) {
  WriteTypeList(run, "FileType",
                "Delete File Types to display. Types that are selected will be displayed and those "
                "not selected won't be displayed. (Hold the Ctrl button down while clicking with "
                "the left mouse button to select more then one):&nbsp;",
                "Add additional file type to display list", "AddAdditionalFileType");
}

// The types that get a check box and a playlist link in the listing.
void WriteStreamingTypes(AdminRun& run) {
  SendToBrowser("        <hr>\n");
  SendToBrowser("        <p><b><font size=\"5\">Streaming:</font></b></p>");
  // kAddStreamingField is also the field whose presence TakeStreamingTypes checks to decide
  // whether the posted form carried the streaming list at all.
  WriteTypeList(run, "Streaming",
                "Delete Streaming Types. Files of the types that are selected get a check box and "
                "a play list link; those not selected are listed as other files. (Hold the Ctrl "
                "button down while clicking with the left mouse button to select more then "
                "one):&nbsp;",
                "Add additional streaming type", kAddStreamingField);
  SendToBrowser("        <br>\n");
}

const char* CheckedWhen(bool on) { return on ? "checked" : ""; }

void WriteExtensionAndDownload(AdminRun& run) {
  // The question is whether to show the extension, the setting whether to strip it: Yes posts "no".
  const bool strip = strcasecmp(Setting(run, "StripExtension").c_str(), "yes") == 0;
  SendToBrowser("        <p>Show file extension&nbsp;&nbsp; <input type=\"radio\" value=\"%s\" %s "
                "name=\"%s\">Yes&nbsp;",
                "no", CheckedWhen(!strip), "StripExtension");
  SendToBrowser("        <input type=\"radio\" name=\"%s\" value=\"%s\" %s>No&nbsp;", "StripExtension",
                "yes", CheckedWhen(strip));

  // Only "yes", ignoring case, checks Yes; any other value, including an absent setting, checks
  // No.
  const bool download = strcasecmp(Setting(run, "EnableDownload").c_str(), "yes") == 0;
  char icon[1024] = {};
  // When no icon name is found the image source is left empty rather than holding whatever the
  // call left in the buffer.
  if (!GetIconFileName(run, "IconDownload", icon, sizeof icon)) icon[0] = '\0';
  SendToBrowser("        <p>Enable download button&nbsp;(");
  SendToBrowser("        <img border=\"0\" src=\"%s\"> &nbsp;", HtmlEscape(icon).c_str());
  SendToBrowser("        <input type=\"radio\" value=\"%s\" %s name=\"%s\">Yes&nbsp;", "yes",
                CheckedWhen(download), "EnableDownload");
  SendToBrowser("        <input type=\"radio\" name=\"%s\" value=\"%s\" %s>No&nbsp;", "EnableDownload",
                "no", CheckedWhen(!download));
}

// True when the settings list the extension among their Image values (case ignored).
bool ImageTypeSelected(AdminRun& run, const char* extension) {
  Config* settings = run.settings;
  if (!settings) return false;
  // A stored Image value longer than this buffer is cut, so it can only match a shorter extension.
  char value[64] = {};
  for (int rc = settings->FindFirst_A("Image", value, sizeof value); rc == CFG_OK;
       rc = settings->FindNext_A("Image", value, sizeof value)) {
    if (strcasecmp(value, extension) == 0) return true;
  }
  return false;
}

// The text between the first two double quotes of an entry: the extension of "Image = \".jpg\"".
std::string QuotedValue(const char* entry) {
  const char* open = std::strchr(entry, '"');
  const char* close = open ? std::strchr(open + 1, '"') : nullptr;
  // Example: "Image = \".jpg\"" gives ".jpg"; an entry with fewer than two quotes gives an empty
  // string.
  return close ? std::string(open + 1, close) : std::string();
}

void WriteImageTypes(AdminRun& run) {
  using platform::out::Printf;
  SendToBrowser("        <hr>\n");
  SendToBrowser("        <p><b><font size=\"5\">Images:</font></b></p>");
  SendToBrowser("        <p><b>Image types to display:</b></p>");
  Printf("        <table border=\"0\" width=\"100%%\">\n");
  SendToBrowser("          <tr>");
  SendToBrowser("            <td width=\"80%%\"><b><font size\"=4\">Select Image Types to display. "
                "Types that are selected will be displayed and those not selected won't be "
                "displayed. (Hold the Ctrl button down while clicking with the left mouse button "
                "to select more then one)</font></b></td>");
  Printf("            <td width=\"20%%\">\n");
  SendToBrowser("              <select size=\"5\" name=\"%s\" multiple>", "Image");
  // Unlike WriteTypeList, the options come from the working copy's list of known image types, and
  // each is preselected only when the current settings list it. Deselected types therefore stay
  // available to choose again.
  if (LinkList* images = DisplayWorkingCopy().Images.get()) {
    ImageTypeRecord record;
    std::uint32_t copied = 0;
    for (int rc = images->Head(&record, sizeof record, &copied); rc == LL_OK;
         rc = images->Next(&record, sizeof record, &copied)) {
      // The entry is terminated by hand so that QuotedValue never runs past the record.
      record.entry[sizeof record.entry - 1] = '\0';
      const std::string extension = QuotedValue(record.entry);
      // The list holds the type as spelled in the entry, and the settings are checked ignoring
      // case.
      SendToBrowser(ImageTypeSelected(run, extension.c_str())
                        ? "                <option selected>%s</option>"
                        : "                <option>%s</option>",
                    HtmlEscape(extension).c_str());
    }
  }
  SendToBrowser("              </select>");
  SendToBrowser("            </td>");
  SendToBrowser("          </tr>");
  SendToBrowser("        </table>");
  SendToBrowser("        <p>Add additional image type to display list:&nbsp; <input type=\"text\" "
                "name=\"%s\" size=\"20\">&nbsp;",
                kAddImageField);
  SendToBrowser("        <br>\n");
}

void WriteThumbnailFields(AdminRun& run) {
  using platform::out::Printf;
  SendToBrowser("        <p><b>Thumbnail Setup:</b></p>");
  Printf("        <table border=\"0\" width=\"100%%\">\n");
  SendToBrowser("          <tr>");
  // The values shown are the stored ones; ValidateDisplaySetup later refuses heights or widths of
  // 30 or less and rows or columns below 1.
  Printf(
      "            <td width=\"50%%\"><b>Rows per page:&nbsp;&nbsp;<input type=\"text\" "
      "name=\"%s\" size=\"6\" value=\"%s\"></b></td>",
      "ThumbnailRows", Escaped(run, "ThumbnailRows").c_str());
  Printf(
      "            <td width=\"50%%\"><b>Columns per page:&nbsp;&nbsp;&nbsp;<input "
      "type=\"text\" name=\"%s\" size=\"6\" value=\"%s\"></b></td>",
      "ThumbnailColumns", Escaped(run, "ThumbnailColumns").c_str());
  SendToBrowser("          </tr>");
  SendToBrowser("          <tr>");
  Printf(
      "            <td width=\"50%%\"><b>Horizontal Resolution: &nbsp;&nbsp;<input "
      "type=\"text\" name=\"%s\" size=\"6\" value=\"%s\"></b></td>\n",
      "ThumbnailWidth", Escaped(run, "ThumbnailWidth").c_str());
  Printf(
      "            <td witdh=\"50%%\"><b>Vertical Resolution:&nbsp;&nbsp;<input type=\"text\" "
      "name=\"%s\" size=\"6\" value=\"%s\"></b></td>\n",
      "ThumbnailHeight", Escaped(run, "ThumbnailHeight").c_str());
  SendToBrowser("          </tr>");
  SendToBrowser("        </table>");
  SendToBrowser("        <br>\n");
  SendToBrowser("        <blockquote>");
  SendToBrowser("          <p><b><i><font size=\"4\">Changing the horizontal or the vertical "
                "resolution makes every thumbnail of the library out of date. Rebuilding them all "
                "can take hours when the library holds many large pictures.</font></i></b></p>");
  SendToBrowser("          <p><b><i><font size=\"4\">After changing a resolution, run <a "
                "href=\"%s\">Build Image Thumbnails</a> from the main page. Otherwise each "
                "gallery page rebuilds its thumbnails while a visitor waits for it, which slows "
                "the page down and may make the visitor's browser give up.</font></i></b></p>",
                AdminLink("BUILD_THUMBNAILS_ASK").c_str());
  SendToBrowser("        </blockquote>");
}

// Each button sits in its own form, so Cancel and Reset post none of the fields. Cancel reloads
// DISPLAY_SETUP from the file; Reset goes to DISPLAY_SETUP_RESET_DEFAULTS.
void WriteButtons() {
  SendToBrowser("        <hr>\n");
  // This submit closes the form that PageDisplaySetup opened with action DISPLAY_SETUP_UPDATE.
  SendToBrowser("        <input type=\"Submit\" value=\"Submit\" name=\"Submit\">");
  SendToBrowser("      </form>");
  SendToBrowser("      <form method=\"POST\" action=\"%s%s%s\">", kConfigProgram, kPageArgument,
                "DISPLAY_SETUP");
  SendToBrowser("        <input type=\"Submit\" value=\"Cancel\" name=\"Cancel\">");
  SendToBrowser("      </form>");
  SendToBrowser("      <form method=\"POST\" action=\"%s%s%s\">", kConfigProgram, kPageArgument,
                "DISPLAY_SETUP_RESET_DEFAULTS");
  SendToBrowser("        <input type=\"Submit\" value=\"Reset All Fields to Default Values\" "
                "name=\"Submit\">");
  SendToBrowser("      </form>");
}

// The image entry of the working copy whose text is exactly "Image = \"<extension>\"".
bool SupportedImageExtension(AdminRun& run, const char* extension) {
  LinkList* images = DisplayWorkingCopy().Images.get();
  if (!images) return false;
  // The match is exact, so ".JPG" is offered only if the list holds that spelling; this is why the
  // header speaks of lower-case extensions. Example: ".png" is looked up as "Image = \".png\"".
  const std::string entry = std::string("Image = \"") + extension + "\"";
  ImageTypeRecord record;
  std::uint32_t length = sizeof record;
  // The length passed includes the terminating nul.
  const int rc = images->Find(entry.c_str(), static_cast<std::uint32_t>(entry.size() + 1), &record,
                              &length, 0);
  if (rc != LL_OK) {
    if (run.log) run.log->LogPrintf("  !!!file '%s' is not an image file, rc = %d", extension, rc);
    return false;
  }
  return true;
}

bool OfferedBackground(AdminRun& run, const platform::DirEntry& entry) {
  // Hidden entries and names that ReservedFile answers 1 for are never offered.
  if (entry.attributes & platform::kAttrHidden) return false;
  if (ReservedFile(entry.name.c_str()) == 1) return false;
  // The extension runs from the first dot, so "sky.old.jpg" is tested as ".old.jpg" and is refused
  // unless the list holds exactly that.
  const std::size_t dot = entry.name.find('.');
  if (dot == std::string::npos) return false;
  return SupportedImageExtension(run, entry.name.c_str() + dot);
}

}  // namespace

DirHandle GetImageFile(AdminRun& run, DirHandle handle, char* output, int size,
                       const char* folder) {
  try {
    // An unusable output buffer ends the search at once; when handle is an open search, it is not
    // closed here.
    if (!output || size <= 0) return kImageSearchEnd;
    // The name is cleared first, so every end-of-search answer leaves an empty name.
    output[0] = '\0';
    platform::DirEntry entry;
    bool found = false;
    if (handle == kImageSearchStart) {
      if (!folder) return kImageSearchEnd;
      // Example: folder "C:\\root\\media\\NA\\backgrounds" is searched as
      // "C:\\root\\media\\NA\\backgrounds\\*.*".
      handle = dirFindFirst((std::string(folder) + "\\*.*").c_str(), &entry);
      if (handle == kInvalidDirHandle) return kImageSearchEnd;
      // The first entry is looked at too: a name that sorts before "." is still a file.
      found = true;
    } else {
      // A continued search first moves past the entry that the previous call answered.
      found = dirFindNext(handle, &entry) == 0;
    }
    for (; found; found = dirFindNext(handle, &entry) == 0) {
      if (OfferedBackground(run, entry)) {
        CopyToBuffer(output, size, entry.name);
        // The search stays open for the caller, who passes this handle back to get the next name.
        return handle;
      }
    }
    // Every path that reaches the end of the folder closes the search here, so callers never close
    // it themselves.
    dirFindClose(handle);
    return kImageSearchEnd;
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__, "Except error caught in function GetImageFile(run)");
    return handle;
  }
}

int PageDisplaySetup(AdminRun& run) {
  try {
    DisplayStart(run, "Page Display Setup");
    // Defaults come first and the file is loaded over them, so a key missing from the file shows
    // its default.
    DisplayPageSetDefaults(0);
    LoadDisplaySettingsFile();  // image types the file adds to the supported ones are listed too
    SendToBrowser("      <form method=\"POST\" action=\"%s%s%s\">", kConfigProgram, kPageArgument,
                  "DISPLAY_SETUP_UPDATE");
    WriteHomeLink(run);
    SendToBrowser("        <p align=\"left\"><b><font size=\"5\">Background Image:</font></b></p>");
    SendToBrowser("        <p align=\"left\">Select default background image:&nbsp;&nbsp;");
    SendToBrowser("        <select size=\"1\" name=\"%s\">", "BackgroundImage");
    char root[1024] = {};
    // On failure the page stops inside the open background select, with no form end and no
    // buttons, and the function answers 1.
    if (GetRootInstallPath(root, sizeof root) != 0) {
      platform::out::Printf("Application terminated with errors\n");
      AdminMessage(run, LOG_SOURCE, __LINE__, "Error getting root install path");
      return 1;
    }
    // The folder is root\MediaFolder\NA\backgrounds, the same "\NA\backgrounds\" prefix that
    // TakeBackground puts in front of the chosen name.
    WriteBackgroundOptions(
        run, std::string(root) + "\\" + Setting(run, "MediaFolder") + "\\NA\\backgrounds");
    WriteOmit(run);
    WriteFileTypes(run);
    WriteExtensionAndDownload(run);
    WriteImageTypes(run);
    WriteStreamingTypes(run);
    WriteThumbnailFields(run);
    // The order of the writers is the order of the fields on the page; the page end itself is not
    // written here.
    WriteButtons();
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__, "Exception trapped in function PageDisplaySetup()");
  }
  // An exception is logged and still answers 0, so the caller cannot tell it apart from success.
  return 0;
}
