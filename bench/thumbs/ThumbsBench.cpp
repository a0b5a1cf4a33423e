// Times the thumbnail engine against the floor of any JPEG thumbnailer: decoding at 1/8 scale
// and nothing else. Used by bench/thumbs/run; prints one "pictures/s" figure per run.
//
//   thumbs_bench engine FOLDER THREADS   thumbnails of every picture in FOLDER (320x240, aspect kept)
//   thumbs_bench floor FOLDER THREADS    libjpeg decode at 1/8 of every picture (JPEGs only), output thrown away
//   thumbs_bench one FILE                one thumbnail; prints the process's peak memory in KiB
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "runtime/thumbnail/Thumbnail.h"

namespace {

namespace fs = std::filesystem;

// The engine speaks the backslash notation; a host path /a/b is \a\b there.
std::string Internal(const fs::path& host) {
  std::string s = host.string();
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

bool MakeThumbnail(const fs::path& source, const fs::path& target) {
  int width = 320;
  int height = 240;
  return ResizeImage(Internal(source).c_str(), Internal(target).c_str(), width, height, 1) == 0;
}

bool DecodeAtOneEighth(const fs::path& source) {
  FILE* file = std::fopen(source.c_str(), "rb");
  if (file == nullptr) return false;
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.scale_num = 1;
  info.scale_denom = 8;
  jpeg_start_decompress(&info);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(info.output_width) * info.output_components);
  JSAMPROW rows[1] = {row.data()};
  while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return true;
}

std::vector<fs::path> Pictures(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) found.push_back(entry.path());
  }
  return found;
}

int Usage() {
  std::fprintf(stderr, "usage: thumbs_bench engine|floor FOLDER THREADS | one FILE\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  if (mode == "one") {
    fs::path target = fs::temp_directory_path() / ("thumbs_bench_one_" + std::to_string(getpid()) + ".jpg");
    bool ok = MakeThumbnail(argv[2], target);
    fs::remove(target);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return ok ? 0 : 1;
  }
  if (argc < 4 || (mode != "engine" && mode != "floor")) return Usage();
  const std::vector<fs::path> pictures = Pictures(argv[2]);
  const int threads = std::max(1, std::atoi(argv[3]));
  const fs::path out = fs::path(argv[2]) / "engine-out";
  fs::create_directories(out);

  std::atomic<std::size_t> next{0};
  std::atomic<int> failures{0};
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < pictures.size(); i = next++) {
        bool ok = mode == "engine" ? MakeThumbnail(pictures[i], out / pictures[i].filename())
                                   : DecodeAtOneEighth(pictures[i]);
        if (!ok) ++failures;
      }
    });
  }
  for (auto& w : workers) w.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::remove_all(out);
  if (failures > 0) {
    std::fprintf(stderr, "%d pictures failed\n", failures.load());
    return 1;
  }
  std::printf("%.2f\n", pictures.size() / seconds);
  return 0;
}
