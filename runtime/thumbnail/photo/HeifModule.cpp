// MervaneHeif.so: HEIC and HEIF pictures with libheif. The primary picture of the file is read;
// libheif applies the file's own rotation, mirroring and cropping. HEVC cannot decode at a
// reduced size, so a thumbnail stored in the file is used when it is large enough, as phones
// write one; otherwise the picture is decoded in its own YCbCr form (no full-size RGB copy) and
// shrunk while it is converted.
#include <libheif/heif.h>

#include <cmath>
#include <limits>
#include <new>
#include <string>

#include "runtime/thumbnail/photo/ModuleSupport.h"
#include "runtime/thumbnail/photo/ShrinkYCbCr.h"

struct PhotoPicture {
  heif_context* context = nullptr;
  heif_image_handle* primary = nullptr;
  heif_image_handle* chosen = nullptr;  // the primary picture or a thumbnail of it
  int width = 0, height = 0;            // as shown
  bool grey = false;
  std::string error;

  ~PhotoPicture() { Close(); }
  void Close() {
    if (chosen && chosen != primary) heif_image_handle_release(chosen);
    if (primary) heif_image_handle_release(primary);
    if (context) heif_context_free(context);
    context = nullptr;
    primary = chosen = nullptr;
  }
};

namespace {

bool Check(PhotoPicture* picture, const heif_error& result) {
  if (result.code == heif_error_Ok) return true;
  photo::Fail(picture->error, result.message && *result.message ? result.message : "libheif failure");
  return false;
}

int Open(PhotoPicture* picture, const void* bytes, std::size_t size) {
  if (!picture || !bytes) return 0;
  return photo::Guarded(picture->error, [&] {
    picture->Close();
    picture->context = heif_context_alloc();
    if (!picture->context) throw std::bad_alloc();
    // One picture at a time per process, as for every other format: the other core serves
    // the other requests.
    heif_context_set_max_decoding_threads(picture->context, 1);
    if (!Check(picture, heif_context_read_from_memory_without_copy(picture->context, bytes, size,
                                                                   nullptr)) ||
        !Check(picture, heif_context_get_primary_image_handle(picture->context, &picture->primary)))
      return 0;
    picture->chosen = picture->primary;
    picture->width = heif_image_handle_get_width(picture->primary);
    picture->height = heif_image_handle_get_height(picture->primary);
    if (picture->width <= 0 || picture->height <= 0) {
      photo::Fail(picture->error, "HEIF file without a picture size");
      return 0;
    }
    return 1;
  });
}

int Width(const PhotoPicture* picture) { return picture ? picture->width : 0; }
int Height(const PhotoPicture* picture) { return picture ? picture->height : 0; }
// libheif turns the picture itself.
int Orientation(const PhotoPicture*) { return 1; }
int Grey(const PhotoPicture* picture) { return picture && picture->grey ? 1 : 0; }

// The smallest stored thumbnail that covers the minimum, else the primary picture; then the
// whole factor the shrink can take from it.
void DecodedSize(PhotoPicture* picture, int minWidth, int minHeight, int* width, int* height) {
  if (!picture || !picture->primary || !width || !height) return;
  if (picture->chosen != picture->primary) heif_image_handle_release(picture->chosen);
  picture->chosen = picture->primary;
  const int count = heif_image_handle_get_number_of_thumbnails(picture->primary);
  if (count > 0 && count < 64) {
    heif_item_id ids[64];
    heif_image_handle_get_list_of_thumbnail_IDs(picture->primary, ids, count);
    long long best = std::numeric_limits<long long>::max();
    for (int i = 0; i < count; ++i) {
      heif_image_handle* thumb = nullptr;
      if (heif_image_handle_get_thumbnail(picture->primary, ids[i], &thumb).code != heif_error_Ok)
        continue;
      const int w = heif_image_handle_get_width(thumb), h = heif_image_handle_get_height(thumb);
      // A thumbnail of other proportions (cropped) would change the picture; one larger than
      // the picture is no thumbnail (and escaped the size check the picture passed).
      const bool sameShape = w > 0 && h > 0 &&
          std::abs(double(w) / h - double(picture->width) / picture->height) < 0.02;
      const bool smaller = w < picture->width && h < picture->height;
      if (sameShape && smaller && w >= minWidth && h >= minHeight && (long long)w * h < best) {
        best = (long long)w * h;
        if (picture->chosen != picture->primary) heif_image_handle_release(picture->chosen);
        picture->chosen = thumb;
      } else {
        heif_image_handle_release(thumb);
      }
    }
  }
  const int w = heif_image_handle_get_width(picture->chosen);
  const int h = heif_image_handle_get_height(picture->chosen);
  const int factor = photo::ShrinkFactor(w, h, minWidth, minHeight);
  *width = photo::ShrunkSide(w, factor);
  *height = photo::ShrunkSide(h, factor);
}

struct Image {
  heif_image* image = nullptr;
  ~Image() {
    if (image) heif_image_release(image);
  }
};

// The colour conversion the picture asks for; BT.601 full range when it says nothing, as
// libheif itself assumes.
void ColourOf(const heif_image* image, const heif_image_handle* handle, photo::Planes& planes) {
  heif_color_profile_nclx* nclx = nullptr;
  if (heif_image_get_nclx_color_profile(image, &nclx).code != heif_error_Ok || !nclx) {
    nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code != heif_error_Ok) nclx = nullptr;
  }
  if (nclx) {
    planes.matrix = nclx->matrix_coefficients;
    planes.fullRange = nclx->full_range_flag != 0;
    heif_nclx_color_profile_free(nclx);
  }
}

int Decode(PhotoPicture* picture, int minWidth, int minHeight, std::uint8_t* pixels, int width,
           int height) {
  if (!picture || !picture->chosen || !pixels) return 0;
  return photo::Guarded(picture->error, [&] {
    Image decoded;
    // 4:2:0 is what cameras store, so usually nothing is converted; a grey picture comes with
    // neutral chroma added.
    if (!Check(picture, heif_decode_image(picture->chosen, &decoded.image, heif_colorspace_YCbCr,
                                          heif_chroma_420, nullptr)))
      return 0;
    photo::Planes planes;
    planes.width = heif_image_get_primary_width(decoded.image);
    planes.height = heif_image_get_primary_height(decoded.image);
    planes.bitDepth = heif_image_get_bits_per_pixel_range(decoded.image, heif_channel_Y);
    int stride = 0;
    planes.luma = heif_image_get_plane_readonly(decoded.image, heif_channel_Y, &stride);
    planes.lumaStride = static_cast<std::size_t>(stride);
    planes.cb = heif_image_get_plane_readonly(decoded.image, heif_channel_Cb, &stride);
    planes.cr = heif_image_get_plane_readonly(decoded.image, heif_channel_Cr, &stride);
    planes.chromaStride = static_cast<std::size_t>(stride);
    if (heif_image_has_channel(decoded.image, heif_channel_Alpha)) {
      planes.alpha = heif_image_get_plane_readonly(decoded.image, heif_channel_Alpha, &stride);
      planes.alphaStride = static_cast<std::size_t>(stride);
    }
    ColourOf(decoded.image, picture->chosen, planes);
    if (planes.bitDepth < 8 || planes.bitDepth > 16) {
      photo::Fail(picture->error, "unsupported HEIF sample depth");
      return 0;
    }
    const int factor = photo::ShrinkFactor(planes.width, planes.height, minWidth, minHeight);
    bool neutral = false;
    if (!photo::ShrinkToBgra(planes, factor, pixels, width, height, &neutral)) {
      photo::Fail(picture->error, "HEIF picture size changed while decoding");
      return 0;
    }
    picture->grey = neutral;
    return 1;
  });
}

}  // namespace

HULM_EXPORT_PHOTO_MODULE()
