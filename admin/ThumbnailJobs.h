#pragma once
// The thumbnails of one folder, made on the machine's cores at once while their results are read
// back in folder order: the progress page stays in the order of the folder listing and shows each
// outcome as soon as it is known, however the work was shared out.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ThumbnailJob {
  std::string imageName;   // the image's name as the file system gives it
  std::string thumbName;   // its thumbnail's file name; empty when none could be formed
  int width = 0;           // asked on entry; the thumbnail's size once done
  int height = 0;
  int result = 0;          // BuildThumbNail's answer
};

class ThumbnailJobs {
 public:
  // Starts making the thumbnails of the jobs (images of folder), in order, on up to `helpers`
  // threads besides the caller's (fewer when the system gives fewer). The jobs must not be
  // touched until Wait says they are done.
  ThumbnailJobs(const std::string& folder, std::vector<ThumbnailJob> jobs, unsigned helpers);
  // Lets the jobs under way finish, starts no further one, and joins the threads.
  ~ThumbnailJobs();
  ThumbnailJobs(const ThumbnailJobs&) = delete;
  ThumbnailJobs& operator=(const ThumbnailJobs&) = delete;

  std::size_t Count() const { return jobs_.size(); }
  // Answers job i once it is done. A job that no thread has taken yet is made on the caller's
  // thread, so the jobs finish even when no helper could be started.
  const ThumbnailJob& Wait(std::size_t i);

  // The helper threads the builder uses: the machine's cores, at most two, so that the server's
  // visitors keep a share of a larger machine while a library is built. The caller's thread only
  // waits and writes the page, so each outcome is shown the moment it is known.
  static unsigned DefaultHelpers();

 private:
  void Work();
  // Claims the next job not yet taken; false when none is left or the jobs are stopping.
  bool Claim(std::size_t& i);
  void Run(std::size_t i);

  std::string folder_;
  std::vector<ThumbnailJob> jobs_;
  std::vector<char> done_;
  std::size_t next_ = 0;
  bool stopping_ = false;
  std::mutex lock_;
  std::condition_variable finished_;
  std::vector<std::thread> threads_;
};
