#pragma once
// A real media player (VLC's cvlc, without any interaction) opened on a URL: it plays every entry
// of a playlist in real time and always ends with 0, so tests judge it by the server's request log.
#include <string>

#include "tests/e2e/support/Installation.h"
#include "tests/e2e/support/Process.h"

namespace e2e {

// True when cvlc (Debian's vlc-bin) is installed.
bool HaveMediaPlayer();

// Plays the URL to its end (at most 30 seconds). The player refuses to run as root: it runs as
// nobody, with a home of its own inside the installation, which nobody must then be able to enter.
RunResult PlayWithMediaPlayer(const Installation& installation, const std::string& url);

}  // namespace e2e
