// Modal dialogs built from a template: static texts, an icon and a default push button.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstring>

#include "winhost/WindowLayerX.h"

namespace winlayer {
namespace {

// Dialog units: a quarter of the font's average character width across, an eighth of its height
// down.
struct Units {
  // Fallbacks used until DialogUnits measures the font.
  int baseX = 6;
  int baseY = 13;
  // With baseX 6, 230 units across give 345 pixels; with baseY 13, 75 units down give 121.
  int X(int units) const { return units * baseX / 4; }
  int Y(int units) const { return units * baseY / 8; }
};

Units DialogUnits() {
  static const char kSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  Units units;
  // The rounded average width of one character: a 312-pixel sample gives (12 + 1) / 2 = 6; a zero
  // width falls back to 6.
  units.baseX = (TextWidth(kSample, false) / 26 + 1) / 2;
  if (units.baseX <= 0) units.baseX = 6;
  units.baseY = LineHeight();
  return units;
}

struct Box {
  int x, y, width, height;
  // Half-open: the right and bottom edges lie outside.
  bool Contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

Box ControlBox(const DialogControl& control, const Units& units) {
  return {units.X(control.x), units.Y(control.y), units.X(control.width), units.Y(control.height)};
}

// Only the first default button in the template counts.
const DialogControl* DefaultButton(const DialogTemplate& dialog) {
  for (int i = 0; i < dialog.count; ++i) {
    if (dialog.controls[i].kind == ControlKind::DefaultButton) return &dialog.controls[i];
  }
  return nullptr;
}

void DrawButton(::Window target, const DialogControl& control, const Box& box, bool pressed) {
  Connection& c = X();
  // The default button carries an extra dark frame.
  XSetForeground(c.display, c.gc, c.black);
  // Width - 1 and height - 1 because XDrawRectangle draws one pixel more than its size in each
  // direction.
  XDrawRectangle(c.display, target, c.gc, box.x, box.y, static_cast<unsigned>(box.width - 1),
                 static_cast<unsigned>(box.height - 1));
  DrawFrame(target, box.x + 1, box.y + 1, box.width - 2, box.height - 2, pressed);
  const int textWidth = TextWidth(control.text, true);
  // 10 stands in for the ascent when no font is loaded.
  const int ascent = c.font ? c.font->ascent : 10;
  // A pressed button moves its text one pixel right and down.
  const int shift = pressed ? 1 : 0;
  DrawText(target, box.x + (box.width - textWidth) / 2 + shift,
           box.y + (box.height - LineHeight()) / 2 + ascent + shift, control.text, true, c.black);
}

// Redraws every control each time; the icon is always drawn 32 pixels wide, whatever its box.
void DrawDialog(HWND dialog) {
  Connection& c = X();
  const Units units = DialogUnits();
  const int ascent = c.font ? c.font->ascent : 10;
  for (int i = 0; i < dialog->dialog->count; ++i) {
    const DialogControl& control = dialog->dialog->controls[i];
    const Box box = ControlBox(control, units);
    switch (control.kind) {
      case ControlKind::Icon:
        DrawIcon(dialog->xid, LoadIcon(nullptr, control.id), box.x, box.y, 32, c.face);
        break;
      case ControlKind::Text:
        DrawText(dialog->xid, box.x, box.y + ascent, control.text, true, c.black);
        break;
      case ControlKind::DefaultButton:
        DrawButton(dialog->xid, control, box, dialog->buttonDown);
        break;
    }
  }
  XFlush(c.display);
}

void Command(HWND dialog, int id) {
  // Goes to the dialog's procedure, which decides whether the dialog ends.
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// Events of the dialog itself.
void DialogEvent(HWND dialog, const XEvent& event) {
  const Units units = DialogUnits();
  const DialogControl* button = DefaultButton(*dialog->dialog);
  switch (event.type) {
    case Expose:
      // Only the last event of an expose series repaints, so one series draws once.
      if (event.xexpose.count == 0) DrawDialog(dialog);
      break;
    case ButtonPress:
      // Only a press inside the button arms it.
      if (button && ControlBox(*button, units).Contains(event.xbutton.x, event.xbutton.y)) {
        dialog->buttonDown = true;
        DrawDialog(dialog);
      }
      break;
    case ButtonRelease:
      if (dialog->buttonDown) {
        dialog->buttonDown = false;
        DrawDialog(dialog);
        // A release outside the button only disarms it; the command runs only when the pointer is
        // still inside.
        if (button && ControlBox(*button, units).Contains(event.xbutton.x, event.xbutton.y)) {
          Command(dialog, button->id);
        }
      }
      break;
    case KeyPress: {
      // Index 0 takes the unshifted key symbol.
      const KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0);
      // Escape cancels even without a default button.
      if (key == XK_Escape) Command(dialog, IDCANCEL);
      if ((key == XK_Return || key == XK_KP_Enter || key == XK_space) && button) {
        Command(dialog, button->id);
      }
      break;
    }
    case ClientMessage:
      // The window manager's close, registered in DialogBox, cancels.
      if (static_cast<Atom>(event.xclient.data.l[0]) == X().wmDelete) Command(dialog, IDCANCEL);
      break;
    default:
      break;
  }
}

// Events of other windows while the dialog runs: they repaint, but take no input.
void OtherEvent(HWND dialog, const XEvent& event) {
  HWND other = FindWindow(event.xany.window);
  if (!other || other->destroyed) return;
  if (event.type == Expose && event.xexpose.count == 0) UpdateWindow(other);
  // Keeps the size current, so later centring over this window uses it.
  if (event.type == ConfigureNotify) {
    other->width = event.xconfigure.width;
    other->height = event.xconfigure.height;
  }
  if (event.type == DestroyNotify) {
    // The owner went away from outside: its procedure hears of it once the dialog is down.
    other->destroyed = true;
    X().posted.push_back(Msg{other, WM_DESTROY, 0, 0});
    // An owner that vanished ends the dialog as cancelled.
    if (other == dialog->parent) EndDialog(dialog, IDCANCEL);
  }
}

}  // namespace

// Runs its own event loop and blocks until EndDialog; answers the result given to EndDialog, or -1
// for a missing template or procedure, no display or a failed window.
LRESULT DialogBox(const DialogTemplate* dialogTemplate, HWND parent, DlgProc procedure) {
  if (!dialogTemplate || !procedure || !OpenDisplay()) return -1;
  Connection& c = X();
  const Units units = DialogUnits();
  const int width = units.X(dialogTemplate->width), height = units.Y(dialogTemplate->height);

  // Centred over a visible owner, else on the screen.
  int x = (DisplayWidth(c.display, c.screen) - width) / 2;
  int y = (DisplayHeight(c.display, c.screen) - height) / 2;
  if (parent && parent->visible && !parent->destroyed) {
    int px = 0, py = 0;
    ::Window child = 0;
    // The owner's origin in root coordinates, for centring over it.
    XTranslateCoordinates(c.display, parent->xid, RootWindow(c.display, c.screen), 0, 0, &px, &py,
                          &child);
    x = px + (parent->width - width) / 2;
    y = py + (parent->height - height) / 2;
  }

  // On a failed window the pointer frees the object on return; otherwise it moves into c.windows
  // and outlives the call.
  auto owned = std::make_unique<Window>();
  HWND dialog = owned.get();
  dialog->parent = parent;
  dialog->dialogProc = procedure;
  dialog->dialog = dialogTemplate;
  dialog->width = width;
  dialog->height = height;
  dialog->xid = CreateXWindow(RootWindow(c.display, c.screen), x, y, width, height, c.face, false);
  if (!dialog->xid) return -1;
  // A thin frame of its own, so that the box stands out even where no window manager frames it.
  XSetWindowBorderWidth(c.display, dialog->xid, 1);
  c.windows.push_back(std::move(owned));

  SetTitle(dialog->xid, dialogTemplate->title);
  // The close box then arrives as a ClientMessage that DialogEvent cancels on.
  XSetWMProtocols(c.display, dialog->xid, &c.wmDelete, 1);
  if (parent) XSetTransientForHint(c.display, dialog->xid, parent->xid);
  XChangeProperty(c.display, dialog->xid, c.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&c.typeDialog), 1);
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    // Equal minimum and maximum size keep the window manager from resizing the box.
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->x = x;
    hints->y = y;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(c.display, dialog->xid, hints);
    XFree(hints);
  }

  // Runs before the box is mapped; its answer is ignored.
  procedure(dialog, WM_INITDIALOG, 0, 0);
  dialog->visible = true;
  XMapRaised(c.display, dialog->xid);
  XFlush(c.display);

  // XNextEvent blocks; events of other windows repaint but never reach their procedures as input.
  while (!dialog->ended) {
    XEvent event;
    XNextEvent(c.display, &event);
    if (event.xany.window == dialog->xid) {
      DialogEvent(dialog, event);
    } else {
      OtherEvent(dialog, event);
    }
  }
  // The window object stays in c.windows, marked destroyed.
  dialog->destroyed = true;
  XDestroyWindow(c.display, dialog->xid);
  XFlush(c.display);
  return dialog->result;
}

bool EndDialog(HWND dialog, LRESULT result) {
  // Only windows made by DialogBox carry a template, so any other window answers false.
  if (!dialog || !dialog->dialog) return false;
  dialog->result = result;
  // Only sets the flag; DialogBox's loop ends after the current event.
  dialog->ended = true;
  return true;
}

}  // namespace winlayer
