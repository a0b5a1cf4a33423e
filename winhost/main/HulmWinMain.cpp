// HulmWin: the media server behind a hidden desktop window.
#include "winhost/HostWindow.h"

int main(int, char**) {
  static int instance;  // stands for the program's instance handle
  return WinMain(&instance, nullptr, nullptr, 0);
}
