// Playlist generation: the server answers /PlayList.wax itself, turning the PL arguments of the
// listing's links and forms into an ASX playlist that points back at those files on this server.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "runtime/LogFile.h"
#include "runtime/TextHelpers.h"
#include "runtime/accounts/UserStore.h"
#include "server/HTTPDoc.h"
#include "server/HULM.h"
#include "server/PlayListText.h"
#include "server/StreamLink.h"

namespace {

// A copy of every playlist sent, for whoever debugs a media player; written only when its folder
// exists.
constexpr const char* kWaxLog = "\\user\\hulm\\log\\wax.log";
constexpr int kRestSize = 1024;
constexpr int kValueSize = 2048;  // what GetCGIArgument may write

}  // namespace

int HTTPDoc::BuildPlayList(const char* arguments) {
  int lm = __LINE__;
  try {
    char rest[kRestSize];
    GetURLInfo(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, rest, sizeof rest);
    PlayListTarget target;
    target.host = FindPlayListHost(rest);
    if (server_ != nullptr) {
      target.streamAddress = server_->GetStreamAddress();
      target.secure = Secure();
      target.port = target.secure ? server_->GetTlsPort() : server_->GetListenPort();
    }

    lm = __LINE__;
    char value[kValueSize];
    const char* remainder = nullptr;
    // "PL=" inside another argument's value names no file: the page, not an empty playlist.
    if (arguments == nullptr || std::strstr(arguments, "PL=") == nullptr ||
        GetCGIArgument("PL=", value, arguments, &remainder, 0) != 0) {
      SendHeader(static_cast<int>(std::strlen(kNoSelectionPage)), 200, "html", nullptr);
      SendToHost(__LINE__, "%s", kNoSelectionPage);
      SendOutputToHost();
      return 0;
    }

    lm = __LINE__;
    BuildOutputForHost(kAsxOpening, 1);
    const std::size_t closing = std::strlen(kAsxClosing) + 1;
    int entry = 0;
    do {
      ++entry;
      char decoded[kValueSize];
      TranslateCGIInput(value, decoded, 0);
      const std::string text = FormatPlayListEntry(target, StreamLinkOf(decoded).c_str());
      if (text.size() > static_cast<std::size_t>(kPlayListEntryLimit)) {
        MainLog().LogWarning(__LINE__, LOG_SOURCE, lm,
                             "Play list entry %d is %d bytes long, left out", entry,
                             static_cast<int>(text.size()));
        continue;
      }
      // Each piece takes a line feed after it, and the closing line must still fit.
      if (std::strlen(playList_) + text.size() + 1 + closing > static_cast<std::size_t>(kPlayListLimit)) {
        MainLog().LogWarning(__LINE__, LOG_SOURCE, lm,
                             "Play list full, entry %d and those after it left out", entry);
        break;
      }
      BuildOutputForHost(text.c_str(), 0);
    } while (GetCGIArgument("PL=", value, remainder, &remainder, 0) == 0);

    lm = __LINE__;
    BuildOutputForHost(kAsxClosing, 0);
    SendHeader(static_cast<int>(std::strlen(playList_)), 200, ".wax", nullptr);
    SendOutputToHost();
    return 0;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HTTPDoc::BuildPlayList()");
    return 0;
  }
}

std::string HTTPDoc::StreamLinkOf(const char* path) {
  // Players send the playlist's credentials for the playlist only: with authentication on, each
  // entry carries a link signed for this user and this file instead.
  if (server_ == nullptr || server_->GetStreamSecret().empty() || userName_[0] == '\0' ||
      SetAuthState(AUTH_STATE_QUERY) == AUTH_STATE_OFF) {
    return path;
  }
  const std::int64_t expiry =
      static_cast<std::int64_t>(std::time(nullptr)) + server_->GetStreamLinkHours() * 3600LL;
  return SignedStreamPath(server_->GetStreamSecret(), userName_, path, expiry);
}

int HTTPDoc::BuildOutputForHost(const char* text, int start) {
  try {
    if (start == 1) playList_[0] = '\0';
    const std::size_t used = std::strlen(playList_);
    const std::string piece = std::string(text != nullptr ? text : "") + "\n";
    CopyToBuffer(playList_ + used, static_cast<int>(sizeof playList_ - used), piece);
    return 0;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::BuildOutputForHost()");
    return 0;
  }
}

int HTTPDoc::SendOutputToHost() {
  try {
    // An empty playlist (the no-selection page was sent instead) is neither sent nor logged:
    // a send of nothing would only be reported as a failed send.
    if (playList_[0] != '\0') {
      SendToHost(__LINE__, "%s", playList_);
      WriteLogLine(kWaxLog, playList_);
    }
    playList_[0] = '\0';
    return 0;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HTTPDoc::SendOutputToHost()");
    return 0;
  }
}
