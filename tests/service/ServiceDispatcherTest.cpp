// The service run in the foreground, as systemd runs it: control signals, states, events.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "ServiceFixture.h"

// Passed to posix_spawn, so the child inherits the HULM_* variables and the NOTIFY_SOCKET set by
// the fixture and Start.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Checks the condition at least once, then every 10 ms. Answers true as soon as it holds and false
// once 20 seconds have passed.
bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // The search resumes one character after each match, so overlapping occurrences count: "aa"
  // occurs twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class ServiceDispatcher : public ServiceFixture {
 protected:
  // A child still set here (a test that failed before Finish) is killed with SIGKILL and reaped,
  // so no service process outlives the test. The socket and NOTIFY_SOCKET are removed before the
  // base TearDown clears the other variables.
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (notify_ >= 0) close(notify_);
    unsetenv("NOTIFY_SOCKET");
    ServiceFixture::TearDown();
  }

  // Starts the service program with its standard error in the file "trace" and systemd's
  // notification socket in "notify".
  void Start(const char* argument = nullptr) {
    // SOCK_CLOEXEC keeps this receiving end out of the spawned child.
    notify_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(notify_, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string path = Path("notify");
    // The address was zeroed and memcpy copies no terminator, so the path must be strictly shorter
    // than sun_path to stay terminated.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ASSERT_EQ(bind(notify_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    setenv("NOTIFY_SOCKET", path.c_str(), 1);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 of the child is opened on the trace file, truncated each start.
    posix_spawn_file_actions_addopen(&actions, 2, Path("trace").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A null argument ends argv after the program name, so the child runs without "fail-init".
    std::vector<char*> argv = {const_cast<char*>(SERVICE_CHILD), const_cast<char*>(argument),
                               nullptr};
    ASSERT_EQ(posix_spawn(&child_, SERVICE_CHILD, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // Waits for the program's end; its exit code, -1 if it did not end normally.
  int Finish() {
    int status = 0;
    // Polling with WNOHANG until the child is reaped. On timeout child_ is kept, so TearDown still
    // kills it.
    if (!WaitFor([&] { return waitpid(child_, &status, WNOHANG) == child_; })) return -1;
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The states told to systemd, each once: every control request repeats the current one.
  std::vector<std::string> Notifications() {
    std::vector<std::string> messages;
    char buffer[512];
    ssize_t n;
    // MSG_DONTWAIT drains the queued datagrams without blocking. Only consecutive repeats are
    // dropped, so a state that returns later is listed again.
    while ((n = recv(notify_, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) {
      std::string message(buffer, static_cast<std::size_t>(n));
      if (messages.empty() || messages.back() != message) messages.push_back(message);
    }
    return messages;
  }

  std::string Trace() { return Read("trace"); }
  std::string Status(unsigned long state) {
    // Built from pid_, not child_, because Finish resets child_ to -1 before the trace is checked.
    return "CNTService::SetStatus(" + std::to_string(pid_) + ", " + std::to_string(state) + ")";
  }

  pid_t child_ = -1;
  pid_t pid_ = -1;
  int notify_ = -1;
};

// Both stop signals must give the same events, states and notifications. The events file is
// emptied and pid_ copied from child_ before Finish clears it.
TEST_F(ServiceDispatcher, StopSignalsReportStopPendingThenStoppedAndUserCodesReachTheService) {
  for (int stopSignal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(stopSignal));
    Write("events", "");
    Start();
    pid_ = child_;
    // Event 105 marks the service as started, so the signals below reach a running service.
    ASSERT_TRUE(WaitFor([&] { return Events().find("event 105") != std::string::npos; }))
        << Trace();

    // SIGUSR1 is the user code 128, which the service accepts without an event.
    kill(child_, SIGUSR1);
    // Waits until the handler for 128 is traced and an "Updating status" line follows it.
    ASSERT_TRUE(WaitFor([&] {
      const std::string trace = Trace();
      const std::size_t handled = trace.find("CNTService::Handler(128)");
      return handled != std::string::npos && trace.find("Updating status", handled) != std::string::npos;
    })) << Trace();
    // Checking that event 106 is still absent ties the 106 seen later to SIGUSR2.
    EXPECT_EQ(Events().find("event 106"), std::string::npos);

    // SIGUSR2 is the user code 129, which it refuses.
    kill(child_, SIGUSR2);
    ASSERT_TRUE(WaitFor([&] { return Events().find("event 106") != std::string::npos; }));

    const auto stopAsked = Clock::now();
    kill(child_, stopSignal);
    EXPECT_EQ(Finish(), 0) << Trace();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopAsked);
    // The stop time is only recorded and printed; no limit is asserted on it.
    RecordProperty("stop_ms", static_cast<int>(took.count()));
    std::printf("stopped %lld ms after the stop signal\n", static_cast<long long>(took.count()));

    EXPECT_EQ(Events(),
              "HULM - Media Server: event 105 information\n"
              "HULM - Media Server: event 106 error\n"
              "HULM - Media Server: event 108 information\n");
    const std::string trace = Trace();
    // The stopped state (1) is searched only after the stop-pending state (3), so the order is
    // checked.
    const std::size_t pending = trace.find(Status(3));
    ASSERT_NE(pending, std::string::npos) << trace;
    EXPECT_NE(trace.find(Status(1), pending), std::string::npos) << trace;
    EXPECT_NE(trace.find("My service is sleeping (0)..."), std::string::npos);
    EXPECT_EQ(Count(trace, "Returned from StartServiceCtrlDispatcher()"), 1u);

    const std::vector<std::string> expected = {"STATUS=starting", "READY=1\nSTATUS=running",
                                               "STOPPING=1\nSTATUS=stopping", "STATUS=stopped"};
    EXPECT_EQ(Notifications(), expected);
    // Closing and unlinking lets the next iteration bind the same path again.
    close(notify_);
    notify_ = -1;
    unlink(Path("notify").c_str());
  }
}

// With "fail-init", OnInit fails, the program exits with 1 and writes only event 104. Status 1 is
// set, but state 4 (running) is never reported.
TEST_F(ServiceDispatcher, FailedStartWritesEvent104AndEndsWithAFailureCode) {
  Start("fail-init");
  pid_ = child_;
  EXPECT_EQ(Finish(), 1) << Trace();
  EXPECT_EQ(Events(), "HULM - Media Server: event 104 error\n");
  const std::string trace = Trace();
  EXPECT_NE(trace.find(Status(1)), std::string::npos) << trace;
  EXPECT_EQ(trace.find(Status(4)), std::string::npos) << trace;
}

}  // namespace
