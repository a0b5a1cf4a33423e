// Drawing for the window layer: text with mnemonics, frames and icons.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

#include "winhost/WindowLayerX.h"

namespace winlayer {
namespace {

// Strips mnemonic markers: each "&" is dropped and the character after it is kept, so "&&" gives a
// literal "&" with no underline. The index in the plain text of the last marked character goes to
// *underline, or -1 when there is none. Example: "Save &As" gives "Save As" with underline 5. A
// trailing "&" is kept because p[1] is the terminator, and null text reads as empty.
std::string Plain(const char* text, bool mnemonic, int* underline) {
  std::string plain;
  *underline = -1;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (mnemonic && *p == '&' && p[1] != '\0') {
      ++p;
      // The index is taken before the letter is appended, so plain.size() is exactly the position
      // that letter will take.
      if (*p != '&') *underline = static_cast<int>(plain.size());
    }
    plain += *p;
  }
  return plain;
}

int Width(const std::string& text) {
  Connection& c = X();
  // Measures text that has already been stripped; without a loaded font it falls back to six
  // pixels per character.
  if (c.font) return XTextWidth(c.font, text.data(), static_cast<int>(text.size()));
  return 6 * static_cast<int>(text.size());
}

// Places a 0..255 channel value under the visual's mask.
unsigned long Channel(unsigned value, unsigned long mask) {
  // A zero mask means the visual has no such channel; the check also keeps the shift loop below
  // from running forever.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // Counts the run of set bits starting at the lowest one, giving the channel's width. Example:
  // mask 0xF800 gives shift 11 and bits 5.
  int bits = 0;
  while ((mask >> (shift + bits)) & 1) ++bits;
  // Rescales the 8-bit value to the channel's width: with 5 bits, 200 >> 3 = 25; with 10 bits, it
  // shifts left by 2.
  const unsigned long scaled = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

}  // namespace

int TextWidth(const char* text, bool mnemonic) {
  // Only the stripped text matters for the width, so the underline position is discarded.
  int underline = 0;
  return Width(Plain(text, mnemonic, &underline));
}

int LineHeight() {
  Connection& c = X();
  // The fallback height of 13 goes with Width's six-pixel fallback when no font could be loaded.
  return c.font ? c.font->ascent + c.font->descent : 13;
}

void DrawText(::Window target, int x, int baseline, const char* text, bool mnemonic,
              unsigned long colour) {
  Connection& c = X();
  int underline = -1;
  const std::string plain = Plain(text, mnemonic, &underline);
  XSetForeground(c.display, c.gc, colour);
  XDrawString(c.display, target, c.gc, x, baseline, plain.data(), static_cast<int>(plain.size()));
  if (underline >= 0) {
    // The underline runs from the width of the text before the marked letter to the width
    // including it, minus one, one pixel below the baseline. Example: with the fallback font and
    // underline 5, it spans x+30 to x+35.
    const int from = x + Width(plain.substr(0, static_cast<std::size_t>(underline)));
    const int to = x + Width(plain.substr(0, static_cast<std::size_t>(underline) + 1)) - 1;
    XDrawLine(c.display, target, c.gc, from, baseline + 1, to, baseline + 1);
  }
}

void DrawFrame(::Window target, int x, int y, int width, int height, bool sunken) {
  Connection& c = X();
  const int right = x + width - 1, bottom = y + height - 1;
  // A raised frame has light top and left edges and shadowed right and bottom edges; sunken swaps
  // the two colours.
  XSetForeground(c.display, c.gc, sunken ? c.shadow : c.light);
  XDrawLine(c.display, target, c.gc, x, y, right, y);
  XDrawLine(c.display, target, c.gc, x, y, x, bottom);
  XSetForeground(c.display, c.gc, sunken ? c.light : c.shadow);
  XDrawLine(c.display, target, c.gc, right, y, right, bottom);
  XDrawLine(c.display, target, c.gc, x, bottom, right, bottom);
}

void DrawIcon(::Window target, const IconGroup* icon, int x, int y, int size,
              unsigned long background) {
  if (!icon || icon->images.empty()) return;
  Connection& c = X();
  Visual* visual = DefaultVisual(c.display, c.screen);
  const int depth = DefaultDepth(c.display, c.screen);
  // Pixels are built from the visual's channel masks, so only TrueColor visuals of at least 15
  // bits get an icon; on any other visual nothing is drawn.
  if (visual->c_class != TrueColor || depth < 15) return;

  // Takes the image whose size is nearest the request, and a tie keeps the earlier image. No
  // scaling is done: the chosen image is drawn at its own size n.
  const IconImage* best = &icon->images.front();
  for (const IconImage& image : icon->images) {
    if (std::abs(image.size - size) < std::abs(best->size - size)) best = &image;
  }
  XColor back = {};
  back.pixel = background;
  // Turns the background pixel into 16-bit components that the blend below mixes with.
  XQueryColor(c.display, DefaultColormap(c.display, c.screen), &back);

  const int n = best->size;
  // Four bytes per pixel covers every depth from 15 to 32, since bytes_per_line 0 lets Xlib
  // compute the row length.
  auto* data = static_cast<char*>(std::calloc(static_cast<std::size_t>(n) * n, 4));
  if (!data) return;
  XImage* image = XCreateImage(c.display, visual, static_cast<unsigned>(depth), ZPixmap, 0, data,
                               static_cast<unsigned>(n), static_cast<unsigned>(n), 32, 0);
  // The image never took ownership of the buffer, so it must be freed here.
  if (!image) {
    std::free(data);
    return;
  }
  for (int row = 0; row < n; ++row) {
    for (int col = 0; col < n; ++col) {
      // Pixels are stored row by row as ARGB, with alpha in the top byte.
      const std::uint32_t p = best->pixels[static_cast<std::size_t>(row) * n + col];
      const unsigned a = p >> 24;
      auto blend = [&](unsigned front, unsigned back16) {
        // Alpha-blends the pixel over the background, with rounding; back16 >> 8 reduces X's
        // 16-bit component to 8 bits. Example: front 255 over black with a = 128 gives (32640 + 0
        // + 127) / 255 = 128.
        return (front * a + (back16 >> 8) * (255 - a) + 127) / 255;
      };
      const unsigned r = blend((p >> 16) & 0xFF, back.red);
      const unsigned g = blend((p >> 8) & 0xFF, back.green);
      const unsigned b = blend(p & 0xFF, back.blue);
      XPutPixel(image, col, row,
                Channel(r, visual->red_mask) | Channel(g, visual->green_mask) |
                    Channel(b, visual->blue_mask));
    }
  }
  XPutImage(c.display, target, c.gc, image, 0, 0, x, y, static_cast<unsigned>(n),
            static_cast<unsigned>(n));
  XDestroyImage(image);  // frees data too
}

void SetIconProperty(::Window xid, const IconGroup* large, const IconGroup* small) {
  std::vector<unsigned long> property;  // format 32 travels as longs
  // The large group goes first, then the small one. Each image is written as its size twice,
  // because images are square and the property expects width then height, followed by its pixels.
  for (const IconGroup* group : {large, small}) {
    if (!group) continue;
    for (const IconImage& image : group->images) {
      property.push_back(static_cast<unsigned long>(image.size));
      property.push_back(static_cast<unsigned long>(image.size));
      for (std::uint32_t p : image.pixels) property.push_back(p);
    }
  }
  // With no images, the existing property is left as it is rather than cleared.
  if (property.empty()) return;
  Connection& c = X();
  XChangeProperty(c.display, xid, c.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(property.data()),
                  static_cast<int>(property.size()));
}

}  // namespace winlayer
