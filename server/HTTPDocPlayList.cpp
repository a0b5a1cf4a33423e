// Playlist generation. Until it is built, the playlist URL is answered as not found.
#include <cstdio>
#include <cstring>

#include "server/HTTPDoc.h"

int HTTPDoc::BuildPlayList(const char*) {
  HTTPError(404);
  return 0;
}

int HTTPDoc::BuildOutputForHost(const char* text, int start) {
  if (start == 1) playList_[0] = '\0';
  std::size_t used = std::strlen(playList_);
  std::snprintf(playList_ + used, sizeof playList_ - used, "%s\n", text ? text : "");
  return 0;
}

int HTTPDoc::SendOutputToHost() {
  SendToHost(__LINE__, "%s", playList_);
  playList_[0] = '\0';
  return 0;
}
