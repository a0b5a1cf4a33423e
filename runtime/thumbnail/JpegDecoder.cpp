#include "runtime/thumbnail/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include "platform/TextFile.h"
#include "runtime/thumbnail/ExifOrientation.h"
#include "runtime/thumbnail/PixelLimit.h"

namespace thumbnail {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// setjmp of the call in progress. Warnings are dropped: a CGI program's standard error goes to
// the page.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void ErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
void OutputMessage(j_common_ptr) {}

// Reads the compressed data in pieces through the platform's file, so that a large photograph is
// never held whole in memory.
struct FileSource {
  jpeg_source_mgr pub;
  platform::TextFile* file;
  bool started;
  JOCTET buffer[64 * 1024];
};

void InitSource(j_decompress_ptr info) {
  reinterpret_cast<FileSource*>(info->src)->started = false;
}

boolean FillInputBuffer(j_decompress_ptr info) {
  auto* source = reinterpret_cast<FileSource*>(info->src);
  std::size_t count = source->file->Read(source->buffer, sizeof source->buffer);
  if (count == 0) {
    if (!source->started) ERREXIT(info, JERR_INPUT_EMPTY);
    // A truncated file: end it here and let the decoder show what arrived, as browsers do.
    WARNMS(info, JWRN_JPEG_EOF);
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    count = 2;
  }
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = count;
  source->started = true;
  return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
  auto* source = reinterpret_cast<FileSource*>(info->src);
  while (count > 0 && count > static_cast<long>(source->pub.bytes_in_buffer)) {
    count -= static_cast<long>(source->pub.bytes_in_buffer);
    FillInputBuffer(info);
  }
  if (count > 0) {
    source->pub.next_input_byte += count;
    source->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

void TermSource(j_decompress_ptr) {}

constexpr std::int64_t kMaxDecodedPixels = std::int64_t(64) << 20;

}  // namespace

struct JpegDecoder::State {
  jpeg_decompress_struct info{};
  ErrorManager error{};
  FileSource source{};
  platform::TextFile file;
  bool created = false;

  ~State() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

JpegDecoder::JpegDecoder() = default;
JpegDecoder::~JpegDecoder() = default;

// The calls into libjpeg live in these two functions, each behind its own setjmp; nothing in
// them needs a destructor, so the jump back from error_exit skips no clean-up.
static bool ReadHeaderGuarded(jpeg_decompress_struct* info, ErrorManager* error) {
  if (setjmp(error->jump)) return false;
  jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
  return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK;
}

static bool DecodeGuarded(jpeg_decompress_struct* info, ErrorManager* error, int denominator,
                          Bitmap* out) {
  if (setjmp(error->jump)) return false;
  // Progressive pictures hold coefficients for the declared size whatever the output scale.
  if (std::int64_t(info->image_width) * info->image_height > kMaxPicturePixels) return false;
  info->scale_num = 1;
  info->scale_denom = static_cast<unsigned>(denominator);
  info->out_color_space = JCS_EXT_BGRA;
  jpeg_calc_output_dimensions(info);
  if (std::int64_t(info->output_width) * info->output_height > kMaxDecodedPixels) return false;
  out->Create(static_cast<int>(info->output_width), static_cast<int>(info->output_height));
  jpeg_start_decompress(info);
  if (info->output_components != 4) return false;
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = out->Row(static_cast<int>(info->output_scanline));
    jpeg_read_scanlines(info, &row, 1);
  }
  // What follows the last scan does not matter for the picture.
  jpeg_abort_decompress(info);
  return true;
}

bool JpegDecoder::ReadHeader(const char* path) {
  state_ = std::make_unique<State>();
  State& s = *state_;
  if (!path || !s.file.Open(path, "rb")) return false;
  s.info.err = jpeg_std_error(&s.error.pub);
  s.error.pub.error_exit = ErrorExit;
  s.error.pub.output_message = OutputMessage;
  jpeg_create_decompress(&s.info);
  s.created = true;
  s.source.pub.init_source = InitSource;
  s.source.pub.fill_input_buffer = FillInputBuffer;
  s.source.pub.skip_input_data = SkipInputData;
  s.source.pub.resync_to_restart = jpeg_resync_to_restart;
  s.source.pub.term_source = TermSource;
  s.source.file = &s.file;
  s.info.src = &s.source.pub;
  if (!ReadHeaderGuarded(&s.info, &s.error)) return false;
  width_ = static_cast<int>(s.info.image_width);
  height_ = static_cast<int>(s.info.image_height);
  grey_ = s.info.num_components == 1;
  cmyk_ = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
  orientation_ = 1;
  for (jpeg_saved_marker_ptr marker = s.info.marker_list; marker; marker = marker->next) {
    if (marker->marker == JPEG_APP0 + 1) {
      const int found = ExifOrientation(marker->data, marker->data_length);
      if (found != 1) {
        orientation_ = found;
        break;
      }
    }
  }
  return width_ > 0 && height_ > 0;
}

int JpegDecoder::PickScale(int shownWidth, int shownHeight, int minWidth, int minHeight) {
  for (int denominator : {8, 4, 2}) {
    // libjpeg rounds scaled sides up.
    const int w = (shownWidth + denominator - 1) / denominator;
    const int h = (shownHeight + denominator - 1) / denominator;
    if (w >= minWidth && h >= minHeight) return denominator;
  }
  return 1;
}

bool JpegDecoder::Decode(int minWidth, int minHeight, Bitmap& out) {
  if (!state_ || !state_->created || width_ <= 0) return false;
  const int denominator = PickScale(Width(), Height(), minWidth, minHeight);
  if (!DecodeGuarded(&state_->info, &state_->error, denominator, &out)) return false;
  out.Orient(orientation_);
  return true;
}

}  // namespace thumbnail
