#pragma once
// The display settings file "Mervane.cfg": its keys with the defaults the administration program
// writes, the process-wide working copy that program edits, and the writer of the whole file.
// The listing program only reads the file (through Config); both programs open it by its relative
// name, so it is the one in their working folder.
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/LinkList.h"

class Config;
class LogFile;

inline constexpr const char* kDisplaySettingsFile = "Mervane.cfg";

// The display settings file as this process reads it: one Config, loaded at its first use and
// kept until the process ends, so that a run reads the file once however many parts ask.
Config& DisplaySettingsReader();

// One supported image type of the working copy, stored in the Image list as one 1,028-byte block.
// Other code finds a record by the exact bytes of its entry text, terminator included.
struct ImageTypeRecord {
  char entry[1024];            // "Image = \".jpg\"", zero-terminated
  std::int32_t selected;       // 1 written to the file, 0 left out
};
static_assert(sizeof(ImageTypeRecord) == 1028, "ImageTypeRecord is stored as one 1,028-byte block");

// The working copy. Texts longer than their field are cut to fit (and terminated).
struct DisplaySettings {
  char MediaFolder[1024];
  char MediaRoot[1024];
  char HomeFolder[2048];
  char StripExtension[16];
  char EnableDownload[16];
  char IconFolder[1024];
  char IconFolderOpen[1024];
  char IconPicture[1024];
  char IconDownload[1024];
  char Omit[1024];
  char BackgroundImage[1024];
  char AdditionalDetails[1024];
  char ArtWork[1024];
  std::uint32_t ThumbnailHeight;
  std::uint32_t ThumbnailWidth;
  std::uint32_t ThumbnailRows;
  std::uint32_t ThumbnailColumns;
  // Entry line texts ("FileType = \".mp3\""), each stored with its terminating zero, in file order.
  std::unique_ptr<LinkList> FileTypes;
  std::unique_ptr<LinkList> Icons;
  std::unique_ptr<LinkList> Streaming;
  // ImageTypeRecord blocks in the default order .bmp, .jpeg, .jpg, .png, .tif, .tiff.
  std::unique_ptr<LinkList> Images;
  // Lines of the file that no field or list of the working copy holds (keys written by hand, the
  // second line of a key that takes one), as they stood: written back at the end, so that a save
  // loses nothing the administrator did not change. Empty after DisplayPageSetDefaults.
  std::unique_ptr<LinkList> KeptLines;
  // What the last WriteConfigFile wrote: the confirmation page warns when either is zero.
  int FileTypesWritten;
  int ImageTypesWritten;
};

// The process-wide working copy (zeroed and without lists until DisplayPageSetDefaults runs).
DisplaySettings& DisplayWorkingCopy();

// Copies a value into a working-copy field, cut to fit and terminated.
template <std::size_t N>
void SetDisplayField(char (&field)[N], const char* value);
void SetDisplayField(char* field, std::size_t size, const char* value);
template <std::size_t N>
void SetDisplayField(char (&field)[N], const char* value) {
  SetDisplayField(field, N, value);
}

// Resets the whole working copy to the defaults; every ImageTypeRecord gets the given selected
// flag (1 when resetting to the defaults, 0 when the setup form starts from them). 0; 2 when a
// failure was caught (reported as "Exception trapped in function DisplayPageSetDefaults()").
int DisplayPageSetDefaults(int selected);

// Starts the working copy (after DisplayPageSetDefaults) from "Mervane.cfg" as it is, so that a
// save changes only what the form shows: each setting the file holds replaces its default; its
// FileType, Streaming and Icon. lines replace those default lists (a list the file lacks keeps
// its defaults); an Image type the list lacks is added; every other line but the comments is
// kept as it stands. Image types stay unselected: the posted form selects them. 0; 1 the file
// cannot be read (the defaults stay).
int LoadDisplaySettingsFile();

// What the administration program attaches to the writer: where reports go, which settings reader
// is reloaded from the new file, and the page that confirms the write (given the reset flag).
// Without hooks the writer only writes the file.
struct DisplaySettingsWriterHooks {
  LogFile* log = nullptr;
  Config* settings = nullptr;
  std::function<void(int reset)> confirm;
};
void SetDisplaySettingsWriterHooks(const DisplaySettingsWriterHooks& hooks);

// Writes the working copy to "Mervane.cfg" in text mode (CR LF on disk), replacing it whole, reloads
// the hooked settings reader and writes the confirmation page. With reset 0 each image-type record
// also leaves a "Type '%s' set to %d" line in "c:\log.log". 0 written; 1 the file cannot be
// created ("Unable to create config file '%s'" is reported and no page is written); 2 a failure
// was caught (the file may then be incomplete).
int WriteConfigFile(int reset);
