#pragma once
// The thumbnail builder: makes every missing gallery thumbnail of the library ahead of time, so
// that visitors of the gallery do not wait for them, and shows its progress as a nested list while
// it walks (every line leaves for the browser as soon as it is known).

struct AdminRun;

// The confirmation page ("BUILD_THUMBNAILS_ASK"). 0.
int BuildThumbnailsAsk(AdminRun& run);
// The builder's page ("BUILD_THUMBNAILS"): walks the media root folder. 0 after the walk or after
// a caught fault; 1 when the installation root, MediaFolder or MediaRoot is missing.
int BuildThumbnails(AdminRun& run);
// Makes the thumbnails of one folder (internal notation), then walks its subfolders under their
// upper-cased names (the file system finds them without regard to case). 0.
int GetDirectoryListing(AdminRun& run, const char* folder, int width, int height);
