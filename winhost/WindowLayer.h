#pragma once
// The window layer of the desktop program, over Xlib: window classes, windows that own a menu bar,
// a message loop with accelerators, and modal dialogs built from a template. It speaks in the
// messages a window procedure expects (WM_COMMAND, WM_PAINT, WM_DESTROY...), so the program's
// procedures stay free of X. This is the only code of the program that talks to the X server.
//
// All functions are for the thread that created the first window (the X connection is not shared).
#include <cstdint>

#include "winhost/Resources.h"

namespace winlayer {

struct Window;
using HWND = Window*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WndProc = LRESULT (*)(HWND, unsigned message, WPARAM, LPARAM);
// A dialog procedure answers true for a message it handled.
using DlgProc = LRESULT (*)(HWND, unsigned message, WPARAM, LPARAM);

constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_CHAR = 0x0102;       // wParam the character typed
constexpr unsigned WM_SYSCHAR = 0x0106;    // a character typed with Alt held
constexpr unsigned WM_INITDIALOG = 0x0110;
constexpr unsigned WM_COMMAND = 0x0111;    // wParam the command identifier

constexpr unsigned CS_VREDRAW = 0x0001;
constexpr unsigned CS_HREDRAW = 0x0002;
constexpr int CW_USEDEFAULT = -1;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

struct Msg {
  HWND hwnd = nullptr;
  unsigned message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

struct WindowClass {
  unsigned style = 0;
  WndProc proc = nullptr;
  const IconGroup* icon = nullptr;        // large icon
  const MenuTemplate* menu = nullptr;
  const char* className = nullptr;
  const IconGroup* smallIcon = nullptr;
  // The cursor is always the arrow and the background the window colour.
};

struct PaintStruct {
  int width = 0;
  int height = 0;
};

// Registers (or replaces) a class under its name. False without a name or procedure.
bool RegisterWindowClass(const WindowClass& windowClass);
// Opens the display on first use. Null when there is no display or no such class. The window is
// not mapped until ShowWindow.
HWND CreateWindow(const char* className, const char* title, int x, int y, int width, int height,
                  HWND parent);
void ShowWindow(HWND window, int showCommand);
// Paints a visible window now (sends WM_PAINT); nothing for a hidden one.
void UpdateWindow(HWND window);
// Destroys the window and sends it WM_DESTROY.
bool DestroyWindow(HWND window);

// Waits for the next message. False once WM_QUIT was taken (msg then holds its exit code).
bool GetMessage(Msg* msg);
// When the message is a key that the table names, sends the command to the window and answers true.
bool TranslateAccelerator(HWND window, const AcceleratorTable* table, const Msg& msg);
// Characters are already part of the key messages; kept so the loop reads as usual.
void TranslateMessage(const Msg& msg);
LRESULT DispatchMessage(const Msg& msg);
LRESULT SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// WM_CLOSE destroys the window; every other message is ignored.
LRESULT DefWindowProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
void BeginPaint(HWND window, PaintStruct* paint);
void EndPaint(HWND window, const PaintStruct* paint);

// Shows the dialog modally over the parent and runs its own loop until EndDialog; answers the
// result given there, or -1 when the dialog cannot be made.
LRESULT DialogBox(const DialogTemplate* dialog, HWND parent, DlgProc procedure);
bool EndDialog(HWND dialog, LRESULT result);

// The X window id, for traces and tests; 0 for none.
unsigned long NativeWindowId(HWND window);

}  // namespace winlayer
