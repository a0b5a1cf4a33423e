// The CGI road's last step: the program runs with the arguments text as its one argument, and
// everything it writes reaches the browser as soon as it is written, byte for byte.
#include <cerrno>
#include <chrono>
#include <memory>

#include "platform/Process.h"
#include "server/HTTPDoc.h"
#include "server/HULM.h"

namespace {

// One pipe's worth: a program that writes a lot leaves in few large sends.
constexpr std::size_t kRelayBuffer = 64 * 1024;

}  // namespace

int HTTPDoc::ExecuteCGI(const char* path, const char* arguments, const char* workingFolder) {
  int lm = __LINE__;
  try {
    if (path == nullptr) return 1;
    platform::CapturedProgram program;
    const int rc = program.Start(path, arguments, workingFolder ? workingFolder : "");
    if (rc != 0) {
      switch (program.StartFailure()) {
        case platform::CapturedProgram::Failure::kInputPipe:
          MainLog().LogError(__LINE__, LOG_SOURCE, lm, "Error creating stdin pipe");
          break;
        case platform::CapturedProgram::Failure::kOutputPipe:
          MainLog().LogError(__LINE__, LOG_SOURCE, lm, "Error creating stdout pipe");
          break;
        default:
          MainLog().LogError(__LINE__, LOG_SOURCE, lm, "Error creating process for CGI, rc = %d",
                             rc);
          break;
      }
      // The host call that failed and why ("posix_spawn: ENOENT"), on a line of its own.
      MainLog().LogError(__LINE__, LOG_SOURCE, lm, "%s", program.ErrorText().c_str());
      // The browser still gets an answer: a program that is not there is not found, a file that
      // may not run is forbidden, anything else is the server's own failure.
      HTTPError(rc == ENOENT || rc == ENOTDIR ? 404 : rc == EACCES ? 403 : 500);
      return 1;
    }

    program.SetSilenceLimit(std::chrono::seconds(server_ ? server_->GetCGITimeout() : 0));

    lm = __LINE__;
    // The output moves from the program's pipe to the browser's socket inside the system, as it
    // arrives. A browser that went away gets nothing more, but the program still runs to its end:
    // what it writes then is read and dropped.
    bool browserGone = connection_ == nullptr || !FlushOutput();
    bool relayed = false;
    while (!browserGone) {
      std::size_t tried = 0;
      const long n = connection_->RelayOutput(program, kRelayBuffer, tried);
      if (n >= 0) {
        if (n == 0) break;
        relayed = true;
        continue;
      }
      if (program.FellSilent()) break;
      LogSendFailure(static_cast<int>(tried));
      browserGone = true;
    }
    if (browserGone) {
      std::unique_ptr<char[]> buffer(new char[kRelayBuffer]);
      while (program.ReadOutput(buffer.get(), kRelayBuffer) > 0) {
      }
    }
    if (program.FellSilent()) {
      // A hung program must not hold its worker and connection for ever.
      program.Kill();
      MainLog().LogPrintf("CGI program '%s' wrote nothing for %d seconds and was ended", path,
                          server_->GetCGITimeout());
      if (!browserGone && !relayed) HTTPError(504);
    } else if (!browserGone) {
      // The program's output has ended, and with it the response: the browser sees the end now,
      // while the program may still be winding down.
      connection_->EndOutput();
    }
    lm = __LINE__;
    program.Wait();
  } catch (...) {
    MainLog().LogMessage(__LINE__, LOG_SOURCE, lm,
                         "Exception error caught in function HTTPDoc::ExecuteCGI()");
  }
  return 0;
}
