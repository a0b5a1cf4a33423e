/*
 * Writes test pictures in several formats. Each still picture starts from a JPEG source written
 * beside the target, which is either renamed for "jpg" or handed to an external tool (convert,
 * cwebp, heif-enc or avifenc) and then deleted. HEIC with an orientation goes through libheif
 * directly, and sequences are built from one plain-coloured frame per colour. Other helpers make a
 * progressive JPEG that declares a false size, truncate files and test whether a JPEG is grey. Any
 * tool or encoder failure throws, so a test stops instead of running on a missing file.
 */
#include "tests/thumbnail/PhotoFixtures.h"

#include <libheif/heif.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "platform/Path.h"
#include "runtime/thumbnail/JpegDecoder.h"
#include "runtime/thumbnail/JpegEncoder.h"
#include "tests/thumbnail/PictureFixtures.h"

namespace fixtures {

namespace {

// Tool output is discarded, so only the exit status counts; any nonzero status throws with the
// command in the message.
void Run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("failed: " + command);
}

// The file is created or truncated, then written in one block.
void WriteBytes(const std::string& hostPath, const std::vector<std::uint8_t>& data) {
  std::ofstream(hostPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

thumbnail::Bitmap GreyGradient(int width, int height) {
  thumbnail::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = bitmap.Row(y) + x * 4;
      // Each column gets x * 255 / width, so with width 4 the values are 0, 63, 127 and 191.
      p[0] = p[1] = p[2] = static_cast<std::uint8_t>(x * 255 / width);
      p[3] = 255;
    }
  }
  return bitmap;
}

thumbnail::Bitmap Plain(unsigned colour, int width, int height) {
  thumbnail::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = bitmap.Row(y) + x * 4;
      // colour is read as 0xRRGGBB into blue, green, red, alpha order, so 0xFF0000 puts 255 in
      // p[2].
      p[0] = colour & 255, p[1] = colour >> 8 & 255, p[2] = colour >> 16 & 255, p[3] = 255;
    }
  }
  return bitmap;
}

// The source every encoder starts from: a JPEG of our own (with the EXIF orientation when
// asked), or a grey one.
std::string WriteSource(const std::string& hostPath, int width, int height,
                        const PhotoOptions& options, bool withExif) {
  // The source sits next to the target with an extra ".source.jpg" suffix.
  const std::string source = hostPath + ".source.jpg";
  if (options.grey) {
    std::vector<std::uint8_t> data;
    if (!thumbnail::JpegEncoder().Encode(GreyGradient(width, height), data, true))
      throw std::runtime_error("encode");
    WriteBytes(source, data);
  } else if (withExif && options.orientation != 1) {
    WriteJpegWithOrientation(source, width, height, options.orientation);
  } else {
    WriteJpeg(source, width, height);
  }
  return source;
}

// heif-enc cannot write a rotation, so the HEIC with one is made through libheif itself: the
// pixels as stored, the orientation in the file's irot and imir properties.
void WriteHeifWithOrientation(const std::string& hostPath, int width, int height, int orientation) {
  const thumbnail::Bitmap picture = Quadrants(width, height);
  std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
  heif_image* image = nullptr;
  heif_encoder* encoder = nullptr;
  // The image has a single interleaved plane of three bytes per pixel.
  if (heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code ||
      heif_image_add_plane(image, heif_channel_interleaved, width, height, 8).code)
    throw std::runtime_error("heif image");
  int stride = 0;
  std::uint8_t* rows = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = picture.Row(y) + x * 4;
      // Rows are found through stride, which can be wider than width * 3. The Bitmap's blue,
      // green, red order is swapped into red, green, blue.
      std::uint8_t* q = rows + static_cast<std::size_t>(y) * stride + x * 3;
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
  }
  heif_encoding_options* options = heif_encoding_options_alloc();
  options->image_orientation = static_cast<heif_orientation>(orientation);
  // Each step runs only if the one before it returned code 0, so the first failure stops the
  // chain.
  const bool done =
      !heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder).code &&
      !heif_encoder_set_lossy_quality(encoder, 60).code &&
      !heif_context_encode_image(context.get(), image, encoder, options, nullptr).code &&
      !heif_context_write_to_file(context.get(), hostPath.c_str()).code;
  // These are released whether or not encoding succeeded; the encoder is released only if one was
  // obtained.
  heif_encoding_options_free(options);
  if (encoder) heif_encoder_release(encoder);
  heif_image_release(image);
  if (!done) throw std::runtime_error("heif encode");
}

}  // namespace

void WritePhoto(const std::string& hostPath, const std::string& format, int width, int height,
                const PhotoOptions& options) {
  if (format == "jpg") {
    // For jpg the source is already the finished picture, so it is simply renamed into place.
    std::filesystem::rename(WriteSource(hostPath, width, height, options, true), hostPath);
    return;
  }
  if (format == "heic" && options.orientation != 1) {
    WriteHeifWithOrientation(hostPath, width, height, options.orientation);
    return;
  }
  // Only webp keeps the EXIF orientation in the source, because cwebp copies it across with
  // -metadata exif; the other tools get a plain source.
  const std::string source = WriteSource(hostPath, width, height, options, format == "webp");
  // Single quotes keep a path with spaces as one shell word.
  const std::string in = "'" + source + "'", out = "'" + hostPath + "'";
  if (format == "png") {
    Run("convert " + in + (options.grey ? " -colorspace Gray " : " ") + "PNG:" + out);
  } else if (format == "webp") {
    Run("cwebp -quiet -m 0 -q 60 -metadata exif " + in + " -o " + out);
  } else if (format == "heic") {
    const std::string thumbnail =
        options.storedThumbnail ? " -t " + std::to_string(options.storedThumbnail) : "";
    Run("heif-enc -q 40 -p preset=ultrafast" + thumbnail + " -o " + out + " " + in);
  } else if (format == "avif") {
    // irot counts quarter turns anticlockwise: 3 shows the stored picture turned right (EXIF 6).
    const std::string turn = options.orientation == 6 ? " --irot 3" : options.orientation == 8 ? " --irot 1" : "";
    Run("avifenc -s 10 -j 2" + std::string(options.grey ? " -y 400" : "") + turn + " " + in + " " + out);
  } else {
    throw std::invalid_argument(format);
  }
  // This is reached only after the tool succeeded. "jpg" and oriented "heic" returned earlier and
  // leave no source behind.
  std::filesystem::remove(source);
}

void WriteSequence(const std::string& hostPath, const std::string& format,
                   const std::vector<unsigned>& colours, int width, int height) {
  std::string inputs;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Each frame is written as its own JPEG, hostPath.frameN.jpg, and its quoted path is added to
    // the tool's arguments.
    const std::string frame = hostPath + ".frame" + std::to_string(i) + ".jpg";
    std::vector<std::uint8_t> data;
    if (!thumbnail::JpegEncoder().Encode(Plain(colours[i], width, height), data))
      throw std::runtime_error("encode");
    WriteBytes(frame, data);
    inputs += " '" + frame + "'";
  }
  if (format == "webp") {
    // img2webp reads PNG, not JPEG.
    std::string pngs;
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const std::string frame = hostPath + ".frame" + std::to_string(i);
      Run("convert '" + frame + ".jpg' PNG:'" + frame + ".png'");
      // A -d 100 option comes before every frame after the first.
      pngs += (i ? " -d 100 '" : " '") + frame + ".png'";
    }
    Run("img2webp -loop 0 -lossy" + pngs + " -o '" + hostPath + "'");
  } else if (format == "heic") {
    Run("heif-enc -q 40 -p preset=ultrafast -o '" + hostPath + "'" + inputs);
  } else {
    throw std::invalid_argument(format);
  }
  // Both extensions are removed for every frame. std::filesystem::remove answers false for a file
  // that is not there, so a heic sequence, which has no PNGs, causes no error.
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::string frame = hostPath + ".frame" + std::to_string(i);
    std::filesystem::remove(frame + ".jpg");
    std::filesystem::remove(frame + ".png");
  }
}

void WriteProgressiveJpegDeclaring(const std::string& hostPath, int width, int height) {
  // A small progressive JPEG from ImageMagick, then its frame header (SOF2) made to declare
  // the size asked; the scans stay those of the small picture.
  Run("convert -size 16x16 xc:gray -interlace JPEG -quality 50 JPEG:'" + hostPath + "'");
  std::ifstream in(hostPath, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::size_t sof = bytes.find("\xFF\xC2");
  if (sof == std::string::npos || sof + 9 > bytes.size()) throw std::runtime_error("no SOF2");
  // After its marker, the frame header holds a two-byte length and a one-byte precision, then the
  // height and width big-endian. The guard above makes sure bytes up to offset 8 exist. A width of
  // 320 is stored as the bytes 1 and 64.
  bytes[sof + 5] = char(height >> 8), bytes[sof + 6] = char(height & 255);
  bytes[sof + 7] = char(width >> 8), bytes[sof + 8] = char(width & 255);
  std::ofstream(hostPath, std::ios::binary) << bytes;
}

void Truncate(const std::string& hostPath, double fraction) {
  // The new length is size * fraction cut to a whole byte, so a 1000-byte file at 0.5 keeps 500.
  std::filesystem::resize_file(
      hostPath, static_cast<std::uintmax_t>(std::filesystem::file_size(hostPath) * fraction));
}

bool JpegIsGrey(const std::string& hostPath) {
  thumbnail::JpegDecoder decoder;
  // The host path is turned into the internal form that ReadHeader takes. An unreadable header
  // answers false.
  return decoder.ReadHeader(platform::InternalPath(hostPath).c_str()) && decoder.IsGrey();
}

}  // namespace fixtures
