/*
 * Starts the installed server as a background ChildProcess and decides it is up by reading the
 * kernel's tables of listening sockets instead of connecting. Start waits until the port shows up
 * or the child ends, then checks both again, so a server that listened and died at once counts as
 * failed.
 */
#include "tests/e2e/support/Server.h"

#include <fstream>
#include <sstream>

namespace e2e {

bool IsListening(std::uint16_t port) {
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // column titles
    while (std::getline(in, line)) {
      // sl local_address rem_address st ...: "0: 00000000:1F90 00000000:0000 0A ..."
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      std::size_t colon = local.rfind(':');
      // 0A is the listening state; sockets on the port in any other state are not counted.
      if (state != "0A" || colon == std::string::npos) continue;
      // The port field is hexadecimal, so 1F90 reads as 8080.
      if (std::stoul(local.substr(colon + 1), nullptr, 16) == port) return true;
    }
  }
  return false;
}

bool Server::Start(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {installation_.Path("bin/Hulm")};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  if (!process_.Start(argv, installation_.Environment(), installation_.Path("bin"),
                      installation_.Path("console.out"))) {
    return false;
  }
  std::uint16_t port = installation_.Port();
  return WaitFor([&] { return !process_.Running() || IsListening(port); }) && process_.Running() &&
         IsListening(port);
}

std::string Server::ConsoleOutput() const { return ReadFile(installation_.Path("console.out")); }

}  // namespace e2e
