// MervaneMagick.so: every picture format but JPEG, read with ImageMagick's Magick++ (also the CMYK
// JPEGs that need its colour conversion). Loaded by the thumbnail engine when it first meets such
// a picture. No exception leaves this file.
#include <Magick++.h>
#include <magick/policy.h>

#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/thumbnail/MagickModule.h"

struct MagickPicture {
  std::unique_ptr<Magick::Image> image;
  std::string error;
};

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

bool SwapsSides(Magick::OrientationType orientation) {
  return orientation == Magick::LeftTopOrientation || orientation == Magick::RightTopOrientation ||
         orientation == Magick::RightBottomOrientation ||
         orientation == Magick::LeftBottomOrientation;
}

MagickPicture* Create() {
  try {
    return new MagickPicture;
  } catch (...) {
    return nullptr;
  }
}

void Destroy(MagickPicture* picture) { delete picture; }

void Fail(MagickPicture* picture, const char* why) {
  try {
    picture->error = why;
  } catch (...) {
  }
}

int Read(MagickPicture* picture, const void* bytes, std::size_t size, const char* format,
         int headerOnly, int hintWidth, int hintHeight) {
  if (!picture) return 0;
  picture->image.reset();
  picture->error.clear();
  try {
    InitializeOnce();
    const Magick::Blob blob(bytes, size);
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
          if (!format || !*format) return 0;
          image->magick(format);
        }
        if (headerOnly) image->ping(blob);
        else image->read(blob);
        if (image->columns() == 0 || image->rows() == 0) {
          Fail(picture, "empty picture");
          return 0;
        }
        picture->image = std::move(image);
        return 1;
      } catch (const std::exception& e) {
        Fail(picture, e.what());
      }
    }
  } catch (const std::exception& e) {
    Fail(picture, e.what());
  } catch (...) {
    Fail(picture, "picture library failure");
  }
  return 0;
}

int Width(const MagickPicture* picture) {
  if (!picture || !picture->image) return 0;
  const Magick::Image& image = *picture->image;
  return static_cast<int>(SwapsSides(image.orientation()) ? image.rows() : image.columns());
}

int Height(const MagickPicture* picture) {
  if (!picture || !picture->image) return 0;
  const Magick::Image& image = *picture->image;
  return static_cast<int>(SwapsSides(image.orientation()) ? image.columns() : image.rows());
}

int BitsPerPixel(const MagickPicture* picture) {
  if (!picture || !picture->image) return 0;
  const Magick::Image& image = *picture->image;
  // Known from the coder, without a scan of the pixels.
  return image.colorSpace() == Magick::GRAYColorspace ? 8 : 32;
}

int Decode(MagickPicture* picture, std::uint8_t* pixels, int width, int height) {
  if (!picture || !picture->image || !pixels) return 0;
  // The decoded copy is all that is needed afterwards.
  std::unique_ptr<Magick::Image> held = std::move(picture->image);
  try {
    Magick::Image& image = *held;
    const Magick::ColorspaceType space = image.colorSpace();
    if (space != Magick::sRGBColorspace && space != Magick::RGBColorspace &&
        space != Magick::UndefinedColorspace)
      image.colorSpace(Magick::sRGBColorspace);
    // TGA files are stored bottom row first and camera TIFFs may carry an EXIF turn.
    image.autoOrient();
    if (static_cast<int>(image.columns()) != width || static_cast<int>(image.rows()) != height) {
      Fail(picture, "picture size changed while decoding");
      return 0;
    }
    // Without a matte channel the exported alpha is whatever the pixel cache held: ignore it.
    const bool transparent = image.matte();
    image.write(0, 0, image.columns(), image.rows(), "BGRA", Magick::CharPixel, pixels);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::uint8_t* pixel = pixels; pixel < pixels + count * 4; pixel += 4) {
      const unsigned alpha = transparent ? pixel[3] : 255;
      pixel[3] = 255;
      if (alpha == 255) continue;
      for (int c = 0; c < 3; ++c)
        pixel[c] = static_cast<std::uint8_t>((pixel[c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    return 1;
  } catch (const std::exception& e) {
    Fail(picture, e.what());
  } catch (...) {
    Fail(picture, "picture library failure");
  }
  return 0;
}

const char* Error(const MagickPicture* picture) { return picture ? picture->error.c_str() : ""; }

constexpr MagickModuleApi kApi = {kMagickModuleVersion, Create, Destroy, Read, Width, Height,
                                  BitsPerPixel, Decode, Error};

}  // namespace

extern "C" __attribute__((visibility("default"))) const MagickModuleApi* MervaneMagickModule() {
  return &kApi;
}
