// The thumbnail builder: its confirmation page, its page, and the walk over the library.
#include "admin/BuildThumbnails.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/AdminPages.h"
#include "admin/LibraryWalk.h"
#include "admin/ThumbnailJobs.h"
#include "pages/GalleryGeometry.h"
#include "platform/TextFile.h"
#include "runtime/InstallPaths.h"
#include "runtime/TextHelpers.h"
#include "runtime/thumbnail/Thumbnail.h"

namespace {


// Takes the name by value and answers the upper-cased copy; the cast to unsigned char keeps bytes
// above 127 from reaching toupper as negative values.
std::string UpperCase(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The jobs of a folder's images, in listing order.
std::vector<ThumbnailJob> ImageJobs(const AdminRun& run, const std::string& folder, int width,
                                    int height, std::vector<std::string>& shownNames) {
  std::vector<ThumbnailJob> jobs;
  std::vector<platform::DirEntry> entries;
  // A folder that cannot be listed yields no jobs and leaves shownNames as it was.
  if (!ListFolderEntries(folder, entries)) return jobs;
  for (const platform::DirEntry& entry : entries) {
    // Hidden entries and folders are skipped here; folders are walked by GetDirectoryListing
    // instead.
    if (entry.attributes & (platform::kAttrHidden | platform::kAttrDirectory)) continue;
    std::string normalized = NormalizedName(entry.name);
    if (IsImageFile(run.imageTypes, normalized.c_str()) != 1) continue;
    ThumbnailJob job;
    job.imageName = entry.name;
    char thumbName[1024];
    // The thumbnail name is made from the image's name, size, write time and the requested
    // resolution; when MakeThumbnailFileName fails, thumbName stays empty and the job is still
    // queued.
    if (MakeThumbnailFileName(thumbName, sizeof thumbName, entry.name.c_str(), entry.size,
                              entry.writeTime, width, height) == 0) {
      job.thumbName = thumbName;
    }
    job.width = width;
    job.height = height;
    jobs.push_back(std::move(job));
    // shownNames grows in step with jobs, so in FolderImages index i of one names job i of the
    // other.
    shownNames.push_back(std::move(normalized));
  }
  return jobs;
}

// Every image of the folder, each line shown as its outcome is known.
void FolderImages(const AdminRun& run, const std::string& folder, int width, int height) {
  std::vector<std::string> shownNames;
  ThumbnailJobs jobs(folder, ImageJobs(run, folder, width, height, shownNames),
                     ThumbnailJobs::DefaultHelpers());
  const std::string shownFolder = HtmlEscape(folder);
  for (std::size_t i = 0; i < jobs.Count(); ++i) {
    platform::out::Printf("          <li>Building thumbnail for '%s%c%s'", shownFolder.c_str(), '\\',
                          HtmlEscape(shownNames[i]).c_str());
    // The line is flushed before Wait(i) blocks on job i, so the browser shows which image is in
    // work while it waits; outcomes arrive in listing order whatever order the jobs finish in.
    platform::out::Flush();
    const ThumbnailJob& job = jobs.Wait(i);
    if (job.result == 0) {
      if (LogFile* log = run.log.get())
        log->LogPrintf("Created thumb nail '%s%c%s' with a resolution of %dx%d",
                             folder.c_str(), '\\', job.thumbName.c_str(), job.width, job.height);
    } else {
      // Any nonzero result is reported this way, not only an existing thumbnail.
      platform::out::Printf("          -- already exists\n");
      platform::out::Flush();
    }
  }
}

}  // namespace

// Writes only the explanation and the form; nothing is built here, and it answers 0 even after a
// caught fault.
int BuildThumbnailsAsk(AdminRun& run) {
  try {
    DisplayStart(run, "Build Thumbnails");
    SendToBrowser("      <br>\n");
    SendToBrowser("      <p>Thumbnails need building only after images of the library were edited, "
                  "rotated or added, or after the thumbnail resolution was changed in the page "
                  "display setup.");
    SendToBrowser("      </p>");
    SendToBrowser("      <p>Images whose thumbnails are up to date are skipped. With many large "
                  "images the run can take several hours; leave this page open until it ends.");
    SendToBrowser("      </p>");
    SendToBrowser("      <p>Without it nothing is lost: the gallery builds a missing thumbnail when a "
                  "visitor first asks for it, which may make that visitor wait or let the browser "
                  "time out.");
    SendToBrowser("      </p>");
    SendToBrowser("      <br>\n");
    // The builder writes thumbnails: it starts only from this form's POST.
    SendToBrowser("      <form method=\"POST\" action=\"%s%s%s\"><p align=\"center\"><button "
                  "type=\"submit\" name=\"Build\" value=\"Thumbnails\" style=\"%s\">Continue</button>"
                  "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;",
                  kConfigProgram, kPageArgument, "BUILD_THUMBNAILS", kLinkButtonStyle);
    // The Back link carries no PAGE argument, so AdminArgument leaves the page id empty and the
    // page table's first row, the main page, answers it.
    SendToBrowser("      <a href=\"%s\">Back</a></p></form>", kConfigProgram);
    SendToBrowser("      <br>");
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__,
                 "Exception caught in function BuildThumbnailsAsk()");
    platform::out::Printf("Application terminating with errors\n");
  }
  return 0;
}

int BuildThumbnails(AdminRun& run) {
  try {
    DisplayStart(run, "Build Thumbnails");
    char root[1024];
    if (GetRootInstallPath(root, sizeof root) != 0) {
      AdminMessage(run, LOG_SOURCE, __LINE__, "Unable to get root install path.");
      // DisplayStart has already been written; the page table writes DisplayEnd after this page
      // whatever it answers.
      return 1;
    }
    char mediaFolder[1024];
    char mediaRoot[1024];
    // Each pair names a key and the 1024-byte buffer it fills; missing settings or the first
    // missing key ends the page with 1 before any walk starts.
    for (auto [key, value] : {std::pair{"MediaFolder", mediaFolder}, std::pair{"MediaRoot", mediaRoot}}) {
      if (!run.settings || run.settings->FindFirst_A(key, value, 1024) != CFG_OK) {
        AdminMessage(run, LOG_SOURCE, __LINE__, "Error in config file '%s', '%s' not found",
                     "Mervane.cfg", key);
        return 1;
      }
    }
    const GalleryGeometry geometry = ReadGalleryGeometry(run.settings);
    const int width = geometry.width;
    const int height = geometry.height;
    // settings cannot be null here because the loop above returned otherwise; a list left from an
    // earlier call is destroyed before the new one is loaded.
    if (run.imageTypes) run.settings->DestroyEnteries(run.imageTypes);
    // Loaded before the walk because ImageJobs tests every file name against this list.
    run.imageTypes = run.settings->LoadEnteries("Image", CFG_CASE_UPPER);

    SendToBrowser("      <ul>");
    // The string MediaRootFolder answers lives until this call returns, so its c_str stays valid
    // through the whole walk.
    GetDirectoryListing(run, MediaRootFolder(root, mediaFolder, mediaRoot).c_str(), width, height);
    SendToBrowser("      </ul>");
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__,
                 "Exception trapped in function BuildThumbnails()");
  }
  return 0;
}

int GetDirectoryListing(AdminRun& run, const char* folder, int width, int height) {
  try {
    if (!folder) return 0;
    const std::string path(folder);
    // A folder's heading and nested list come before its images, and its images before its
    // subfolders, so the page reads depth first.
    SendToBrowser("        <li><b>%s</b>", HtmlEscape(path).c_str());
    SendToBrowser("        <ul>");
    FolderImages(run, path, width, height);

    std::vector<platform::DirEntry> entries;
    // The folder is listed a second time for its subfolders; when that fails, the thumbnails
    // already made stand and the walk goes no deeper.
    if (!ListFolderEntries(path, entries)) return 0;
    for (const platform::DirEntry& entry : entries) {
      if (!(entry.attributes & platform::kAttrDirectory) || (entry.attributes & platform::kAttrHidden))
        continue;
      if (ReservedFile(entry.name.c_str()) == 1) continue;
      // Folders are walked and shown under their upper-cased names; the file system finds them
      // without regard to case.
      const std::string name = UpperCase(entry.name);
      // Since the name is already upper-cased, a thumbnail folder in any case is skipped:
      // "Thumbnail" becomes "THUMBNAIL" and matches.
      if (name == "." || name == ".." || name == "THUMBNAIL") continue;
      SendToBrowser("        </ul>");
      GetDirectoryListing(run, (path + '\\' + name).c_str(), width, height);
    }
  } catch (...) {
    // A fault ends only this folder's level; it still answers 0, so the caller goes on with its
    // next subfolder.
    AdminMessage(run, LOG_SOURCE, __LINE__,
                 "Exception caught in function GetDirectoryListing()");
    platform::out::Printf("Application terminating with errors\n");
  }
  return 0;
}
