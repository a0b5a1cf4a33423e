// The secret under which playlists sign their stream links: made once per installation, kept in
// its conf folder for the owner alone, so links stay valid across restarts until they expire.
#include "platform/SecretFile.h"
#include "runtime/InstallPaths.h"
#include "server/HULM.h"

namespace {

constexpr const char* kStreamSecretFile = "conf\\stream.key";
constexpr std::size_t kStreamSecretBytes = 32;

}  // namespace

int HULM::LoadStreamSecret() {
  try {
    streamSecret_.clear();
    char root[1024] = {};
    GetRootInstallPath(root, sizeof root);
    const std::string path = std::string(root) + "\\" + kStreamSecretFile;
    const platform::SecretFileResult result =
        platform::LoadOrMakeSecretFile(path, kStreamSecretBytes);
    if (result.narrowed) {
      MainLog().LogPrintf("Stream link secret '%s' was readable by others, now by its owner only",
                          path.c_str());
    }
    if (!result.ok) {
      MainLog().LogError(__LINE__, LOG_SOURCE, __LINE__,
                         "Unable to read or make the stream link secret '%s' (%s): playlists "
                         "carry plain links",
                         path.c_str(), result.error.c_str());
      return 1;
    }
    streamSecret_ = result.secret;
    return 0;
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, __LINE__,
                         "Exception error caught in function HULM::LoadStreamSecret()");
    return 1;
  }
}
