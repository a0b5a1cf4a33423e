// The display settings defaults and the writer of "Mervane.cfg".
#include "runtime/DisplaySettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/ReplaceFile.h"
#include "platform/TextFile.h"
#include "runtime/Config.h"
#include "runtime/LogFile.h"
#include "runtime/TextHelpers.h"

// The function-local static makes the first caller build the Config, which loads "Mervane.cfg",
// and every later caller shares it. The Config is never deleted, so callers that run during
// process exit still find it.
Config& DisplaySettingsReader() {
  static Config* const reader = new Config(kDisplaySettingsFile);  // never destroyed: used at exit
  return *reader;
}

namespace {

constexpr const char* kSource = "MervaneConfig";
constexpr const char* kImageDebugLog = "c:\\log.log";

// The scalar settings with the defaults the administration program writes.
struct TextDefault {
  const char* key;
  char* (*field)(DisplaySettings&);
  std::size_t size;
  const char* value;
};

// Stringizes the member name, so the file key always equals the field name: DISPLAY_FIELD(Omit)
// yields "Omit", a lambda returning s.Omit, and 1024.
#define DISPLAY_FIELD(name) \
  #name, [](DisplaySettings& s) -> char* { return s.name; }, sizeof(DisplaySettings::name)

// TakeSettingsLine indexes its textsSeen flags by position in this table.
const TextDefault kTextDefaults[] = {
    {DISPLAY_FIELD(MediaFolder), "htdocs"},
    {DISPLAY_FIELD(MediaRoot), "Media"},
    {DISPLAY_FIELD(HomeFolder), ""},
    {DISPLAY_FIELD(StripExtension), "yes"},
    {DISPLAY_FIELD(EnableDownload), "yes"},
    {DISPLAY_FIELD(IconFolder), "/NA/icons/Folder.gif"},
    {DISPLAY_FIELD(IconPicture), "/NA/icons/Camera.gif"},
    {DISPLAY_FIELD(IconFolderOpen), "/NA/icons/FolderOpen.gif"},
    {DISPLAY_FIELD(IconDownload), "/NA/icons/Download.gif"},
    {DISPLAY_FIELD(Omit), "INCOMPLETE"},
    {DISPLAY_FIELD(BackgroundImage), "/NA/backgrounds/Lumarel.jpg"},
    {DISPLAY_FIELD(AdditionalDetails), "Details.txt"},
    {DISPLAY_FIELD(ArtWork), "ArtWork"},
};
#undef DISPLAY_FIELD

struct NumberSetting {
  const char* key;
  // A pointer to member, so one loop in TakeSettingsLine can store any of the four counts.
  std::uint32_t DisplaySettings::*field;
};
const NumberSetting kNumberSettings[] = {
    {"ThumbnailHeight", &DisplaySettings::ThumbnailHeight},
    {"ThumbnailWidth", &DisplaySettings::ThumbnailWidth},
    {"ThumbnailRows", &DisplaySettings::ThumbnailRows},
    {"ThumbnailColumns", &DisplaySettings::ThumbnailColumns},
};

constexpr std::uint32_t kDefaultThumbnailHeight = 240;
constexpr std::uint32_t kDefaultThumbnailWidth = 320;
constexpr std::uint32_t kDefaultThumbnailRows = 4;
constexpr std::uint32_t kDefaultThumbnailColumns = 3;

// Each entry becomes a FileType = ".x" record of the default FileTypes list, in this order.
const char* const kDefaultFileTypes[] = {
    ".3gp", ".aac", ".asf", ".avi", ".doc", ".flac", ".m2ts", ".m3u", ".m4a", ".m4v", ".mkv",
    ".mov", ".mp3", ".mp4", ".mpeg", ".mpg", ".mts", ".oga", ".ogg", ".ogv", ".opus", ".ra", ".rm",
    ".txt", ".wav", ".wax", ".webm", ".wma", ".wmv", ".wvx", ".xls"};
const char* const kDefaultStreaming[] = {
    ".mpeg", ".mpg", ".wmv", ".avi", ".mp3", ".wma", ".ra", ".asf", ".mp4", ".m4v", ".mov", ".webm",
    ".mkv", ".ogv", ".3gp", ".mts", ".m2ts", ".flac", ".m4a", ".aac", ".opus", ".oga", ".ogg"};
// The only image types the system supports; also the order in which album art is searched.
const char* const kSupportedImageTypes[] = {
    ".bmp", ".jpeg", ".jpg", ".png", ".tif", ".tiff", ".webp", ".avif", ".heic", ".heif"};

// IconEntryText renders each entry as an "Icon" plus extension line of the default Icons list.
struct IconDefault {
  const char* extension;
  const char* path;
};
// .asf keeps its capital I: existing installations carry that path.
const IconDefault kDefaultIcons[] = {
    {".rm", "/NA/icons/Music.gif"},        {".m3u", "/NA/icons/Music.gif"},
    {".mp3", "/NA/icons/Music.gif"},       {".ra", "/NA/icons/Music.gif"},
    {".wav", "/NA/icons/Music.gif"},       {".wax", "/NA/icons/Music.gif"},
    {".wma", "/NA/icons/Music.gif"},       {".wvx", "/NA/icons/Music.gif"},
    {".asf", "/NA/Icons/Movie.gif"},       {".avi", "/NA/icons/Movie.gif"},
    {".mpeg", "/NA/icons/Movie.gif"},      {".mpg", "/NA/icons/Movie.gif"},
    {".wmv", "/NA/icons/Movie.gif"},       {".bmp", "/NA/icons/Camera.gif"},
    {".gif", "/NA/icons/Camera.gif"},      {".jpg", "/NA/icons/Camera.gif"},
    {".jpeg", "/NA/icons/Camera.gif"},     {".png", "/NA/icons/Camera.gif"},
    {".tiff", "/NA/icons/Camera.gif"},     {".doc", "/NA/icons/Document.gif"},
    {".txt", "/NA/icons/Document.gif"},    {".xls", "/NA/icons/Spreadsheet.gif"},
    {".unknown", "/NA/icons/UnknownDoc.gif"},
    // The types of today's phones and cameras.
    {".flac", "/NA/icons/Music.gif"},
    {".m4a", "/NA/icons/Music.gif"},
    {".aac", "/NA/icons/Music.gif"},
    {".opus", "/NA/icons/Music.gif"},
    {".oga", "/NA/icons/Music.gif"},
    {".ogg", "/NA/icons/Music.gif"},
    {".mp4", "/NA/icons/Movie.gif"},
    {".m4v", "/NA/icons/Movie.gif"},
    {".mov", "/NA/icons/Movie.gif"},
    {".webm", "/NA/icons/Movie.gif"},
    {".mkv", "/NA/icons/Movie.gif"},
    {".ogv", "/NA/icons/Movie.gif"},
    {".3gp", "/NA/icons/Movie.gif"},
    {".mts", "/NA/icons/Movie.gif"},
    {".m2ts", "/NA/icons/Movie.gif"},
    {".webp", "/NA/icons/Camera.gif"},
    {".avif", "/NA/icons/Camera.gif"},
    {".heic", "/NA/icons/Camera.gif"},
    {".heif", "/NA/icons/Camera.gif"},
};

// Empty until SetDisplaySettingsWriterHooks runs; each use checks its member first, so without
// hooks the writer neither reports, reloads nor confirms.
DisplaySettingsWriterHooks gHooks;

void AddEntry(LinkList& list, const std::string& text) {
  // The stored length counts the terminating zero, so Head and Next hand records back as ready C
  // text.
  list.AddAfter(text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
}

std::string EntryText(const char* key, const char* value) {
  // EntryText("FileType", ".mp3") gives FileType = ".mp3", the form that ParseSettingsLine takes
  // apart again.
  return std::string(key) + " = \"" + value + "\"";
}

// "Icon.rm        = \"/NA/icons/Music.gif\"": the key padded to 15 characters.
std::string IconEntryText(const IconDefault& icon) {
  char line[1024];
  // "Icon.rm" is 7 characters, so 8 blanks follow it before the equals sign. A key of 15
  // characters or more gets no padding, and a line over 1,023 characters is cut.
  std::snprintf(line, sizeof line, "%-15s= \"%s\"", (std::string("Icon") + icon.extension).c_str(),
                icon.path);
  return line;
}

// Writes every record of a list of entry texts, each followed by a line feed.
int WriteEntries(platform::TextFile& file, LinkList* list) {
  // Counts the records written; the loop ends at the first answer other than LL_OK, so an empty
  // list writes nothing and answers 0.
  int written = 0;
  if (!list) return 0;
  char text[1024];
  std::uint32_t copied = 0;
  for (int rc = list->Head(text, sizeof text, &copied); rc == LL_OK;
       rc = list->Next(text, sizeof text, &copied)) {
    // Forces a terminator, so a record that fills all 1,024 bytes still prints as text.
    text[sizeof text - 1] = '\0';
    file.Printf("%s\n", text);
    ++written;
  }
  return written;
}

int WriteSelectedImages(platform::TextFile& file, LinkList* list, int reset) {
  // Only records whose selected flag is exactly 1 are written and counted. With reset 0, every
  // record, selected or not, is also logged.
  int written = 0;
  if (!list) return 0;
  ImageTypeRecord record;
  std::uint32_t copied = 0;
  for (int rc = list->Head(&record, sizeof record, &copied); rc == LL_OK;
       rc = list->Next(&record, sizeof record, &copied)) {
    record.entry[sizeof record.entry - 1] = '\0';
    if (reset == 0) DebugPrintf(kImageDebugLog, "Type '%s' set to %d", record.entry, record.selected);
    if (record.selected == 1) {
      file.Printf("%s\n", record.entry);
      ++written;
    }
  }
  return written;
}

// The file text, section by section, as administrators and older installations know it.
void WriteSettingsText(platform::TextFile& f, DisplaySettings& s, int reset) {
  // ruleA, 104 characters before the line feed, frames most sections; ruleB, one character wider,
  // frames the HomeFolder and FileType sections.
  const std::string ruleA = "//" + std::string(102, '-') + "\n";
  const std::string ruleB = "//" + std::string(103, '-') + "\n";
  f.Write(ruleA);
  f.Write("// Configuration file for Orlisk.EXE --- CGI for the Windows Platform\n");
  f.Write(ruleA);
  f.Write("// Specify the root directory where all files and folders are listed\n");
  f.Write("//  Rood + MediaFolder + MediaFolderRoot = path of media\n\n");
  f.Printf("MediaFolder    = \"%s\"\n", s.MediaFolder);
  f.Printf("MediaRoot      = \"%s\"\n\n", s.MediaRoot);

  f.Write(ruleB);
  f.Write("// The home folder is the link to the home page when the HOME button is pressed. The "
          "HOME button is what\n");
  f.Write("//appears on the bottom of each page just to the left of [Search] button.\n");
  f.Write("// Use an * if the home folder is a URL otherwise its considered a folder located in "
          "the root of htdocs \n");
  f.Write("// on the local server.\n");
  f.Write("// -- User Setable --\n");
  f.Write(ruleB);
  f.Printf("HomeFolder     = \"%s\"\n\n", s.HomeFolder);

  f.Write(ruleB);
  f.Write("// Specify all the valid file types to display playable links to\n");
  f.Write("// -- User Setable --\n");
  f.Write(ruleB);
  s.FileTypesWritten = WriteEntries(f, s.FileTypes.get());
  f.Write("\n");

  f.Printf("StripExtension = \"%s\"\n\n", s.StripExtension);
  f.Printf("EnableDownload  = \"%s\"\n\n", s.EnableDownload);

  f.Write(ruleA);
  f.Write("// This section specifies the icon to display to the left of the link for each file "
          "type\n");
  f.Write(ruleA);
  f.Printf("IconFolder     = \"%s\"\n", s.IconFolder);
  f.Printf("IconFolderOpen = \"%s\"\n", s.IconFolderOpen);
  f.Printf("IconPicture    = \"%s\"\n", s.IconPicture);
  f.Printf("IconDownload   = \"%s\"\n\n", s.IconDownload);
  WriteEntries(f, s.Icons.get());
  f.Write("\n");

  f.Write(ruleA);
  f.Write("// Global to all pages displayed\n");
  f.Write("// -- Omit is user setable, BackgroundImage is not --\n");
  f.Write(ruleA);
  f.Write("// Don't show a link for any file name that contains the following text\n");
  f.Printf("Omit = \"%s\"\n\n", s.Omit);
  f.Write("// Path to the background image to display on all pages\n");
  f.Printf("BackgroundImage = \"%s\"\n\n", s.BackgroundImage);

  f.Write(ruleA);
  f.Write("// Unique to each page\n");
  f.Write(ruleA);
  f.Write("// Display additional information found in the following file (if this file is located "
          "in the current folder being displayed)\n");
  f.Printf("AdditionalDetails =  \"%s\"\n", s.AdditionalDetails);
  f.Printf("ArtWork           =  \"%s\"\n\n", s.ArtWork);

  f.Write(ruleA);
  f.Write("// Display the following image if found in the current folder (Note that files are "
          "search in the order listed here)\n");
  f.Write("// -- User selectable (user can't add types that arent supported! --\n");
  f.Write(ruleA);
  s.ImageTypesWritten = WriteSelectedImages(f, s.Images.get(), reset);

  f.Write("\n");
  f.Write(ruleA);
  f.Write("// The following is a list of the file types that can be streamed\n");
  f.Write(ruleA);
  WriteEntries(f, s.Streaming.get());
  f.Write("\n");

  f.Write(ruleA);
  f.Write("// Thumbnail configuration parameters. Specify thumb nail size and number of row and "
          "columns to display\n");
  f.Write("// -- User Selectable --\n");
  f.Write(ruleA);
  f.Printf("ThumbnailHeight =  \"%d\"\n", static_cast<int>(s.ThumbnailHeight));
  f.Printf("ThumbnailWidth =   \"%d\"\n", static_cast<int>(s.ThumbnailWidth));
  f.Printf("ThumbnailRows =    \"%d\"\n", static_cast<int>(s.ThumbnailRows));
  f.Printf("ThumbnailColumns = \"%d\"\n", static_cast<int>(s.ThumbnailColumns));

  // Kept lines go last, after every field. A duplicate key kept here therefore stays behind the
  // line the writer made, so the next load again takes the writer's line first and keeps the
  // duplicate.
  if (s.KeptLines && s.KeptLines->Count() > 0) {
    f.Write("\n");
    f.Write(ruleA);
    f.Write("// Lines written by hand, kept as they stand\n");
    f.Write(ruleA);
    WriteEntries(f, s.KeptLines.get());
  }
}

void Report(int line, const char* text) {
  // Does nothing until a log hook is set.
  if (gHooks.log) gHooks.log->LogMessage(line, kSource, line, "%s", text);
}

void ReportCannotCreate(int line) {
  char text[256];
  std::snprintf(text, sizeof text, "Unable to create config file '%s'", kDisplaySettingsFile);
  Report(line, text);
}

}  // namespace

DisplaySettings& DisplayWorkingCopy() {
  // Zero-initialized once per process. Its lists stay null until DisplayPageSetDefaults runs, and
  // LoadDisplaySettingsFile refuses to run before then.
  static DisplaySettings settings{};
  return settings;
}

void SetDisplayField(char* field, std::size_t size, const char* value) {
  if (!field || size == 0) return;
  // snprintf cuts and terminates: "INCOMPLETE" in a 4-byte field leaves "INC". A null value stores
  // the empty text, and a null field or size 0 is ignored.
  std::snprintf(field, size, "%s", value ? value : "");
}

void SetDisplaySettingsWriterHooks(const DisplaySettingsWriterHooks& hooks) { gHooks = hooks; }

// Each list is replaced by a new one, so the old lists and any kept lines are released. An
// allocation failure partway through leaves a partly reset copy and answers 2.
int DisplayPageSetDefaults(int selected) {
  try {
    DisplaySettings& s = DisplayWorkingCopy();
    for (const TextDefault& d : kTextDefaults) SetDisplayField(d.field(s), d.size, d.value);
    s.ThumbnailHeight = kDefaultThumbnailHeight;
    s.ThumbnailWidth = kDefaultThumbnailWidth;
    s.ThumbnailRows = kDefaultThumbnailRows;
    s.ThumbnailColumns = kDefaultThumbnailColumns;

    s.FileTypes = std::make_unique<LinkList>();
    for (const char* type : kDefaultFileTypes) AddEntry(*s.FileTypes, EntryText("FileType", type));
    s.Icons = std::make_unique<LinkList>();
    for (const IconDefault& icon : kDefaultIcons) AddEntry(*s.Icons, IconEntryText(icon));
    s.Streaming = std::make_unique<LinkList>();
    for (const char* type : kDefaultStreaming) AddEntry(*s.Streaming, EntryText("Streaming", type));

    s.KeptLines = std::make_unique<LinkList>();
    s.Images = std::make_unique<LinkList>();
    // Each record is a whole 1,028-byte block, with its entry text cut to 1,023 characters.
    for (const char* type : kSupportedImageTypes) {
      ImageTypeRecord record{};
      SetDisplayField(record.entry, EntryText("Image", type).c_str());
      record.selected = selected;
      s.Images->AddAfter(&record, sizeof record);
    }
    return 0;
  } catch (...) {
    Report(__LINE__, "Exception trapped in function DisplayPageSetDefaults()");
    return 2;
  }
}

namespace {

constexpr int kLineLimit = 1024;  // lines are read, as the reader reads them, in 1,024-byte pieces
// A line that starts with this mark is skipped whole.
constexpr char kEndOfFileMark = 0x1A;

// One line of the file taken apart as the settings reader takes it: the key up to the first
// white space before "=", the value between the first two double quotes after it (or all of it).
struct SettingsLine {
  std::string key;
  std::string value;
};
// The line "  Omit = "INCOMPLETE" x" gives key "Omit" and value "INCOMPLETE". Without quotes, the
// value is all the text after "=", blanks included; with one quote, it is all the text after that
// quote. A line starting with "=" yields an empty key. The function answers false only for a blank
// line or a line without "=".
bool ParseSettingsLine(const std::string& line, SettingsLine& parsed) {
  const std::size_t start = line.find_first_not_of(kWhiteSpace);
  const std::size_t equals = line.find('=');
  if (start == std::string::npos || equals == std::string::npos || equals < start) return false;
  parsed.key = line.substr(start, equals - start);
  // find_first_of answers npos when the key has no blank, and min keeps resize from being given
  // npos.
  parsed.key.resize(std::min(parsed.key.size(), parsed.key.find_first_of(kWhiteSpace)));
  std::string value = line.substr(equals + 1);
  const std::size_t open = value.find('"');
  if (open != std::string::npos) {
    value.erase(0, open + 1);
    const std::size_t close = value.find('"');
    if (close != std::string::npos) value.resize(close);
  }
  parsed.value = value;
  return true;
}

bool KeyIs(const std::string& key, const char* name) { return strcasecmp(key.c_str(), name) == 0; }

// Where the lines of one list go: the file's first line of the kind replaces the defaults.
struct ListFromFile {
  std::unique_ptr<LinkList>& list;
  bool started = false;
  void Add(const std::string& text) {
    if (!started) list = std::make_unique<LinkList>();
    started = true;
    AddEntry(*list, text);
  }
};

// Adds an image type the list does not hold (exact entry text), unselected.
void AddImageType(DisplaySettings& s, const std::string& type) {
  ImageTypeRecord record{};
  SetDisplayField(record.entry, EntryText("Image", type.c_str()).c_str());
  std::uint32_t length = 0;
  if (s.Images->Find(record.entry, static_cast<std::uint32_t>(std::strlen(record.entry) + 1),
                     nullptr, &length, 0) == LL_OK) {
    return;
  }
  s.Images->AddAfter(&record, sizeof record);
}

// Takes one line of the file into the working copy; false when nothing holds it.
bool TakeSettingsLine(DisplaySettings& s, const SettingsLine& line, std::vector<bool>& textsSeen,
                      std::vector<bool>& numbersSeen, ListFromFile& fileTypes,
                      ListFromFile& streaming, ListFromFile& icons, const std::string& raw) {
  for (std::size_t i = 0; i < std::size(kTextDefaults); ++i) {
    if (!KeyIs(line.key, kTextDefaults[i].key)) continue;
    if (textsSeen[i]) return false;  // the reader answers the first line only
    textsSeen[i] = true;
    SetDisplayField(kTextDefaults[i].field(s), kTextDefaults[i].size, line.value.c_str());
    return true;
  }
  for (std::size_t i = 0; i < std::size(kNumberSettings); ++i) {
    if (!KeyIs(line.key, kNumberSettings[i].key)) continue;
    if (numbersSeen[i]) return false;
    numbersSeen[i] = true;
    // atoi gives 0 for text that is not a number, and a negative value wraps: "-1" stores
    // 4294967295.
    s.*kNumberSettings[i].field = static_cast<std::uint32_t>(std::atoi(line.value.c_str()));
    return true;
  }
  if (KeyIs(line.key, "FileType")) {
    fileTypes.Add(EntryText("FileType", line.value.c_str()));
  } else if (KeyIs(line.key, "Streaming")) {
    streaming.Add(EntryText("Streaming", line.value.c_str()));
  } else if (strncasecmp(line.key.c_str(), "Icon.", 5) == 0) {
    icons.Add(raw);  // as written: the writer pads its own, an administrator may not
  } else if (KeyIs(line.key, "Image")) {
    // Answers true even when the type is already listed, so a repeated Image line is dropped
    // rather than kept.
    AddImageType(s, line.value);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int LoadDisplaySettingsFile() {
  try {
    DisplaySettings& s = DisplayWorkingCopy();
    // DisplayPageSetDefaults must run first: without its Images and KeptLines lists the file is
    // not read.
    if (!s.Images || !s.KeptLines) return 1;
    platform::TextFile file;
    if (!file.Open(kDisplaySettingsFile, "r")) return 1;
    std::vector<bool> textsSeen(std::size(kTextDefaults), false);
    std::vector<bool> numbersSeen(std::size(kNumberSettings), false);
    ListFromFile fileTypes{s.FileTypes};
    ListFromFile streaming{s.Streaming};
    ListFromFile icons{s.Icons};
    char buffer[kLineLimit];
    while (file.ReadLine(buffer, sizeof buffer)) {
      if (buffer[0] == kEndOfFileMark) continue;
      // Cuts at the first CR or LF, so raw holds the line without its end.
      buffer[std::strcspn(buffer, "\r\n")] = '\0';
      const std::string raw = buffer;
      const std::size_t start = raw.find_first_not_of(kWhiteSpace);
      // Comment and blank lines are dropped, not kept. WriteSettingsText writes its own comments
      // each time, so kept ones would pile up with every save.
      if (start == std::string::npos || raw.compare(start, 2, "//") == 0) continue;
      SettingsLine line;
      if (ParseSettingsLine(raw, line) &&
          TakeSettingsLine(s, line, textsSeen, numbersSeen, fileTypes, streaming, icons, raw)) {
        continue;
      }
      // Lines that do not parse, and lines no setting takes, are stored verbatim for the writer to
      // put back.
      AddEntry(*s.KeptLines, raw);
    }
    return 0;
  } catch (...) {
    Report(__LINE__, "Exception trapped in function LoadDisplaySettingsFile()");
    return 1;
  }
}

// The steps run in order: write into the replacement, flush, end the TextFile's scope, then
// Commit. The settings reader is reloaded and the page confirmed only after Commit, so a failure
// at any earlier step answers 1 with no page.
int WriteConfigFile(int reset) {
  try {
    // The new text replaces the old file only once it is whole (platform/ReplaceFile.h), so a
    // listing run never reads half a file and a failed write leaves the old settings in place.
    platform::ReplacementFile replacement(kDisplaySettingsFile);
    {
      platform::TextFile file;
      if (!replacement.Ready() || !file.Open(replacement.Path(), "w")) {
        ReportCannotCreate(__LINE__);
        return 1;
      }
      WriteSettingsText(file, DisplayWorkingCopy(), reset);
      // A flush failure is caught here, before Commit, so a short write never replaces the old
      // file.
      if (!file.Flush()) {
        ReportCannotCreate(__LINE__);
        return 1;
      }
    }
    if (!replacement.Commit()) {
      ReportCannotCreate(__LINE__);
      return 1;
    }
    // Reloads the hooked reader, so this process reads the new values instead of the ones loaded
    // at its first use.
    if (gHooks.settings) gHooks.settings->LoadFile();
    if (gHooks.confirm) gHooks.confirm(reset);
    return 0;
  } catch (...) {
    Report(__LINE__, "Exception trapped in function WriteConfigFile())");
    return 2;
  }
}
