#pragma once
// The display setup: the form that shows "Mervane.cfg", the update that rewrites it from the posted
// form, the reset to the defaults, and the pages that confirm or refuse a change.
#include "runtime/thumbnail/Thumbnail.h"

struct AdminRun;

// The form's fields for a new image type and a new streaming type, beside the one for file types.
inline constexpr const char* kAddImageField = "AddAdditionalImageType";
inline constexpr const char* kAddStreamingField = "AddAdditionalStreamingType";

// The start marker of GetImageFile, and the end marker it answers when no image file is left.
inline constexpr DirHandle kImageSearchStart = -2;
inline constexpr DirHandle kImageSearchEnd = kInvalidDirHandle;

// Writes the form page without its end. 0; 1 the installation root is unknown (the form is cut off
// after the opening of the background list).
int PageDisplaySetup(AdminRun& run);
// Applies the posted form over the defaults and rewrites the file, unless the numbers are refused. 0.
int DisplaySetupUpdate(AdminRun& run);
// Copies the posted fields into the working copy and checks the thumbnail numbers. 0 accepted;
// 1 refused, after the refusal page has been written.
int ValidateDisplaySetup(AdminRun& run);
// Rewrites the file with the defaults, every image type selected. 0.
int DisplayPageREstoreDefaultSettings(AdminRun& run);
// The next image file of the backgrounds folder (its name in output, size bytes): answers the
// search positioned after it, or kImageSearchEnd when none is left. folder is read only with
// kImageSearchStart. Only names whose extension (from the first dot) is a supported image type,
// in lower case, are offered.
DirHandle GetImageFile(AdminRun& run, DirHandle handle, char* output, int size, const char* folder);
// Writes the image-type list of the working copy to "c:\log.log".
void DumpImageList();
// The page that confirms a written file; WriteConfigFile calls it with its reset flag.
void DisplayConfigWritten(AdminRun& run, int reset);
