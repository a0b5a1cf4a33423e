// One fixture CGI program for the relay tests: the first word of its argument (up to "&") picks
// what it does, the way the server's own programs are driven by their query.
//   echo or none  the argument, the working folder and the argument count
//   block         5,000 bytes in one write
//   parts:FILE    a first part, then waits until FILE exists, then a second part
//   zero          bytes with zero bytes among them, in two writes
//   nothing       writes nothing
//   stdin         whether standard input is open and silent
//   both          standard output and standard error, interleaved
//   ended:FILE    a page, then its output closed; waits until FILE exists before it ends
//   hang:FILE     starts a child, writes both process ids to FILE, then neither writes nor ends
//   stall         a first part, then neither writes nor ends
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>

namespace {

void Write(const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(1, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

const std::string kStatus = "HTTP/1.0 200 OK\n\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string argument = argc > 1 ? argv[1] : "";
  const std::string mode = argument.substr(0, argument.find('&'));
  if (mode == "echo" || mode.empty()) {
    char folder[4096] = "";
    if (getcwd(folder, sizeof folder) == nullptr) folder[0] = '\0';
    Write(kStatus + "argc=" + std::to_string(argc) + "\ncwd=" + folder + "\narg=[" + argument +
          "]");
  } else if (mode == "block") {
    std::string bytes = kStatus;
    for (int i = 0; bytes.size() < 5000; ++i) bytes += static_cast<char>('A' + i % 26);
    Write(bytes);
  } else if (mode.rfind("parts:", 0) == 0) {
    Write(kStatus + "first part\n");
    const std::string file = mode.substr(6);
    for (int i = 0; i < 2000 && access(file.c_str(), F_OK) != 0; ++i) usleep(10000);
    Write("second part\n");
  } else if (mode.rfind("ended:", 0) == 0) {
    Write(kStatus + "whole page\n");
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, 1);
    dup2(nowhere, 2);
    const std::string file = mode.substr(6);
    for (int i = 0; i < 2000 && access(file.c_str(), F_OK) != 0; ++i) usleep(10000);
  } else if (mode.rfind("hang:", 0) == 0) {
    const pid_t child = fork();
    if (child == 0) {
      for (;;) pause();
    }
    const std::string ids = std::to_string(getpid()) + " " + std::to_string(child);
    const int file = open(mode.substr(5).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0 && write(file, ids.data(), ids.size()) > 0) close(file);
    for (;;) pause();
  } else if (mode == "stall") {
    Write(kStatus + "first part\n");
    for (;;) pause();
  } else if (mode == "zero") {
    Write(kStatus + std::string("a\0b\0\0c", 6));
    Write(std::string("\0d", 2));
  } else if (mode == "stdin") {
    pollfd input{0, POLLIN, 0};
    const int ready = poll(&input, 1, 300);
    Write(kStatus + (ready == 0 ? "silent" : "not silent"));
  } else if (mode == "both") {
    Write(kStatus + "out1\n");
    if (write(2, "err\n", 4) != 4) return 1;
    Write("out2\n");
  }
  return 0;
}
