#include "runtime/thumbnail/MagickDecoder.h"

#include <Magick++.h>
#include <magick/policy.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/TextFile.h"

namespace thumbnail {

namespace {

// Only the coders of the picture formats the gallery knows may run, whatever a file's bytes
// claim to be: a text file named .png must not reach the SVG or MVG readers. Writing stays open
// for the same coders (tests draw their pictures with them); thumbnails are written by our own
// encoder.
constexpr const char* kCoderPolicy =
    "<policymap>"
    "<policy domain=\"delegate\" rights=\"none\" pattern=\"*\"/>"
    "<policy domain=\"coder\" rights=\"none\" pattern=\"*\"/>"
    "<policy domain=\"coder\" rights=\"read|write\" pattern=\"{BMP,BMP2,BMP3,DIB,GIF,GIF87,"
    "PNG,PNG8,PNG24,PNG32,PNG48,PNG64,PNG00,TIFF,TIF,TIFF64,PTIF,TGA,ICB,VDA,VST,PCX,DCX,PSD,"
    "PSB,PNM,PGM,PPM,PBM,PAM,PICT,PCT,WMF,WMZ,JPEG,JPG,JPE}\"/>"
    "</policymap>";

void InitializeOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    Magick::InitializeMagick(nullptr);
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    MagickCore::SetMagickSecurityPolicy(kCoderPolicy, exception);
    MagickCore::DestroyExceptionInfo(exception);
    // One picture at a time per process: the listing makes one page's thumbnails in a row,
    // and the machine's cores serve the other requests.
    Magick::ResourceLimits::thread(1);
  });
}

bool ReadWholeFile(const char* path, std::string& bytes) {
  platform::TextFile file;
  if (!file.Open(path, "rb")) return false;
  char buffer[64 * 1024];
  for (std::size_t count; (count = file.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, count);
  return true;
}

// The format named by the file's extension, for formats without a signature of their own (TGA,
// PICT, WMF); empty when there is no extension.
std::string FormatFromExtension(const char* path) {
  std::string name(path);
  const std::size_t dot = name.find_last_of('.');
  const std::size_t slash = name.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string format = name.substr(dot + 1);
  std::transform(format.begin(), format.end(), format.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return format;
}

bool SwapsSides(Magick::OrientationType orientation) {
  return orientation == Magick::LeftTopOrientation || orientation == Magick::RightTopOrientation ||
         orientation == Magick::RightBottomOrientation ||
         orientation == Magick::LeftBottomOrientation;
}

}  // namespace

MagickDecoder::MagickDecoder() = default;
MagickDecoder::~MagickDecoder() = default;

bool MagickDecoder::Read(const char* path, bool headerOnly, int hintWidth, int hintHeight) {
  image_.reset();
  error_.clear();
  std::string bytes;
  if (!path || !ReadWholeFile(path, bytes)) {
    error_ = "cannot open file";
    return false;
  }
  InitializeOnce();
  const Magick::Blob blob(bytes.data(), bytes.size());
  bytes = std::string();
  // First by the file's signature; formats that have none are named by the extension.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      auto image = std::make_unique<Magick::Image>();
      image->quiet(true);
      image->subRange(1);  // the first frame of an animation or the first page
      if (hintWidth > 0 && hintHeight > 0)
        image->defineValue("jpeg", "size",
                           std::to_string(hintWidth) + "x" + std::to_string(hintHeight));
      if (attempt == 1) {
        const std::string format = FormatFromExtension(path);
        if (format.empty()) return false;
        image->magick(format);
      }
      if (headerOnly) image->ping(blob);
      else image->read(blob);
      if (image->columns() == 0 || image->rows() == 0) {
        error_ = "empty picture";
        return false;
      }
      image_ = std::move(image);
      return true;
    } catch (const std::exception& e) {
      error_ = e.what();
    }
  }
  return false;
}

int MagickDecoder::Width() const {
  if (!image_) return 0;
  return static_cast<int>(SwapsSides(image_->orientation()) ? image_->rows() : image_->columns());
}

int MagickDecoder::Height() const {
  if (!image_) return 0;
  return static_cast<int>(SwapsSides(image_->orientation()) ? image_->columns() : image_->rows());
}

int MagickDecoder::BitsPerPixel() const {
  if (!image_) return 0;
  // Grey first: grey pictures are also kept as palettes.
  if (image_->colorSpace() == Magick::GRAYColorspace) return 8;
  if (image_->classType() == Magick::PseudoClass) return 8;
  return 32;
}

bool MagickDecoder::Decode(Bitmap& out) {
  if (!image_) return false;
  try {
    Magick::Image& image = *image_;
    const Magick::ColorspaceType space = image.colorSpace();
    if (space != Magick::sRGBColorspace && space != Magick::RGBColorspace &&
        space != Magick::UndefinedColorspace)
      image.colorSpace(Magick::sRGBColorspace);
    // TGA files are stored bottom row first and camera TIFFs may carry an EXIF turn.
    image.autoOrient();
    out.Create(static_cast<int>(image.columns()), static_cast<int>(image.rows()));
    // Without a matte channel the exported alpha is whatever the pixel cache held: ignore it.
    const bool transparent = image.matte();
    image.write(0, 0, image.columns(), image.rows(), "BGRA", Magick::CharPixel, out.Data());
    image_.reset();  // the decoded copy is all that is needed now
    for (int y = 0; y < out.Height(); ++y) {
      std::uint8_t* pixel = out.Row(y);
      for (int x = 0; x < out.Width(); ++x, pixel += 4) {
        const unsigned alpha = transparent ? pixel[3] : 255;
        pixel[3] = 255;
        if (alpha == 255) continue;
        for (int c = 0; c < 3; ++c)
          pixel[c] = static_cast<std::uint8_t>((pixel[c] * alpha + 255 * (255 - alpha) + 127) / 255);
      }
    }
    return true;
  } catch (const std::exception& e) {
    error_ = e.what();
    return false;
  }
}

}  // namespace thumbnail
