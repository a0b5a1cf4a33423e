#include "listing/ImagePage.h"

// Stand-in until the gallery is part of the build: folders show no grid and have no gallery pages.
int _tmain(const char*, int) { return 0; }

int GetImageCount(const char*, int& imageCount, int& pageCount, int& pageNumber) {
  imageCount = 0;
  pageCount = 0;
  pageNumber = 1;
  return 0;
}

int GetImagePage(const char*, const char*) { return 1; }
