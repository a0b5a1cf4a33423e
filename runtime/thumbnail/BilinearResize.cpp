#include "runtime/thumbnail/BilinearResize.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace thumbnail {

namespace {

// The source pixels and weights that make up each output pixel along one direction.
struct Taps {
  std::vector<int> first;      // first source index per output index
  std::vector<int> count;      // number of source pixels per output index
  std::vector<int> offset;     // where its weights begin in `weights`
  std::vector<float> weights;  // normalised to a sum of 1
};

Taps ComputeTaps(int sourceSize, int targetSize) {
  Taps taps;
  const double scale = static_cast<double>(sourceSize) / targetSize;
  const double support = std::max(1.0, scale);  // the triangle's half width, in source pixels
  for (int i = 0; i < targetSize; ++i) {
    // Pixel j covers [j, j+1); the output pixel's centre, in the same coordinates.
    const double centre = (i + 0.5) * scale;
    const int low = std::max(0, static_cast<int>(std::floor(centre - support)));
    const int high = std::min(sourceSize - 1, static_cast<int>(std::ceil(centre + support)));
    std::vector<double> weights;
    int first = -1;
    double sum = 0;
    for (int j = low; j <= high; ++j) {
      const double weight = 1.0 - std::fabs(j + 0.5 - centre) / support;
      if (weight <= 0) {
        if (first >= 0) break;
        continue;
      }
      if (first < 0) first = j;
      weights.push_back(weight);
      sum += weight;
    }
    if (first < 0) {  // cannot happen for positive sizes; keep the nearest pixel all the same
      first = std::clamp(static_cast<int>(centre), 0, sourceSize - 1);
      weights.assign(1, 1.0);
      sum = 1.0;
    }
    taps.first.push_back(first);
    taps.count.push_back(static_cast<int>(weights.size()));
    taps.offset.push_back(static_cast<int>(taps.weights.size()));
    for (double weight : weights) taps.weights.push_back(static_cast<float>(weight / sum));
  }
  return taps;
}

std::uint8_t ToByte(float value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

Bitmap BilinearResize::Apply(const Bitmap& source) const {
  if (width_ <= 0 || height_ <= 0 || source.Empty()) throw std::invalid_argument("resize size");
  const Taps columns = ComputeTaps(source.Width(), width_);
  const Taps rows = ComputeTaps(source.Height(), height_);
  Bitmap target(width_, height_);
  // One output row at a time: first the source rows under it are blended into one row, then
  // that row is resampled across. Memory stays at one row of the source.
  std::vector<float> blended(static_cast<std::size_t>(source.Width()) * 4);
  for (int y = 0; y < height_; ++y) {
    std::fill(blended.begin(), blended.end(), 0.0f);
    for (int k = 0; k < rows.count[y]; ++k) {
      const float weight = rows.weights[rows.offset[y] + k];
      const std::uint8_t* in = source.Row(rows.first[y] + k);
      for (std::size_t i = 0; i < blended.size(); ++i) blended[i] += weight * in[i];
    }
    std::uint8_t* out = target.Row(y);
    for (int x = 0; x < width_; ++x) {
      float sum[4] = {0, 0, 0, 0};
      const float* in = blended.data() + static_cast<std::size_t>(columns.first[x]) * 4;
      const float* weight = columns.weights.data() + columns.offset[x];
      for (int k = 0; k < columns.count[x]; ++k, in += 4) {
        for (int c = 0; c < 4; ++c) sum[c] += weight[k] * in[c];
      }
      for (int c = 0; c < 4; ++c) out[x * 4 + c] = ToByte(sum[c]);
    }
  }
  return target;
}

}  // namespace thumbnail
