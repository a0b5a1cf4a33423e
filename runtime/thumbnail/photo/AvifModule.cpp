// MervaneAvif.so: AVIF pictures with libavif and its dav1d decoder, measured here at a fifth of
// the time and a third of the memory of libheif's AV1 path. The picture is decoded in its own
// YCbCr form and shrunk while it is converted; the file's rotation and mirroring become an
// orientation the engine applies to the small result. An animation gives its first frame.
#include <avif/avif.h>

#include <string>

#include "runtime/thumbnail/photo/ModuleSupport.h"
#include "runtime/thumbnail/photo/ShrinkYCbCr.h"

struct PhotoPicture {
  avifDecoder* decoder = nullptr;
  int width = 0, height = 0;  // as stored
  int orientation = 1;
  bool grey = false;
  std::string error;

  ~PhotoPicture() { Close(); }
  void Close() {
    if (decoder) avifDecoderDestroy(decoder);
    decoder = nullptr;
  }
};

namespace {

bool Check(PhotoPicture* picture, avifResult result) {
  if (result == AVIF_RESULT_OK) return true;
  std::string why = avifResultToString(result);
  if (picture->decoder && picture->decoder->diag.error[0])
    why += std::string(": ") + picture->decoder->diag.error;
  photo::Fail(picture->error, why.c_str());
  return false;
}

// irot turns anticlockwise in quarter turns and is applied before imir, which exchanges top and
// bottom (mode 0) or left and right (mode 1). The EXIF value that does the same:
int OrientationOf(const avifImage* image) {
  static const int kByTurnAndMirror[4][3] = {
      {1, 4, 2},  // no turn: none, top-bottom, left-right
      {8, 5, 7},  // a quarter turn anticlockwise
      {3, 2, 4},  // half a turn
      {6, 7, 5},  // three quarters anticlockwise, a quarter turn clockwise
  };
  const int turn = (image->transformFlags & AVIF_TRANSFORM_IROT) ? image->irot.angle & 3 : 0;
  const int mirror = (image->transformFlags & AVIF_TRANSFORM_IMIR) ? 1 + (image->imir.mode & 1) : 0;
  return kByTurnAndMirror[turn][mirror];
}

int Open(PhotoPicture* picture, const void* bytes, std::size_t size) {
  if (!picture || !bytes) return 0;
  return photo::Guarded(picture->error, [&] {
    picture->Close();
    picture->decoder = avifDecoderCreate();
    if (!picture->decoder) throw std::bad_alloc();
    avifDecoder& decoder = *picture->decoder;
    decoder.maxThreads = 1;  // one picture at a time per process, as for every other format
    decoder.ignoreExif = AVIF_TRUE;  // the file's own rotation rules, not a copied EXIF block
    decoder.ignoreXMP = AVIF_TRUE;
    // Files from some phones and tools break rules that do not matter for showing them.
    decoder.strictFlags = AVIF_STRICT_DISABLED;
    if (!Check(picture, avifDecoderSetIOMemory(&decoder, static_cast<const std::uint8_t*>(bytes),
                                               size)) ||
        !Check(picture, avifDecoderParse(&decoder)))
      return 0;
    picture->width = static_cast<int>(decoder.image->width);
    picture->height = static_cast<int>(decoder.image->height);
    picture->grey = decoder.image->yuvFormat == AVIF_PIXEL_FORMAT_YUV400;
    picture->orientation = OrientationOf(decoder.image);
    if (picture->width <= 0 || picture->height <= 0) {
      photo::Fail(picture->error, "AVIF file without a picture size");
      return 0;
    }
    return 1;
  });
}

int Width(const PhotoPicture* picture) { return picture ? picture->width : 0; }
int Height(const PhotoPicture* picture) { return picture ? picture->height : 0; }
int Orientation(const PhotoPicture* picture) { return picture ? picture->orientation : 1; }
int Grey(const PhotoPicture* picture) { return picture && picture->grey ? 1 : 0; }

void DecodedSize(PhotoPicture* picture, int minWidth, int minHeight, int* width, int* height) {
  if (!picture || !width || !height) return;
  const int factor = photo::ShrinkFactor(picture->width, picture->height, minWidth, minHeight);
  *width = photo::ShrunkSide(picture->width, factor);
  *height = photo::ShrunkSide(picture->height, factor);
}

int Decode(PhotoPicture* picture, int minWidth, int minHeight, std::uint8_t* pixels, int width,
           int height) {
  if (!picture || !picture->decoder || !pixels) return 0;
  return photo::Guarded(picture->error, [&] {
    if (!Check(picture, avifDecoderNextImage(picture->decoder))) return 0;
    const avifImage* image = picture->decoder->image;
    photo::Planes planes;
    planes.width = static_cast<int>(image->width);
    planes.height = static_cast<int>(image->height);
    planes.bitDepth = static_cast<int>(image->depth);
    planes.luma = image->yuvPlanes[AVIF_CHAN_Y];
    planes.lumaStride = image->yuvRowBytes[AVIF_CHAN_Y];
    if (image->yuvFormat != AVIF_PIXEL_FORMAT_YUV400) {
      planes.cb = image->yuvPlanes[AVIF_CHAN_U];
      planes.cr = image->yuvPlanes[AVIF_CHAN_V];
      planes.chromaStride = image->yuvRowBytes[AVIF_CHAN_U];
      planes.chromaShiftX = image->yuvFormat == AVIF_PIXEL_FORMAT_YUV444 ? 0 : 1;
      planes.chromaShiftY = image->yuvFormat == AVIF_PIXEL_FORMAT_YUV420 ? 1 : 0;
    }
    if (image->alphaPlane) {
      planes.alpha = image->alphaPlane;
      planes.alphaStride = image->alphaRowBytes;
    }
    planes.matrix = image->matrixCoefficients == AVIF_MATRIX_COEFFICIENTS_UNSPECIFIED
                        ? 6 : static_cast<int>(image->matrixCoefficients);
    planes.fullRange = image->yuvRange == AVIF_RANGE_FULL;
    if (planes.bitDepth < 8 || planes.bitDepth > 16) {
      photo::Fail(picture->error, "unsupported AVIF sample depth");
      return 0;
    }
    const int factor = photo::ShrinkFactor(planes.width, planes.height, minWidth, minHeight);
    if (!photo::ShrinkToBgra(planes, factor, pixels, width, height)) {
      photo::Fail(picture->error, "AVIF picture size changed while decoding");
      return 0;
    }
    return 1;
  });
}

}  // namespace

HULM_EXPORT_PHOTO_MODULE()
