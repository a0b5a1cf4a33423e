// The server of the desktop program, on a thread of its own.
#include <chrono>
#include <thread>

#include "runtime/InstallPaths.h"
#include "server/HULM.h"
#include "winhost/HostWindow.h"

unsigned long ServerThread(void*) {
  // Fills the process's cache of the installation root; the server reads it from there.
  char root[1024];
  GetRootInstallPath(root, sizeof(root));
  // The server object lives until the process ends; the shutdown request ends the process.
  HULM* server = new HULM();
  server->Run(0);
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
}
