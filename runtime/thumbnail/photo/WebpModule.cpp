// MervaneWebp.so: WebP pictures with libwebp. The decoder scales while it decodes, row by row,
// so a 12-megapixel picture never exists at full size in memory. An animation gives its first
// frame; the EXIF orientation is honoured.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/thumbnail/ExifOrientation.h"
#include "runtime/thumbnail/photo/ModuleSupport.h"

// Holds the demuxer for the open file; Close runs on each Open and on destruction, so a picture
// holds at most one demuxer.
struct PhotoPicture {
  WebPDemuxer* demux = nullptr;
  int width = 0, height = 0;  // the canvas
  int orientation = 1;
  std::string error;

  ~PhotoPicture() { Close(); }
  void Close() {
    if (demux) WebPDemuxDelete(demux);
    demux = nullptr;
  }
};

namespace {

// The EXIF chunk holds the TIFF structure, with or without the "Exif\0\0" of JPEG's segment.
int OrientationOf(WebPDemuxer* demux) {
  WebPChunkIterator chunk;
  if (!(WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG) ||
      !WebPDemuxGetChunk(demux, "EXIF", 1, &chunk))
    return 1;
  // The chunk is copied before its iterator is released, and the copy is what gets the prefix.
  std::string segment(reinterpret_cast<const char*>(chunk.chunk.bytes), chunk.chunk.size);
  WebPDemuxReleaseChunkIterator(&chunk);
  // A chunk shorter than six bytes compares unequal and is prefixed too; compare at position 0
  // never throws.
  if (segment.compare(0, 6, std::string("Exif\0\0", 6)) != 0) segment.insert(0, "Exif\0\0", 6);
  return thumbnail::ExifOrientation(reinterpret_cast<const std::uint8_t*>(segment.data()),
                                    segment.size());
}

int Open(PhotoPicture* picture, const void* bytes, std::size_t size) {
  if (!picture || !bytes) return 0;
  return photo::Guarded(picture->error, [&] {
    picture->Close();
    const WebPData data = {static_cast<const std::uint8_t*>(bytes), size};
    // Starting from PARSE_ERROR, a demuxer that fails without setting the state is reported as a
    // damaged header.
    WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
    picture->demux = WebPDemuxPartial(&data, &state);
    // Only a fully parsed file is accepted; a partial one is refused as truncated.
    if (!picture->demux || state != WEBP_DEMUX_DONE) {
      photo::Fail(picture->error, state == WEBP_DEMUX_PARSE_ERROR
                                      ? "not a readable WebP file (damaged header)"
                                      : "WebP file ends too early (truncated)");
      return 0;
    }
    picture->width = static_cast<int>(WebPDemuxGetI(picture->demux, WEBP_FF_CANVAS_WIDTH));
    picture->height = static_cast<int>(WebPDemuxGetI(picture->demux, WEBP_FF_CANVAS_HEIGHT));
    if (picture->width <= 0 || picture->height <= 0) {
      photo::Fail(picture->error, "WebP file without a picture");
      return 0;
    }
    picture->orientation = OrientationOf(picture->demux);
    return 1;
  });
}

int Width(const PhotoPicture* picture) { return picture ? picture->width : 0; }
int Height(const PhotoPicture* picture) { return picture ? picture->height : 0; }
int Orientation(const PhotoPicture* picture) { return picture ? picture->orientation : 1; }
// Always 0, so the engine never treats a WebP picture as grey.
int Grey(const PhotoPicture*) { return 0; }  // WebP stores every picture in colour

// WebP scales to any size: the smallest of the picture's proportions that covers the minimum.
void DecodedSize(PhotoPicture* picture, int minWidth, int minHeight, int* width, int* height) {
  if (!picture || !width || !height) return;
  // The larger of the two ratios, so both sides cover their minimum: 4000x3000 with 300x200 gives
  // 0.075 and 300x225, where the 1e-9 stops 225.0000001 becoming 226; minima above the picture
  // give scale 1, and minima of zero clamp to 1x1.
  const double scale = std::min(1.0, std::max(double(minWidth) / picture->width,
                                              double(minHeight) / picture->height));
  *width = std::clamp(static_cast<int>(std::ceil(picture->width * scale - 1e-9)), 1, picture->width);
  *height = std::clamp(static_cast<int>(std::ceil(picture->height * scale - 1e-9)), 1, picture->height);
}

// Lays BGRA pixels with alpha over white, in place.
void OverWhite(std::uint8_t* pixels, std::size_t count) {
  // Rounded (c·α + 255·(255 − α) + 127) / 255: alpha 0 gives 255, alpha 128 over black gives 127;
  // every alpha ends as 255.
  for (std::uint8_t* p = pixels; p < pixels + count * 4; p += 4) {
    const unsigned alpha = p[3];
    p[3] = 255;
    if (alpha == 255) continue;
    for (int c = 0; c < 3; ++c)
      p[c] = static_cast<std::uint8_t>((p[c] * alpha + 255 * (255 - alpha) + 127) / 255);
  }
}

// The minima are unused: width and height are the size DecodedSize chose.
int Decode(PhotoPicture* picture, int, int, std::uint8_t* pixels, int width, int height) {
  if (!picture || !picture->demux || !pixels || width <= 0 || height <= 0) return 0;
  return photo::Guarded(picture->error, [&] {
    WebPIterator frame;
    if (!WebPDemuxGetFrame(picture->demux, 1, &frame)) {
      photo::Fail(picture->error, "WebP file without a frame");
      return 0;
    }
    // The first frame of an animation may cover only part of the canvas; the rest is white.
    const double sx = double(width) / picture->width, sy = double(height) / picture->height;
    // Offsets are truncated, sizes rounded and clamped inside the output: canvas 1000 wide scaled
    // to 300 with a frame at x 100 of width 500 gives x0 30 and fw 150.
    const int x0 = std::min(width - 1, static_cast<int>(frame.x_offset * sx));
    const int y0 = std::min(height - 1, static_cast<int>(frame.y_offset * sy));
    const int fw = std::clamp(static_cast<int>(std::lround(frame.width * sx)), 1, width - x0);
    const int fh = std::clamp(static_cast<int>(std::lround(frame.height * sy)), 1, height - y0);
    // A whole frame decodes straight into pixels; otherwise the output is filled white and the
    // frame decodes into part, copied in afterwards.
    const bool whole = x0 == 0 && y0 == 0 && fw == width && fh == height;
    std::vector<std::uint8_t> part;
    if (!whole) {
      // 255 in every byte is opaque white, which OverWhite leaves as it is.
      std::memset(pixels, 255, static_cast<std::size_t>(width) * height * 4);
      part.resize(static_cast<std::size_t>(fw) * fh * 4);
    }

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
      WebPDemuxReleaseIterator(&frame);
      photo::Fail(picture->error, "libwebp version mismatch");
      return 0;
    }
    // Scaling is asked for only when the placed size differs from the frame's own.
    config.options.use_scaling = fw != frame.width || fh != frame.height;
    config.options.scaled_width = fw;
    config.options.scaled_height = fh;
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = whole ? pixels : part.data();
    // Rows are packed, fw pixels each, in whichever buffer is used.
    config.output.u.RGBA.stride = fw * 4;
    config.output.u.RGBA.size = static_cast<std::size_t>(fw) * fh * 4;
    const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
    // The iterator is released before the status is checked, on success and failure alike.
    WebPDemuxReleaseIterator(&frame);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
      // Indexed by the status value in the enum's order from OK to NOT_ENOUGH_DATA; any other
      // status gets the generic reason.
      static const char* const kReasons[] = {"ok", "out of memory", "invalid parameter",
                                             "damaged WebP data", "unsupported WebP feature",
                                             "suspended", "user abort",
                                             "WebP data ends too early (truncated file)"};
      photo::Fail(picture->error, status >= 0 && status <= VP8_STATUS_NOT_ENOUGH_DATA
                                      ? kReasons[status] : "WebP decoding failed");
      return 0;
    }
    if (!whole) {
      // Each decoded row goes to its place at column x0 of output row y0 + y.
      for (int y = 0; y < fh; ++y)
        std::memcpy(pixels + (static_cast<std::size_t>(y0 + y) * width + x0) * 4,
                    part.data() + static_cast<std::size_t>(y) * fw * 4, static_cast<std::size_t>(fw) * 4);
    }
    // Runs over the whole output, the white fill included.
    OverWhite(pixels, static_cast<std::size_t>(width) * height);
    return 1;
  });
}

}  // namespace

// Exports the table over this file's Open, Width, Height, Orientation, Grey, DecodedSize and
// Decode.
HULM_EXPORT_PHOTO_MODULE()
