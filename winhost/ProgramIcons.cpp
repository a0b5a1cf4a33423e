/*
 * Draws the program icons by code: each pixel averages a 4 by 4 grid of samples in unit
 * coordinates (u across, v down, 0 to 1), and each sample asks which shape covers it. Outside the
 * rounded tile is transparent; inside is the tile colour, then on the large icon a white disc and
 * an orange play sign over it, on the small icon a white play sign alone. MakeProgramIcon draws
 * each of the sizes 48, 32 and 16 this way.
 */
#include "winhost/ProgramIcons.h"

#include <algorithm>
#include <cmath>

namespace {

struct Colour {
  double r, g, b, a;
};

// A square inset by 0.04 whose corners are rounded with radius 0.2; dx and dy measure how far a
// point lies beyond the inner square 0.24..0.76, so u = v = 0.05 gives 0.19 each and 0.0722 >
// 0.04, outside.
bool InRoundedTile(double u, double v) {
  constexpr double kMargin = 0.04, kRadius = 0.2;
  const double lo = kMargin + kRadius, hi = 1.0 - kMargin - kRadius;
  const double dx = u < lo ? lo - u : (u > hi ? u - hi : 0.0);
  const double dy = v < lo ? lo - v : (v > hi ? v - hi : 0.0);
  if (u < kMargin || u > 1.0 - kMargin || v < kMargin || v > 1.0 - kMargin) return false;
  return dx * dx + dy * dy <= kRadius * kRadius;
}

// A play sign pointing right, centred a little right of the middle so that it looks centred.
bool InPlaySign(double u, double v, double scale) {
  // At scale 1 the sign spans u 0.28 to 0.78 and reaches 0.27 above and below the middle at its
  // left edge.
  const double left = 0.5 - 0.22 * scale, right = 0.5 + 0.28 * scale;
  const double half = 0.27 * scale;
  if (u < left || u > right) return false;
  // The reach shrinks linearly to 0 at the right edge, which forms the point.
  const double reach = half * (right - u) / (right - left);
  return std::fabs(v - 0.5) <= reach;
}

Colour Sample(double u, double v, bool small) {
  if (!InRoundedTile(u, v)) return {0, 0, 0, 0};
  // Tile: blue, lighter at the top on the large icon.
  const double shade = small ? 0.0 : v;
  // v = 0 (top) gives (0.17, 0.42, 0.69), v = 1 (bottom) gives (0.10, 0.21, 0.36).
  Colour c = {0.17 - 0.07 * shade, 0.42 - 0.21 * shade, 0.69 - 0.33 * shade, 1.0};
  if (small) {
    if (InPlaySign(u, v, 1.15)) c = {1.0, 1.0, 1.0, 1.0};
    return c;
  }
  const double dx = u - 0.5, dy = v - 0.5;
  if (dx * dx + dy * dy <= 0.33 * 0.33) c = {0.98, 0.98, 0.96, 1.0};
  // Tested after the disc, so the sign covers it.
  if (InPlaySign(u, v, 0.95)) c = {0.93, 0.54, 0.21, 1.0};
  return c;
}

IconImage Draw(int size, bool small) {
  constexpr int kSub = 4;  // samples per pixel side, for smooth edges
  IconImage image;
  image.size = size;
  image.pixels.resize(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          // Each sample sits at the centre of its sub-cell, e.g. sx = 0 at x + 0.125.
          const Colour c = Sample((x + (sx + 0.5) / kSub) / size, (y + (sy + 0.5) / kSub) / size,
                                  small);
          // Premultiplied sums, so transparent samples add nothing to the colour.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      std::uint32_t pixel = 0;
      if (a > 0) {
        auto channel = [&](double premultiplied) {
          // Dividing by the summed alpha undoes the premultiplication before rounding to 0..255.
          return static_cast<std::uint32_t>(std::clamp(premultiplied / a, 0.0, 1.0) * 255.0 + 0.5);
        };
        // Alpha is the covered share: 8 of 16 samples inside give 8/16*255+0.5, so 128.
        const auto alpha = static_cast<std::uint32_t>(a / (kSub * kSub) * 255.0 + 0.5);
        // Packed as 0xAARRGGBB; a fully transparent pixel stays 0.
        pixel = alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
      }
      image.pixels[static_cast<std::size_t>(y) * size + x] = pixel;
    }
  }
  return image;
}

}  // namespace

IconGroup MakeProgramIcon(bool small) {
  IconGroup group;
  // Largest first, as IconGroup expects.
  for (int size : {48, 32, 16}) group.images.push_back(Draw(size, small));
  return group;
}
