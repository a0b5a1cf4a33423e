// Helper threads over one folder's thumbnail jobs, taken in folder order.
#include "admin/ThumbnailJobs.h"

#include <algorithm>
#include <system_error>

#include "runtime/thumbnail/Thumbnail.h"

ThumbnailJobs::ThumbnailJobs(const std::string& folder, std::vector<ThumbnailJob> jobs,
                             unsigned helpers)
    : folder_(folder), jobs_(std::move(jobs)), done_(jobs_.size(), 0) {
  const std::size_t count = std::min<std::size_t>(helpers, jobs_.size());
  try {
    for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // Fewer helpers: the caller's thread makes whatever they do not take.
  }
}

ThumbnailJobs::~ThumbnailJobs() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  for (std::thread& thread : threads_) thread.join();
}

const ThumbnailJob& ThumbnailJobs::Wait(std::size_t i) {
  // Jobs are taken in order: while job i is untaken, the caller makes the next untaken one.
  for (;;) {
    std::size_t j;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (done_[i] || next_ > i) break;
      j = next_++;
    }
    Run(j);
  }
  std::unique_lock<std::mutex> guard(lock_);
  finished_.wait(guard, [&] { return done_[i] != 0; });
  return jobs_[i];
}

unsigned ThumbnailJobs::DefaultHelpers() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
}

bool ThumbnailJobs::Claim(std::size_t& i) {
  std::lock_guard<std::mutex> guard(lock_);
  if (stopping_ || next_ == jobs_.size()) return false;
  i = next_++;
  return true;
}

void ThumbnailJobs::Run(std::size_t i) {
  // A job is touched by the thread that claimed it alone until it is marked done.
  ThumbnailJob& job = jobs_[i];
  try {
    // A job without a thumbnail name (its name did not fit) only reports its failure.
    job.result = job.thumbName.empty() ? 2 : BuildThumbNail(folder_.c_str(), job.imageName.c_str(), job.thumbName.c_str(),
                                job.width, job.height);
  } catch (...) {
    job.result = 2;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    done_[i] = 1;
  }
  finished_.notify_all();
}

void ThumbnailJobs::Work() {
  for (std::size_t i; Claim(i);) Run(i);
}
