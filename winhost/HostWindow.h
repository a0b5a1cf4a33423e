#pragma once
// The desktop program HulmWin: the server engine behind a window that is created hidden and only
// owns the program's message loop, while the server runs on a thread of its own.
//
// Setting HULMWIN_SHOW=1 in the environment shows the window (with its menu) for testing; the
// program otherwise never shows it.
#include "winhost/Resources.h"
#include "winhost/WindowLayer.h"

// Loads the title and class name, registers the class, creates the hidden window (which starts the
// server thread) and runs the message loop. The quit message's code (0), or 0 when the window
// cannot be created (no display), in which case the server is never started.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine, int showCommand);
// Registers the window class named by string 109, with HostWindowProc, the icons and the menu.
void RegisterHostWindowClass(HINSTANCE instance);
// Creates the window, hides it whatever the show command, starts ServerThread. True when both
// happened.
bool CreateHostWindow(HINSTANCE instance, int showCommand);
winlayer::LRESULT HostWindowProc(winlayer::HWND window, unsigned message, winlayer::WPARAM wParam,
                                 winlayer::LPARAM lParam);
winlayer::LRESULT AboutDialogProc(winlayer::HWND dialog, unsigned message, winlayer::WPARAM wParam,
                                  winlayer::LPARAM lParam);
// Builds the server object, starts its listener and sleeps for ever.
unsigned long ServerThread(void* parameter);

// The window created by CreateHostWindow (null before).
winlayer::HWND HostWindow();
