#pragma once
// The image gallery of a folder page: the grid of thumbnails, its page count and the page that
// holds a named image. Thumbnails missing for the page shown are made on the way.

struct PageRun;

// Writes the grid of the given page for a decoded path relative to the document folder. 0; 2100
// when a path would not fit its 1,024-byte buffer.
int _tmain(PageRun& run, const char* relativePath, int pageNumber);
// Writes the grid table of one page for a full, decoded folder path. 0.
int BuildPage(PageRun& run, const char* folderPath, int rows, int columns, int width, int height,
              int pageNumber);
// The folder's next image (files only, not hidden, not reserved, of an image type) with its
// thumbnail name for the bounds given. start begins a new enumeration of folderPath (closing one
// left open); the run holds the enumeration. 1 found (outputs set, cut to their sizes); 0 no
// further image.
int GetImageFileName(PageRun& run, char* name, int nameSize, char* thumbName, int thumbNameSize,
                     int width, int height, int start, const char* folderPath);
// Counts the folder's images and gallery pages; a page number beyond them becomes 1. 0.
int GetImageCount(PageRun& run, const char* folderPath, int& imageCount, int& pageCount,
                  int& pageNumber);
// The gallery page holding the named image (case ignored); 1 when it is not there.
int GetImagePage(PageRun& run, const char* folderPath, const char* imageName);
