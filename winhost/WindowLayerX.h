#pragma once
// What the files of the window layer share: the X connection, the windows it knows, and the
// drawing helpers. Nothing outside the layer includes this.
#include <X11/Xlib.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "winhost/WindowLayer.h"

namespace winlayer {

struct Window {
  ::Window xid = 0;
  HWND parent = nullptr;
  WndProc proc = nullptr;
  DlgProc dialogProc = nullptr;
  const MenuTemplate* menu = nullptr;
  const DialogTemplate* dialog = nullptr;
  int width = 0;
  int height = 0;
  bool visible = false;
  bool destroyed = false;
  // An open menu popup: its index in the menu and its window.
  int openPopup = -1;
  ::Window popupXid = 0;
  int popupHot = -1;
  // A running dialog.
  bool ended = false;
  LRESULT result = 0;
  bool buttonDown = false;
};

struct Connection {
  ::Display* display = nullptr;
  int screen = 0;
  XFontStruct* font = nullptr;
  GC gc = nullptr;
  Atom wmProtocols = 0, wmDelete = 0, netWmIcon = 0, netWmName = 0, utf8String = 0;
  Atom netWmWindowType = 0, typeDialog = 0, typeMenu = 0;
  unsigned long black = 0, white = 0, face = 0, shadow = 0, light = 0, selection = 0;
  std::vector<std::unique_ptr<Window>> windows;  // kept until the process ends
  std::deque<Msg> posted;
};

Connection& X();
// Opens the display and prepares fonts, colours and atoms on first use. False without a display.
bool OpenDisplay();
HWND FindWindow(::Window xid);
// Creates an X window with the given background, selecting the events the layer handles.
::Window CreateXWindow(::Window parent, int x, int y, int width, int height,
                       unsigned long background, bool overrideRedirect);
void SetTitle(::Window xid, const char* title);

// Text in the layer's font; with mnemonic, "&" is dropped and the letter after it underlined.
int TextWidth(const char* text, bool mnemonic);
int LineHeight();
void DrawText(::Window target, int x, int baseline, const char* text, bool mnemonic,
              unsigned long colour);
// A raised (or sunken) frame as buttons and menus have.
void DrawFrame(::Window target, int x, int y, int width, int height, bool sunken);
// The picture of the group closest to size, blended over the background.
void DrawIcon(::Window target, const IconGroup* icon, int x, int y, int size,
              unsigned long background);
// Hands the icons to the window manager (_NET_WM_ICON).
void SetIconProperty(::Window xid, const IconGroup* large, const IconGroup* small);

// The menu bar along the top of a window with a menu.
int MenuBarHeight(HWND window);
void DrawMenuBar(HWND window);
// Handles pointer and key events of the menu bar and its popups. True when the event was the
// menu's; then msg holds WM_COMMAND when an item was chosen (message 0 otherwise).
bool MenuEvent(HWND window, const XEvent& event, Msg* msg);
void CloseMenu(HWND window);

}  // namespace winlayer
