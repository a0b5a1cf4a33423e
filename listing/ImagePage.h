#pragma once
// The image gallery of a folder page: the grid of thumbnails, its page count and the page that
// holds a named image.

// Writes the grid of the given page for a decoded path relative to the document folder. 0.
int _tmain(const char* relativePath, int pageNumber);
// Counts the folder's images and gallery pages; a page number beyond them becomes 1. 0.
int GetImageCount(const char* folderPath, int& imageCount, int& pageCount, int& pageNumber);
// The gallery page holding the named image (case ignored); 1 when it is not there.
int GetImagePage(const char* folderPath, const char* imageName);
