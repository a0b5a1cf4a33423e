/*
 * Runs a headless media player on a URL, as nobody when the tests run as root.
 */
#include "tests/e2e/playlist/MediaPlayer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace e2e {

bool HaveMediaPlayer() { return access("/usr/bin/cvlc", X_OK) == 0; }

RunResult PlayWithMediaPlayer(const Installation& installation, const std::string& url) {
  const std::string home = installation.Path("player-home");
  // The home is world-writable and the root is opened to 0755, so nobody can reach and use it.
  // timeout's 30 s and 5 s kill stay under RunProgram's 45 s.
  mkdir(home.c_str(), 0777);
  chmod(home.c_str(), 0777);
  chmod(installation.Root().c_str(), 0755);
  std::vector<std::string> argv = {"/usr/bin/env", "HOME=" + home, "/usr/bin/timeout",
                                   "-k", "5", "30", "/usr/bin/cvlc", "-I", "dummy",
                                   "--play-and-exit", "--no-loop", "--vout", "dummy", "--aout",
                                   "adummy", "--no-interact", url};
  if (geteuid() == 0) argv.insert(argv.begin(), {"/usr/sbin/runuser", "-u", "nobody", "--"});
  return RunProgram(argv, {}, home, std::chrono::seconds(45));
}

}  // namespace e2e
