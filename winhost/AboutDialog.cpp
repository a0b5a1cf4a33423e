// The About box: closes on "OK" or cancel.
#include "winhost/HostWindow.h"

using namespace winlayer;

// Answers 1 for WM_INITDIALOG and for OK or Cancel, which end the dialog with that command as its
// result; anything else answers 0.
LRESULT AboutDialogProc(HWND dialog, unsigned message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return 1;
    case WM_COMMAND: {
      const int command = static_cast<int>(wParam & 0xFFFF);
      if (command == IDOK || command == IDCANCEL) {
        EndDialog(dialog, command);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}
