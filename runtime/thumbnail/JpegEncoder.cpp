/*
 * Compresses a Bitmap into memory with libjpeg and can write the result to a file. Encode sets up
 * the compressor and the error handler. EncodeGuarded makes every libjpeg call behind one setjmp,
 * so a fatal libjpeg error returns false instead of ending the process. Encode then destroys the
 * compressor and frees libjpeg's output buffer on both paths. Write encodes first, so a failed
 * encode never opens or replaces the file.
 */
#include "runtime/thumbnail/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include "platform/TextFile.h"

namespace thumbnail {

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Must not return: it jumps back to the setjmp in EncodeGuarded.
void ErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
// Drops libjpeg's warnings and messages instead of printing them.
void OutputMessage(j_common_ptr) {}

// All libjpeg calls behind one setjmp; nothing here needs a destructor.
// greyRow, when given, has room for one row of grey samples.
bool EncodeGuarded(jpeg_compress_struct* info, ErrorManager* error, const Bitmap* bitmap,
                   JSAMPLE* greyRow, unsigned char** buffer, unsigned long* size) {
  if (setjmp(error->jump)) return false;
  // With buffer starting as nullptr, libjpeg allocates the output memory itself, grows it as
  // needed and reports the final length in size.
  jpeg_mem_dest(info, buffer, size);
  info->image_width = static_cast<JDIMENSION>(bitmap->Width());
  info->image_height = static_cast<JDIMENSION>(bitmap->Height());
  info->input_components = greyRow ? 1 : 4;
  // BGRX reads four bytes per pixel and ignores the fourth (alpha), so the bitmap rows are passed
  // unchanged.
  info->in_color_space = greyRow ? JCS_GRAYSCALE : JCS_EXT_BGRX;
  jpeg_set_defaults(info);
  jpeg_start_compress(info, TRUE);
  while (info->next_scanline < info->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(bitmap->Row(static_cast<int>(info->next_scanline)));
    if (greyRow) {
      // Green is byte 1 of each blue, green, red, alpha pixel.
      for (int x = 0; x < bitmap->Width(); ++x) greyRow[x] = row[x * 4 + 1];
      row = greyRow;
    }
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

}  // namespace

bool JpegEncoder::Encode(const Bitmap& bitmap, std::vector<std::uint8_t>& data, bool grey) {
  if (bitmap.Empty()) return false;
  // Allocated only for grey output; for colour it stays empty and nullptr is passed.
  std::vector<JSAMPLE> greyRow(grey ? static_cast<std::size_t>(bitmap.Width()) : 0);
  jpeg_compress_struct info{};
  ErrorManager error{};
  info.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = ErrorExit;
  error.pub.output_message = OutputMessage;
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool done =
      EncodeGuarded(&info, &error, &bitmap, grey ? greyRow.data() : nullptr, &buffer, &size);
  jpeg_destroy_compress(&info);
  // The buffer is freed after a failure as well, since libjpeg may have allocated it before the
  // jump; freeing nullptr does nothing.
  if (done) data.assign(buffer, buffer + size);
  std::free(buffer);
  return done;
}

bool JpegEncoder::Write(const Bitmap& bitmap, const char* path, bool grey) {
  std::vector<std::uint8_t> data;
  if (!path || !Encode(bitmap, data, grey)) return false;
  platform::TextFile file;
  if (!file.Open(path, "wb")) return false;
  const bool written = file.Write(data.data(), data.size()) == data.size();
  // Flush runs even when the write was short, and both must succeed for true.
  return file.Flush() && written;
}

}  // namespace thumbnail
