#pragma once
// The folder listing page: the frame with up to three sections (files, gallery, subfolders).

struct PageRun;

// folderPath: full, possibly still URL-encoded, inside the media root. pageNumber: 1 or more. 0.
int DisplayPage(PageRun& run, const char* folderPath, int pageNumber);
