// Saving the display setup: the posted form applied over the defaults, the checks that can refuse
// it, the reset to the defaults, and the pages that confirm the written file.
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "admin/AdminPages.h"
#include "admin/DisplaySetup.h"
#include "platform/TextFile.h"
#include "runtime/DisplaySettings.h"
#include "runtime/TextHelpers.h"

namespace {

// The debug file that follows the image-type list through a save.
constexpr const char* kImageDebugLog = "c:\\log.log";
// Entries are read back through 1,024-byte buffers.
constexpr std::size_t kEntryLimit = 1023;

// The posted value of a field; empty when absent. A line break would start a line of its own in
// the settings file, so a value ends at its first one (a form's text field never holds one).
std::string Posted(AdminRun& run, const char* name) {
  char value[2048];
  if (AdminArgument(run, name, value, sizeof value) != 0) return {};
  std::string text = value;
  const std::size_t lineBreak = text.find_first_of("\r\n");
  if (lineBreak != std::string::npos) text.resize(lineBreak);
  return text;
}

struct PostedText {
  const char* name;
  char* (*field)(DisplaySettings&);
  std::size_t size;
};

#define WORKING_FIELD(name) \
  #name, [](DisplaySettings& s) -> char* { return s.name; }, sizeof(DisplaySettings::name)

// The text fields an update takes over, in the order they are read; IconPicture is not one of them.
const PostedText kLeadingTexts[] = {
    {WORKING_FIELD(MediaFolder)},    {WORKING_FIELD(MediaRoot)},      {WORKING_FIELD(HomeFolder)},
    {WORKING_FIELD(StripExtension)}, {WORKING_FIELD(EnableDownload)}, {WORKING_FIELD(IconFolder)},
    {WORKING_FIELD(IconFolderOpen)}, {WORKING_FIELD(IconDownload)},   {WORKING_FIELD(Omit)},
};
const PostedText kTrailingTexts[] = {
    {WORKING_FIELD(AdditionalDetails)},
    {WORKING_FIELD(ArtWork)},
};
#undef WORKING_FIELD

// An empty or absent field keeps the default.
void TakeTexts(AdminRun& run, const PostedText* begin, const PostedText* end) {
  for (const PostedText* t = begin; t != end; ++t) {
    const std::string value = Posted(run, t->name);
    if (!value.empty()) SetDisplayField(t->field(DisplayWorkingCopy()), t->size, value.c_str());
  }
}

void TakeBackground(AdminRun& run) {
  const std::string value = Posted(run, "BackgroundImage");
  if (value.empty()) {
    if (run.log) run.log->LogPrintf("No new background image specified");
    return;
  }
  char background[1024];
  std::snprintf(background, sizeof background, "%c%s%c%s%c%s", '\\', "NA", '\\', "backgrounds",
                '\\', value.c_str());
  ForwardSlash(background);
  SetDisplayField(DisplayWorkingCopy().BackgroundImage, background);
}

// The decimal value of a posted number (a leading sign allowed, other text 0); stored as the
// working copy keeps it, so a negative number stays negative when read back as an int.
void TakeNumber(AdminRun& run, const char* name, std::uint32_t& field) {
  const std::string value = Posted(run, name);
  if (!value.empty()) field = static_cast<std::uint32_t>(std::atoi(value.c_str()));
}

// The entry text of a key and value, cut so that the whole line fits the reader's buffer.
std::string EntryText(const char* key, const std::string& value) {
  const std::size_t room = kEntryLimit - std::strlen(key) - std::strlen(" = \"\"");
  return std::string(key) + " = \"" + value.substr(0, room) + "\"";
}

// The image type typed into the form's field: an existing type (case ignored) is chosen as the
// list spells it, a new one is added to the list. Empty when none was typed.
std::string AdditionalImageType(AdminRun& run, LinkList& images) {
  const std::string typed = Posted(run, kAddImageField);
  if (typed.empty()) return typed;
  const std::string wanted = EntryText("Image", typed);
  ImageTypeRecord record;
  std::uint32_t copied = 0;
  for (int rc = images.Head(&record, sizeof record, &copied); rc == LL_OK;
       rc = images.Next(&record, sizeof record, &copied)) {
    record.entry[sizeof record.entry - 1] = '\0';
    if (strcasecmp(record.entry, wanted.c_str()) == 0) {
      const char* open = std::strchr(record.entry, '"');
      return std::string(open + 1, std::strlen(open + 1) - 1);
    }
  }
  ImageTypeRecord added{};
  SetDisplayField(added.entry, wanted.c_str());
  images.AddAfter(&added, sizeof added);
  return typed;
}

void SelectPostedImageTypes(AdminRun& run) {
  const char* argument = run.arguments.text;
  DebugPrintf(kImageDebugLog, "args = '%s'", argument ? argument : "");
  DebugPrintf(kImageDebugLog, "Finding image settings:");
  LinkList* images = DisplayWorkingCopy().Images.get();
  if (!images) return;
  std::vector<std::string> types = AdminArgumentValues(run, "Image");
  const std::string additional = AdditionalImageType(run, *images);
  if (!additional.empty()) types.push_back(additional);
  for (const std::string& type : types) {
    const std::string entry = EntryText("Image", type);
    ImageTypeRecord record;
    std::uint32_t length = sizeof record;
    // Only a type the list holds (a supported one, one the file listed or the one typed in),
    // spelled exactly as the list holds it, is selected.
    if (images->Find(entry.c_str(), static_cast<std::uint32_t>(entry.size() + 1), &record, &length,
                     0) != LL_OK) {
      continue;
    }
    record.selected = 1;
    length = sizeof record;
    images->Find(&record, static_cast<std::uint32_t>(entry.size() + 1), nullptr, &length,
                 sizeof record);
  }
  DumpImageList();
}

// A list of types as the form posts it: the options left selected, then the one typed into its
// field unless the list holds it already.
void TakeTypes(AdminRun& run, const char* key, const char* additionalField,
               std::unique_ptr<LinkList>& list) {
  list = std::make_unique<LinkList>();
  for (const std::string& type : AdminArgumentValues(run, key)) {
    const std::string entry = EntryText(key, type);
    list->AddAfter(entry.c_str(), static_cast<std::uint32_t>(entry.size() + 1));
  }
  const std::string additional = Posted(run, additionalField);
  if (additional.empty()) return;
  const std::string entry = EntryText(key, additional);
  std::uint32_t length = 0;
  if (list->Find(entry.c_str(), static_cast<std::uint32_t>(entry.size() + 1), nullptr, &length,
                 0) != LL_OK) {
    list->AddAfter(entry.c_str(), static_cast<std::uint32_t>(entry.size() + 1));
  }
}

void TakeFileTypes(AdminRun& run) {
  TakeTypes(run, "FileType", "AddAdditionalFileType", DisplayWorkingCopy().FileTypes);
}

// The streaming types, when the posted form carried them (a browser always sends the text field
// below the list, even empty); otherwise the file's list stays as it was.
void TakeStreamingTypes(AdminRun& run) {
  char field[16];
  const bool carried = AdminArgument(run, kAddStreamingField, field, sizeof field) == 0 ||
                       !AdminArgumentValues(run, "Streaming").empty();
  if (carried) TakeTypes(run, "Streaming", kAddStreamingField, DisplayWorkingCopy().Streaming);
}

// Writes the refusal page when a number is out of range. True when the numbers are accepted.
bool ThumbnailNumbersAccepted(AdminRun& run) {
  const DisplaySettings& s = DisplayWorkingCopy();
  struct Rule {
    bool ok;
    const char* message;
  };
  const Rule rules[] = {
      {static_cast<std::int32_t>(s.ThumbnailHeight) > 30,
       "<p>The thumbnail resolution height must be a value greater then 30.</p>\n"},
      {static_cast<std::int32_t>(s.ThumbnailWidth) > 30,
       "<p>The thumbnail resolution width must be a value greater then 30.</p>\n"},
      {static_cast<std::int32_t>(s.ThumbnailRows) > 0,
       "<p>The thumbnail rows to display on a page must be greater then 0.</p>\n"},
      {static_cast<std::int32_t>(s.ThumbnailColumns) > 0,
       "<p>The thumbnail columns to display on a page must be greater then 0.</p>\n"},
  };
  bool accepted = true;
  for (const Rule& r : rules) accepted &= r.ok;
  if (accepted) return true;
  DisplayStart(run, "Page Display Setup - ERROR");
  for (const Rule& r : rules) {
    if (!r.ok) platform::out::Printf("%s", r.message);
  }
  platform::out::Printf("<hr><p>Your configuration was not updated. Please use the back button in "
                        "the browser to go back to the previous page and correct the errors.</p>\n");
  return false;
}

}  // namespace

int ValidateDisplaySetup(AdminRun& run) {
  try {
    DisplaySettings& s = DisplayWorkingCopy();
    TakeTexts(run, std::begin(kLeadingTexts), std::end(kLeadingTexts));
    TakeBackground(run);
    TakeTexts(run, std::begin(kTrailingTexts), std::end(kTrailingTexts));
    TakeNumber(run, "ThumbnailHeight", s.ThumbnailHeight);
    TakeNumber(run, "ThumbnailWidth", s.ThumbnailWidth);
    TakeNumber(run, "ThumbnailRows", s.ThumbnailRows);
    TakeNumber(run, "ThumbnailColumns", s.ThumbnailColumns);
    SelectPostedImageTypes(run);
    TakeFileTypes(run);
    TakeStreamingTypes(run);
    return ThumbnailNumbersAccepted(run) ? 0 : 1;
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__,
                 "Exception trapped in function ValidateDisplaySetup()");
    return 1;
  }
}

int DisplaySetupUpdate(AdminRun& run) {
  try {
    // What the form does not show stays as the file has it.
    DisplayPageSetDefaults(0);
    LoadDisplaySettingsFile();
    if (ValidateDisplaySetup(run) != 0) return 0;
    WriteConfigFile(0);
    if (run.log) run.log->LogPrintf("Configuration settings updated.");
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__,
                 "Exception trapped in function DisplaySetupUpdate()");
  }
  return 0;
}

int DisplayPageREstoreDefaultSettings(AdminRun& run) {
  try {
    DisplayPageSetDefaults(1);
    WriteConfigFile(1);
    if (run.log) run.log->LogPrintf("Configuration reset back to default settings.");
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__,
                 "Exception trapped in function DisplayPageREstoreDefaultSettings()");
  }
  return 0;
}

void DumpImageList() {
  LinkList* images = DisplayWorkingCopy().Images.get();
  if (!images) return;
  DebugPrintf(kImageDebugLog, "Dumping Image List:");
  ImageTypeRecord record{};
  std::uint32_t copied = 0;
  if (images->Current(&record, sizeof record, &copied) == LL_OK) {
    record.entry[sizeof record.entry - 1] = '\0';
    DebugPrintf(kImageDebugLog, "\t(Current) Type = '%s', set = %d", record.entry, record.selected);
  }
  for (int rc = images->Head(&record, sizeof record, &copied); rc == LL_OK;
       rc = images->Next(&record, sizeof record, &copied)) {
    record.entry[sizeof record.entry - 1] = '\0';
    DebugPrintf(kImageDebugLog, "\tImage Type = '%s', set = %d", record.entry, record.selected);
  }
  DebugPrintf(kImageDebugLog, "--------------------");
}

void DisplayConfigWritten(AdminRun& run, int reset) {
  const DisplaySettings& s = DisplayWorkingCopy();
  DisplayStart(run, reset ? "Page Display Setup - Reset Defaults" : "Page Display Setup");
  SendToBrowser("<p>Configuration successfully updated.</p>");
  SendToBrowser("%s", "");
  SendToBrowser("<hr>");
  if (s.ImageTypesWritten == 0) {
    SendToBrowser("<p>Please be aware that no image types are selected. This means that you will not");
    SendToBrowser("be able to display images. If you wish to re-enable images go back to 'Page "
                  "Display Setup'");
    SendToBrowser("and select the Image Types to display.</p><br>");
    if (run.log) run.log->LogPrintf("No image types were selected, images won't be displayed");
  }
  if (s.FileTypesWritten == 0) {
    SendToBrowser("<p>Please be aware that no non-image types are selected. This means that you "
                  "will not");
    SendToBrowser("be able to display non-image links such as music and video files. If you wish "
                  "to re-enable non-image links go back to the 'Page Display Setup'");
    SendToBrowser("and enter in the file types to display in the File Types To Display section.</p><br>");
    if (run.log) {
      run.log->LogPrintf(
          "No non-image types were selected, non-images (ie: music and video) won't be displayed");
    }
  }
  if (s.ImageTypesWritten == 0 || s.FileTypesWritten == 0) SendToBrowser("<hr>");
}
