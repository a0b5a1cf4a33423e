// The X connection, window classes, windows and the message loop.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cctype>
#include <map>
#include <string>

#include "winhost/WindowLayerX.h"

namespace winlayer {
namespace {

// CreateWindow copies a class's procedure and menu when the window is made, so re-registering a
// name affects only later windows. The stored className pointer must outlive the entry.
std::map<std::string, WindowClass> classes;

// Requests on a window that someone else destroyed fail harmlessly; the default handler would end
// the program.
int IgnoreError(::Display*, XErrorEvent*) { return 0; }

unsigned long Pixel(int r, int g, int b) {
  XColor colour = {};
  // Multiplying by 257 maps 0..255 onto 0..65535, so 255 becomes 65535. If the colour cannot be
  // allocated, black is used instead.
  colour.red = static_cast<unsigned short>(r * 257);
  colour.green = static_cast<unsigned short>(g * 257);
  colour.blue = static_cast<unsigned short>(b * 257);
  colour.flags = DoRed | DoGreen | DoBlue;
  Connection& c = X();
  if (!XAllocColor(c.display, DefaultColormap(c.display, c.screen), &colour)) return c.black;
  return colour.pixel;
}

XFontStruct* LoadFont(::Display* display) {
  static const char* const kFonts[] = {
      "-*-helvetica-bold-r-normal--12-*-*-*-*-*-iso8859-1",
      "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso8859-1",
      "fixed",
  };
  // The first font that loads wins; a null result leaves the drawing helpers on their fallback
  // metrics.
  for (const char* name : kFonts) {
    if (XFontStruct* font = XLoadQueryFont(display, name)) return font;
  }
  return nullptr;
}

// Sends a message to a window's procedure (dialogs answer through their dialog procedure).
LRESULT Deliver(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
  if (!window) return 0;
  // A dialog procedure takes precedence over the window procedure, and a null window answers 0.
  if (window->dialogProc) return window->dialogProc(window, message, wParam, lParam);
  if (window->proc) return window->proc(window, message, wParam, lParam);
  return 0;
}

// Turns an X event for one of our top-level windows into a message; false when it is none.
bool Translate(const XEvent& event, Msg* msg) {
  // Only windows in the connection's list are translated, so events for menu popups and unknown
  // windows give false.
  HWND window = FindWindow(event.xany.window);
  if (!window || window->destroyed) return false;
  *msg = Msg{window, 0, 0, 0};
  switch (event.type) {
    case Expose:
      // Only the last Expose of a batch (count 0) paints, so each batch yields one WM_PAINT, and
      // the menu bar is redrawn before the procedure paints.
      if (event.xexpose.count != 0) return false;
      DrawMenuBar(window);
      msg->message = WM_PAINT;
      return true;
    case ConfigureNotify:
      // The size is stored for BeginPaint and for menu-bar drawing; no message is produced.
      window->width = event.xconfigure.width;
      window->height = event.xconfigure.height;
      return false;
    case KeyPress: {
      char text[8] = {};
      KeySym key = 0;
      XKeyEvent copy = event.xkey;
      // The event is copied because XLookupString takes a non-const pointer. Only keys that
      // produce exactly one byte become characters, so keys such as arrows are dropped.
      const int n = XLookupString(&copy, text, sizeof(text), &key, nullptr);
      if (n != 1) return false;
      // Alt (Mod1) selects WM_SYSCHAR, and lParam carries the raw X modifier state.
      msg->message = (event.xkey.state & Mod1Mask) ? WM_SYSCHAR : WM_CHAR;
      msg->wParam = static_cast<unsigned char>(text[0]);
      msg->lParam = static_cast<LPARAM>(event.xkey.state);
      return true;
    }
    case ClientMessage:
      // Only WM_DELETE_WINDOW, which CreateWindow asks for, becomes WM_CLOSE.
      if (static_cast<Atom>(event.xclient.data.l[0]) != X().wmDelete) return false;
      msg->message = WM_CLOSE;
      return true;
    case DestroyNotify:
      // Destroyed from outside: the window procedure still hears of it.
      window->destroyed = true;
      msg->message = WM_DESTROY;
      return true;
    default:
      return false;
  }
}

}  // namespace

Connection& X() {
  // The connection is a function-local static, built on the first call and shared by every file of
  // the layer.
  static Connection connection;
  return connection;
}

bool OpenDisplay() {
  Connection& c = X();
  // Repeated calls return true without opening a second connection.
  if (c.display) return true;
  c.display = XOpenDisplay(nullptr);
  if (!c.display) return false;
  XSetErrorHandler(IgnoreError);
  c.screen = DefaultScreen(c.display);
  c.black = BlackPixel(c.display, c.screen);
  c.white = WhitePixel(c.display, c.screen);
  c.face = Pixel(212, 208, 200);
  c.shadow = Pixel(128, 128, 128);
  c.light = Pixel(255, 255, 255);
  c.selection = Pixel(10, 36, 106);
  c.font = LoadFont(c.display);
  // A single GC on the root serves all drawing, and its foreground is changed by every helper, so
  // each drawing step must set the colour it needs.
  c.gc = XCreateGC(c.display, RootWindow(c.display, c.screen), 0, nullptr);
  if (c.font) XSetFont(c.display, c.gc, c.font->fid);
  c.wmProtocols = XInternAtom(c.display, "WM_PROTOCOLS", False);
  c.wmDelete = XInternAtom(c.display, "WM_DELETE_WINDOW", False);
  c.netWmIcon = XInternAtom(c.display, "_NET_WM_ICON", False);
  c.netWmName = XInternAtom(c.display, "_NET_WM_NAME", False);
  c.utf8String = XInternAtom(c.display, "UTF8_STRING", False);
  c.netWmWindowType = XInternAtom(c.display, "_NET_WM_WINDOW_TYPE", False);
  c.typeDialog = XInternAtom(c.display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  c.typeMenu = XInternAtom(c.display, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", False);
  return true;
}

HWND FindWindow(::Window xid) {
  // The search is linear, and destroyed windows stay in the list, so callers check destroyed
  // themselves.
  for (auto& w : X().windows) {
    if (w->xid == xid) return w.get();
  }
  return nullptr;
}

::Window CreateXWindow(::Window parent, int x, int y, int width, int height,
                       unsigned long background, bool overrideRedirect) {
  Connection& c = X();
  XSetWindowAttributes attributes = {};
  attributes.background_pixel = background;
  attributes.border_pixel = c.black;
  // Only menu popups use override-redirect, and only they get a one-pixel border. The event mask
  // covers everything Translate and MenuEvent read.
  attributes.override_redirect = overrideRedirect ? True : False;
  attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | StructureNotifyMask;
  return XCreateWindow(c.display, parent, x, y, static_cast<unsigned>(width),
                       static_cast<unsigned>(height), overrideRedirect ? 1 : 0, CopyFromParent,
                       InputOutput, CopyFromParent,
                       CWBackPixel | CWBorderPixel | CWOverrideRedirect | CWEventMask, &attributes);
}

void SetTitle(::Window xid, const char* title) {
  Connection& c = X();
  XStoreName(c.display, xid, title);
  // Sets both the legacy WM_NAME and the UTF-8 _NET_WM_NAME. The title must not be null, since its
  // length is taken through std::string.
  XChangeProperty(c.display, xid, c.netWmName, c.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title),
                  static_cast<int>(std::string(title).size()));
}

bool RegisterWindowClass(const WindowClass& windowClass) {
  if (!windowClass.className || !windowClass.proc) return false;
  classes[windowClass.className] = windowClass;
  return true;
}

HWND CreateWindow(const char* className, const char* title, int x, int y, int width, int height,
                  HWND parent) {
  auto found = classes.find(className ? className : "");
  if (found == classes.end() || !OpenDisplay()) return nullptr;
  const WindowClass& wc = found->second;
  Connection& c = X();
  // CW_USEDEFAULT places the window at the origin with a size of 480 by 320.
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  if (width == CW_USEDEFAULT) width = 480;
  if (height == CW_USEDEFAULT) height = 320;

  auto window = std::make_unique<Window>();
  window->proc = wc.proc;
  window->menu = wc.menu;
  window->parent = parent;
  window->width = width;
  window->height = height;
  window->xid = CreateXWindow(RootWindow(c.display, c.screen), x, y, width, height, c.white, false);
  // On failure the Window object is discarded and nothing is added to the list.
  if (!window->xid) return nullptr;

  SetTitle(window->xid, title ? title : "");
  XClassHint hint = {};
  // res_name is the lowercased class name and res_class the name as given, so "HulmWin" becomes
  // "hulmwin".
  std::string resourceName = className;
  for (char& ch : resourceName) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  hint.res_name = resourceName.data();
  hint.res_class = const_cast<char*>(className);
  XSetClassHint(c.display, window->xid, &hint);
  // The window manager then sends WM_DELETE_WINDOW instead of killing the client, and Translate
  // turns that into WM_CLOSE.
  XSetWMProtocols(c.display, window->xid, &c.wmDelete, 1);
  SetIconProperty(window->xid, wc.icon, wc.smallIcon);
  XFlush(c.display);

  // The connection keeps ownership, so the returned HWND stays valid even after DestroyWindow.
  c.windows.push_back(std::move(window));
  return c.windows.back().get();
}

void ShowWindow(HWND window, int showCommand) {
  if (!window || window->destroyed) return;
  Connection& c = X();
  // Any command other than SW_HIDE maps and raises the window.
  window->visible = showCommand != SW_HIDE;
  if (window->visible) {
    XMapRaised(c.display, window->xid);
  } else {
    XUnmapWindow(c.display, window->xid);
  }
  XFlush(c.display);
}

void UpdateWindow(HWND window) {
  if (!window || window->destroyed || !window->visible) return;
  // Follows the same order as the Expose path: the menu bar first, then WM_PAINT.
  DrawMenuBar(window);
  Deliver(window, WM_PAINT, 0, 0);
}

bool DestroyWindow(HWND window) {
  if (!window || window->destroyed) return false;
  // The window is marked before WM_DESTROY is delivered, so a second DestroyWindow from the
  // procedure returns false, and Translate drops the later DestroyNotify.
  window->destroyed = true;
  // Releases any open popup and its pointer grab before the X window goes away.
  CloseMenu(window);
  XDestroyWindow(X().display, window->xid);
  XFlush(X().display);
  Deliver(window, WM_DESTROY, 0, 0);
  return true;
}

bool GetMessage(Msg* msg) {
  Connection& c = X();
  for (;;) {
    // Posted messages are served before X events. Taking WM_QUIT returns false, with the exit code
    // in wParam.
    if (!c.posted.empty()) {
      *msg = c.posted.front();
      c.posted.pop_front();
      return msg->message != WM_QUIT;
    }
    if (!c.display) {
      // Nothing can arrive without a connection: end as if told to quit.
      *msg = Msg{nullptr, WM_QUIT, 0, 0};
      return false;
    }
    XEvent event;
    XNextEvent(c.display, &event);
    bool menuEvent = false;
    // Each live window with a menu gets the first look at every event, and the first to claim it
    // stops the search. A claimed event with message 0 is consumed, and the loop waits again.
    for (auto& w : c.windows) {
      if (w->menu && !w->destroyed && MenuEvent(w.get(), event, msg)) {
        menuEvent = true;
        if (msg->message != 0) return true;
        break;
      }
    }
    // Events that translate to nothing are dropped, and the loop blocks on the next one.
    if (!menuEvent && Translate(event, msg)) return true;
  }
}

bool TranslateAccelerator(HWND window, const AcceleratorTable* table, const Msg& msg) {
  if (!window || !table) return false;
  if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
  const bool alt = msg.message == WM_SYSCHAR;
  for (int i = 0; i < table->count; ++i) {
    const Accelerator& a = table->entries[i];
    // The first entry whose Alt flag and key match wins, with the key compared as an unsigned
    // character code.
    if (a.alt == alt && static_cast<unsigned char>(a.key) == msg.wParam) {
      Deliver(window, WM_COMMAND, static_cast<WPARAM>(a.command), 0);
      return true;
    }
  }
  return false;
}

void TranslateMessage(const Msg&) {}

LRESULT DispatchMessage(const Msg& msg) {
  return Deliver(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

LRESULT SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
  return Deliver(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  // Queued rather than delivered, so GetMessage returns false only after the messages posted
  // before it.
  X().posted.push_back(Msg{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

LRESULT DefWindowProc(HWND window, unsigned message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

void BeginPaint(HWND window, PaintStruct* paint) {
  // Reports only the window size; there is no clip region.
  if (window && paint) *paint = PaintStruct{window->width, window->height};
}

void EndPaint(HWND window, const PaintStruct*) {
  // Flushes the drawing requests the procedure made while painting.
  if (window && !window->destroyed && X().display) XFlush(X().display);
}

unsigned long NativeWindowId(HWND window) { return window ? window->xid : 0; }

}  // namespace winlayer
