/*
 * Averages factor-by-factor blocks of luma, chroma and alpha first and converts colour only for
 * each kept pixel. For every output row, AddRows sums the block's samples per output column into
 * y, cb, cr and a. The column loop then divides by the sample counts, removes range offsets,
 * applies the matrix, lays alpha over white and writes BGRA bytes. Column bounds are computed
 * once, in luma and in chroma samples, so the chroma shifts matter only there. The caller must
 * pass the size that ShrunkSide gives for the same factor.
 */
#include "runtime/thumbnail/photo/ShrinkYCbCr.h"

#include <algorithm>
#include <vector>

namespace photo {

// Example: 4000x3000 with minimum 300x200 gives min(13, 15) = 13, and ShrunkSide gives 308x231,
// both enough; a minimum of zero or below counts as 1.
int ShrinkFactor(int width, int height, int minWidth, int minHeight) {
  if (width <= 0 || height <= 0) return 1;
  minWidth = std::max(minWidth, 1);
  minHeight = std::max(minHeight, 1);
  // The outer max makes a minimum larger than the picture give 1 rather than 0.
  int factor = std::max(1, std::min(width / minWidth, height / minHeight));
  // The quotient can overshoot by one where the shrunk side rounds up.
  while (factor > 1 && (ShrunkSide(width, factor) < minWidth || ShrunkSide(height, factor) < minHeight))
    --factor;
  return factor;
}

namespace {

// Sample x of a row, whatever its depth.
inline unsigned Sample(const std::uint8_t* row, int x, bool wide) {
  // Above 8 bits each sample is a 16-bit word in the machine's byte order, so x counts words, not
  // bytes.
  return wide ? reinterpret_cast<const std::uint16_t*>(row)[x] : row[x];
}

// Sums of one plane's samples over blocks of columns: for each output column i, the sum of the
// samples from column start[i] up to end[i] of the given rows.
void AddRows(const std::uint8_t* plane, std::size_t stride, int firstRow, int endRow,
             const std::vector<int>& start, const std::vector<int>& end, bool wide,
             std::vector<std::uint64_t>& sums) {
  // Cleared on every call, so one vector serves every output row; its size is the number of output
  // columns.
  std::fill(sums.begin(), sums.end(), 0);
  const std::size_t columns = sums.size();
  for (int y = firstRow; y < endRow; ++y) {
    const std::uint8_t* row = plane + static_cast<std::size_t>(y) * stride;
    for (std::size_t i = 0; i < columns; ++i) {
      std::uint64_t sum = 0;
      for (int x = start[i]; x < end[i]; ++x) sum += Sample(row, x, wide);
      sums[i] += sum;
    }
  }
}

struct Matrix {
  double kr, kb;
};

// Kr and Kb for the H.273 matrix code: 1 BT.709, 9 and 10 BT.2020, 4 FCC, 7 SMPTE 240M.
Matrix MatrixFor(int coefficients) {
  switch (coefficients) {
    case 1: return {0.2126, 0.0722};
    case 9: case 10: return {0.2627, 0.0593};
    case 4: return {0.30, 0.11};
    case 7: return {0.212, 0.087};
    default: return {0.299, 0.114};  // BT.601, also when unspecified
  }
}

// Maps 0..1 to 0..255 rounded to nearest; conversion results outside the range are clamped, so
// 1.02 gives 255 and -0.01 gives 0.
inline std::uint8_t ToByte(double value) {
  return static_cast<std::uint8_t>(std::clamp(value * 255.0 + 0.5, 0.0, 255.0));
}

}  // namespace

bool ShrinkToBgra(const Planes& p, int factor, std::uint8_t* out, int outWidth, int outHeight,
                  bool* neutral) {
  if (!p.luma || !out || factor < 1 || p.width <= 0 || p.height <= 0 ||
      outWidth != ShrunkSide(p.width, factor) || outHeight != ShrunkSide(p.height, factor))
    return false;
  const bool wide = p.bitDepth > 8;
  const bool colour = p.cb && p.cr;
  const double maximum = double((1u << p.bitDepth) - 1);
  // At 10 bits maximum is 1023 and scale 4, so the 8-bit offsets 16, 128, 219 and 224 below become
  // 64, 512, 876 and 896.
  const double scale = double(1u << (p.bitDepth - 8));
  const Matrix m = MatrixFor(p.matrix);

  // Column blocks in luma samples, and the chroma samples that cover each.
  std::vector<int> lumaStart(outWidth), lumaEnd(outWidth), chromaStart(outWidth), chromaEnd(outWidth);
  // Chroma sides round up: a 4001-wide 4:2:0 picture has 2001 chroma columns.
  const int chromaWidth = (p.width + (1 << p.chromaShiftX) - 1) >> p.chromaShiftX;
  const int chromaHeight = (p.height + (1 << p.chromaShiftY) - 1) >> p.chromaShiftY;
  for (int i = 0; i < outWidth; ++i) {
    lumaStart[i] = i * factor;
    lumaEnd[i] = std::min(lumaStart[i] + factor, p.width);
    chromaStart[i] = std::min(lumaStart[i] >> p.chromaShiftX, chromaWidth - 1);
    // Luma columns 13..26 at shift 1 become chroma columns 6..13; the clamp keeps at least one
    // chroma column even past the right edge.
    chromaEnd[i] = std::clamp(((lumaEnd[i] - 1) >> p.chromaShiftX) + 1, chromaStart[i] + 1, chromaWidth);
  }
  const std::uint64_t middle = std::uint64_t(128) << (p.bitDepth - 8);
  bool allNeutral = true;
  std::vector<std::uint64_t> y(outWidth), cb(outWidth), cr(outWidth), a(outWidth);

  for (int oy = 0; oy < outHeight; ++oy) {
    // The last block row may be shorter: height 3000 with factor 13 ends with rows 2990..3000, ten
    // rows.
    const int top = oy * factor, bottom = std::min(top + factor, p.height);
    AddRows(p.luma, p.lumaStride, top, bottom, lumaStart, lumaEnd, wide, y);
    int chromaTop = 0, chromaBottom = 0;
    if (colour) {
      chromaTop = std::min(top >> p.chromaShiftY, chromaHeight - 1);
      chromaBottom = std::clamp(((bottom - 1) >> p.chromaShiftY) + 1, chromaTop + 1, chromaHeight);
      AddRows(p.cb, p.chromaStride, chromaTop, chromaBottom, chromaStart, chromaEnd, wide, cb);
      AddRows(p.cr, p.chromaStride, chromaTop, chromaBottom, chromaStart, chromaEnd, wide, cr);
    }
    if (p.alpha) AddRows(p.alpha, p.alphaStride, top, bottom, lumaStart, lumaEnd, wide, a);

    std::uint8_t* pixel = out + static_cast<std::size_t>(oy) * outWidth * 4;
    for (int ox = 0; ox < outWidth; ++ox, pixel += 4) {
      // Counted from the block's real extent, so shorter edge blocks still average correctly.
      const double lumaCount = double(lumaEnd[ox] - lumaStart[ox]) * (bottom - top);
      double luma = double(y[ox]) / lumaCount;
      double blue, green, red;
      if (colour) {
        const double chromaCount =
            double(chromaEnd[ox] - chromaStart[ox]) * (chromaBottom - chromaTop);
        const std::uint64_t samples = std::uint64_t(chromaEnd[ox] - chromaStart[ox]) * (chromaBottom - chromaTop);
        allNeutral = allNeutral && cb[ox] == middle * samples && cr[ox] == middle * samples;
        double u = double(cb[ox]) / chromaCount, v = double(cr[ox]) / chromaCount;
        // Code 0 is identity: luma holds green, cb blue and cr red, only scaled to 0..1 with no
        // offset.
        if (p.matrix == 0) {  // stored as green, blue, red
          green = luma / maximum, blue = u / maximum, red = v / maximum;
        } else {
          if (p.fullRange) {
            luma /= maximum;
            u = (u - 128 * scale) / maximum;
            v = (v - 128 * scale) / maximum;
          } else {
            luma = (luma - 16 * scale) / (219 * scale);
            u = (u - 128 * scale) / (224 * scale);
            v = (v - 128 * scale) / (224 * scale);
          }
          red = luma + 2 * (1 - m.kr) * v;
          blue = luma + 2 * (1 - m.kb) * u;
          // Green follows from luma = Kr·R + Kg·G + Kb·B with Kg = 1 − Kr − Kb.
          green = (luma - m.kr * red - m.kb * blue) / (1 - m.kr - m.kb);
        }
      } else {
        luma = p.fullRange ? luma / maximum : (luma - 16 * scale) / (219 * scale);
        red = green = blue = luma;
      }
      if (p.alpha) {
        const double opacity = double(a[ox]) / lumaCount / maximum;
        // Mixing with white by opacity: half-transparent black becomes 0.5, byte 128.
        red = red * opacity + (1 - opacity);
        green = green * opacity + (1 - opacity);
        blue = blue * opacity + (1 - opacity);
      }
      pixel[0] = ToByte(blue);
      pixel[1] = ToByte(green);
      pixel[2] = ToByte(red);
      pixel[3] = 255;
    }
  }
  // A picture without chroma planes always counts as neutral.
  if (neutral) *neutral = !colour || allNeutral;
  return true;
}

}  // namespace photo
