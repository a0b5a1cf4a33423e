// The program's window: its class, its creation and its window procedure.
#include "winhost/HostWindow.h"

#include <cstdlib>
#include <cstring>

#include "runtime/Config.h"

using namespace winlayer;

namespace {

// Size of the title and class name buffers; LoadString cuts longer strings to 99 characters and a
// terminator.
constexpr int kMaxLoadString = 100;

// Set by CreateHostWindow; the About command needs it to load the dialog.
HINSTANCE programInstance = nullptr;
HWND hostWindow = nullptr;

// Filled by WinMain before the class is registered or the window created, both of which read it.
char* WindowTitle() {
  static char title[kMaxLoadString] = {};
  return title;
}

char* WindowClassName() {
  static char name[kMaxLoadString] = {};
  return name;
}

// Only the exact value "1" shows the window.
bool ShowForTesting() {
  const char* show = std::getenv("HULMWIN_SHOW");
  return show && std::strcmp(show, "1") == 0;
}

}  // namespace

HWND HostWindow() { return hostWindow; }

// The strings must be loaded first: the class name both registers the class and creates the
// window.
int WinMain(HINSTANCE instance, HINSTANCE, char*, int showCommand) {
  LoadString(instance, IDS_APP_TITLE, WindowTitle(), kMaxLoadString);
  LoadString(instance, IDC_HULMWIN, WindowClassName(), kMaxLoadString);
  RegisterHostWindowClass(instance);
  if (!CreateHostWindow(instance, showCommand)) return 0;

  const AcceleratorTable* accelerators = LoadAccelerators(instance, IDC_HULMWIN);
  Msg msg;
  // Ends when GetMessage fails, after WM_DESTROY's PostQuitMessage(0); the quit code in msg.wParam
  // is the result.
  while (GetMessage(&msg)) {
    // A key that matches an accelerator becomes its command and skips the normal translation.
    if (!TranslateAccelerator(msg.hwnd, accelerators, msg)) {
      TranslateMessage(msg);
      DispatchMessage(msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

void RegisterHostWindowClass(HINSTANCE instance) {
  WindowClass windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.proc = HostWindowProc;
  windowClass.icon = LoadIcon(instance, IDI_HULMWIN);
  windowClass.menu = LoadMenu(instance, IDC_HULMWIN);
  windowClass.className = WindowClassName();
  windowClass.smallIcon = LoadIcon(instance, IDI_SMALL);
  RegisterWindowClass(windowClass);
}

// The show command is ignored; visibility depends only on HULMWIN_SHOW.
bool CreateHostWindow(HINSTANCE instance, int) {
  programInstance = instance;
  HWND window = CreateWindow(WindowClassName(), WindowTitle(), CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
  // Without a window the server thread is never started.
  if (!window) return false;
  hostWindow = window;
  // The window only owns the message loop: it stays hidden whatever the program was started with.
  ShowWindow(window, ShowForTesting() ? SW_SHOW : SW_HIDE);
  UpdateWindow(window);
  // True only when the server thread also starts.
  return StartThread(ServerThread, nullptr) != nullptr;
}

LRESULT HostWindowProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // The command identifier is the low 16 bits of wParam.
      switch (static_cast<int>(wParam & 0xFFFF)) {
        case IDM_ABOUT:
          // Modal: returns only once the About box has ended.
          DialogBox(LoadDialog(programInstance, IDD_ABOUTBOX), window, AboutDialogProc);
          return 0;
        case IDM_EXIT:
          // Leads to WM_DESTROY, whose quit message ends WinMain's loop.
          DestroyWindow(window);
          return 0;
        default:
          return DefWindowProc(window, message, wParam, lParam);
      }
    case WM_PAINT: {
      // The window draws nothing of its own.
      PaintStruct paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      // The 0 becomes WinMain's result.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}
