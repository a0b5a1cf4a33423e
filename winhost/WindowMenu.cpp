// The menu bar of a window and its drop-down popups.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

#include "winhost/WindowLayerX.h"

namespace winlayer {
namespace {

constexpr int kBarPadding = 8;   // either side of a title
constexpr int kItemPadding = 16;

// Titles are laid out left to right from x = 4, each as wide as its text plus padding on both
// sides. Example: with the fallback font, "&File" is 24 + 16 wide, so the second title starts at
// 44.
int TitleLeft(HWND window, int index) {
  int x = 4;
  for (int i = 0; i < index; ++i) x += TextWidth(window->menu->popups[i].text, true) + 2 * kBarPadding;
  return x;
}

int TitleWidth(HWND window, int index) {
  return TextWidth(window->menu->popups[index].text, true) + 2 * kBarPadding;
}

int TitleAt(HWND window, int x, int y) {
  // Points outside the bar's height, or past the last title, give -1.
  if (y < 0 || y >= MenuBarHeight(window)) return -1;
  for (int i = 0; i < window->menu->count; ++i) {
    const int left = TitleLeft(window, i);
    if (x >= left && x < left + TitleWidth(window, i)) return i;
  }
  return -1;
}

// Leaves three pixels above and below the text, matching DrawPopup's baseline at top + 3 + ascent.
int ItemHeight() { return LineHeight() + 6; }

// Valid only while openPopup holds an index, that is, while a popup is open.
const MenuPopup& OpenedPopup(HWND window) { return window->menu->popups[window->openPopup]; }

int PopupWidth(const MenuPopup& popup) {
  // A popup is at least 100 pixels wide, or else as wide as its widest item plus padding on both
  // sides.
  int width = 100;
  for (int i = 0; i < popup.count; ++i) {
    width = std::max(width, TextWidth(popup.items[i].text, true) + 2 * kItemPadding);
  }
  return width;
}

int ItemAt(HWND window, int x, int y) {
  const MenuPopup& popup = OpenedPopup(window);
  if (x < 0 || x >= PopupWidth(popup) || y < 2) return -1;
  // Rows start two pixels down, inside the frame. Example: with a 13-pixel line, ItemHeight is 19,
  // so y = 40 gives (40 - 2) / 19 = item 2; rows past the last item give -1.
  const int item = (y - 2) / ItemHeight();
  return item < popup.count ? item : -1;
}

void DrawPopup(HWND window) {
  Connection& c = X();
  const MenuPopup& popup = OpenedPopup(window);
  const int width = PopupWidth(popup);
  // The four extra pixels are a two-pixel margin at the top and bottom.
  const int height = popup.count * ItemHeight() + 4;
  XSetForeground(c.display, c.gc, c.face);
  XFillRectangle(c.display, window->popupXid, c.gc, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
  DrawFrame(window->popupXid, 0, 0, width, height, false);
  const int ascent = c.font ? c.font->ascent : 10;
  for (int i = 0; i < popup.count; ++i) {
    const int top = 2 + i * ItemHeight();
    unsigned long ink = c.black;
    // The hot item is filled with the selection colour and its text drawn in white.
    if (i == window->popupHot) {
      XSetForeground(c.display, c.gc, c.selection);
      XFillRectangle(c.display, window->popupXid, c.gc, 2, top, static_cast<unsigned>(width - 4),
                     static_cast<unsigned>(ItemHeight()));
      ink = c.white;
    }
    DrawText(window->popupXid, kItemPadding, top + 3 + ascent, popup.items[i].text, true, ink);
  }
  XFlush(c.display);
}

void OpenPopup(HWND window, int index) {
  // Closing first keeps at most one popup and one grab per window.
  CloseMenu(window);
  Connection& c = X();
  window->openPopup = index;
  window->popupHot = -1;
  const MenuPopup& popup = OpenedPopup(window);
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  // The popup is a child of the root, so the spot under the title is converted to root
  // coordinates.
  XTranslateCoordinates(c.display, window->xid, RootWindow(c.display, c.screen),
                        TitleLeft(window, index), MenuBarHeight(window), &rootX, &rootY, &child);
  // Override-redirect keeps the window manager from placing or decorating the popup.
  window->popupXid = CreateXWindow(RootWindow(c.display, c.screen), rootX, rootY, PopupWidth(popup),
                                   popup.count * ItemHeight() + 4, c.face, true);
  XChangeProperty(c.display, window->popupXid, c.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&c.typeMenu), 1);
  XMapRaised(c.display, window->popupXid);
  // Clicks anywhere else close the popup.
  XGrabPointer(c.display, window->popupXid, True,
               ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
               GrabModeAsync, None, None, CurrentTime);
  // Redraws the bar so the open title shows sunken.
  DrawMenuBar(window);
}

}  // namespace

// A window without a menu reserves no bar height.
int MenuBarHeight(HWND window) { return window && window->menu ? LineHeight() + 8 : 0; }

void DrawMenuBar(HWND window) {
  // Nothing is drawn for a hidden or destroyed window.
  if (!window || !window->menu || !window->visible || window->destroyed) return;
  Connection& c = X();
  const int height = MenuBarHeight(window);
  XSetForeground(c.display, c.gc, c.face);
  XFillRectangle(c.display, window->xid, c.gc, 0, 0, static_cast<unsigned>(window->width),
                 static_cast<unsigned>(height));
  XSetForeground(c.display, c.gc, c.shadow);
  XDrawLine(c.display, window->xid, c.gc, 0, height - 1, window->width, height - 1);
  const int ascent = c.font ? c.font->ascent : 10;
  for (int i = 0; i < window->menu->count; ++i) {
    const int left = TitleLeft(window, i);
    // Only the title whose popup is open is framed as sunken.
    if (i == window->openPopup) DrawFrame(window->xid, left, 1, TitleWidth(window, i), height - 3, true);
    DrawText(window->xid, left + kBarPadding, 4 + ascent, window->menu->popups[i].text, true,
             c.black);
  }
  XFlush(c.display);
}

void CloseMenu(HWND window) {
  // Does nothing when no popup is open.
  if (!window || !window->popupXid) return;
  Connection& c = X();
  // The grab is released before its window is destroyed.
  XUngrabPointer(c.display, CurrentTime);
  XDestroyWindow(c.display, window->popupXid);
  window->popupXid = 0;
  window->openPopup = -1;
  window->popupHot = -1;
  DrawMenuBar(window);
}

bool MenuEvent(HWND window, const XEvent& event, Msg* msg) {
  // Cleared so the caller sees 0 unless an item was chosen.
  msg->message = 0;
  if (!window->popupXid) {
    // With no popup open, only a press on a title of this window's bar counts; everything else
    // goes on to Translate.
    if (event.type != ButtonPress || event.xany.window != window->xid) return false;
    const int title = TitleAt(window, event.xbutton.x, event.xbutton.y);
    if (title < 0) return false;
    OpenPopup(window, title);
    return true;
  }

  // While a popup is open, Escape closes it whichever window the key event names.
  if (event.type == KeyPress && XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0) == XK_Escape) {
    CloseMenu(window);
    return true;
  }
  if (event.xany.window == window->popupXid) {
    switch (event.type) {
      case Expose:
        if (event.xexpose.count == 0) DrawPopup(window);
        return true;
      case MotionNotify: {
        const int hot = ItemAt(window, event.xmotion.x, event.xmotion.y);
        if (hot != window->popupHot) {
          window->popupHot = hot;
          DrawPopup(window);
        }
        return true;
      }
      case ButtonRelease: {
        const int item = ItemAt(window, event.xbutton.x, event.xbutton.y);
        // Releasing outside an item leaves the popup open.
        if (item < 0) return true;
        // The command is read before CloseMenu resets openPopup, since OpenedPopup indexes by it.
        const int command = OpenedPopup(window).items[item].command;
        CloseMenu(window);
        *msg = Msg{window, WM_COMMAND, static_cast<WPARAM>(command), 0};
        return true;
      }
      case ButtonPress:
        // Under the grab, a press outside every window of ours arrives here too.
        if (ItemAt(window, event.xbutton.x, event.xbutton.y) < 0) CloseMenu(window);
        return true;
      default:
        // The popup swallows every other event on it.
        return true;
    }
  }
  if (event.type == ButtonPress && event.xany.window == window->xid) {
    const int title = TitleAt(window, event.xbutton.x, event.xbutton.y);
    // Pressing another title switches to its popup; pressing the open title or the empty bar
    // closes the menu.
    if (title >= 0 && title != window->openPopup) {
      OpenPopup(window, title);
    } else {
      CloseMenu(window);
    }
    return true;
  }
  // Events for other windows pass on while the popup stays open.
  return false;
}

}  // namespace winlayer
