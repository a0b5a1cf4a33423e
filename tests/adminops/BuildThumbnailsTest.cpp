// The thumbnail builder over a fixture library: the progress list in folder order with subfolders
// in upper case, the thumbnails it makes, a second run, and the thumbnail size settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include "admin/AdminPages.h"
#include "admin/BuildThumbnails.h"
#include "admin/ThumbnailJobs.h"
#include "platform/Path.h"
#include "tests/adminops/AdminSite.h"
#include "tests/common/TempFolder.h"
#include "tests/thumbnail/PictureFixtures.h"

namespace {

// The first name that ends with the suffix, empty when none does.
std::string Named(const std::vector<std::string>& names, const std::string& suffix) {
  for (const std::string& name : names) {
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return name;
  }
  return {};
}

class BuildThumbnailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::WriteJpeg(Host("Media/a.jpg"), 640, 480);
    site_.File("Media/broken.jpg", "not a picture");
    site_.File("Media/notes.mp3", "music");
    fixtures::WriteJpeg(Host("Media/Photos/b.jpg"), 480, 480);
    fixtures::WriteJpeg(Host("Media/Photos/Beach  Day.jpg"), 400, 300);
    fixtures::WriteJpeg(Host("Media/.hidden.jpg"), 64, 48);
  }
  std::string Host(const std::string& relative) {
    fs::create_directories((site_.Documents() / relative).parent_path());
    return (site_.Documents() / relative).string();
  }
  std::string Build() {
    return site_.Page("PAGE=BUILD_THUMBNAILS&HULM_SUSER=admin",
                      [](AdminRun& run) { return BuildThumbnails(run); });
  }
  // The names of the thumbnails in a folder below the document folder, in no particular order.
  std::vector<std::string> Thumbnails(const std::string& folder) {
    std::vector<std::string> names;
    const fs::path path = site_.Documents() / folder / "thumbnail";
    if (!fs::exists(path)) return names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename());
    return names;
  }
  std::string MediaRoot() const {
    return platform::InternalPath(site_.Root().string()) + "\\htdocs\\Media";
  }
  AdminSite site_;
};

TEST_F(BuildThumbnailsTest, ProgressInFolderOrderThenAlreadyExistsForEveryImage) {
  const std::string r = MediaRoot();
  const std::string page = Build();
  const std::string first =
      "      <ul>\n"
      "        <li><b>" + r + "</b>\n"
      "        <ul>\n"
      "          <li>Building thumbnail for '" + r + "\\a.jpg'"
      "          <li>Building thumbnail for '" + r + "\\broken.jpg'          -- already exists\n"
      "        </ul>\n"
      "        <li><b>" + r + "\\PHOTOS</b>\n"
      "        <ul>\n"
      "          <li>Building thumbnail for '" + r + "\\PHOTOS\\b.jpg'"
      "          <li>Building thumbnail for '" + r + "\\PHOTOS\\Beach Day.jpg'"
      "      </ul>\n";
  EXPECT_NE(page.find(first), std::string::npos) << page;
  EXPECT_EQ(Thumbnails("Media").size(), 1u);
  // Made from the real files, into the folder the upper-cased path found.
  const std::vector<std::string> photos = Thumbnails("Media/Photos");
  ASSERT_EQ(photos.size(), 2u);
  const std::string b = Named(photos, "_320x240_b.jpg");
  const std::string beach = Named(photos, "_320x240_Beach  Day.jpg");
  ASSERT_FALSE(b.empty() || beach.empty()) << photos[0] << ", " << photos[1];
  EXPECT_FALSE(fs::exists(site_.Documents() / "Media" / "PHOTOS"));
  EXPECT_EQ(fixtures::JpegSize((site_.Documents() / "Media/Photos/thumbnail" / beach).string()),
            std::make_pair(320, 240));
  // A square picture keeps its aspect: 240 wide for 240 high.
  EXPECT_NE(site_.ConfigLog().find("Created thumb nail '" + r + "\\PHOTOS\\" + b +
                                   "' with a resolution of 240x240"),
            std::string::npos)
      << site_.ConfigLog();

  const std::string again = Build();
  const std::string exists = "          -- already exists\n";
  const std::string second =
      "        <ul>\n"
      "          <li>Building thumbnail for '" + r + "\\a.jpg'" + exists +
      "          <li>Building thumbnail for '" + r + "\\broken.jpg'" + exists +
      "        </ul>\n"
      "        <li><b>" + r + "\\PHOTOS</b>\n"
      "        <ul>\n"
      "          <li>Building thumbnail for '" + r + "\\PHOTOS\\b.jpg'" + exists +
      "          <li>Building thumbnail for '" + r + "\\PHOTOS\\Beach Day.jpg'" + exists +
      "      </ul>\n";
  EXPECT_NE(again.find(second), std::string::npos) << again;
  EXPECT_EQ(Thumbnails("Media/Photos").size(), 2u);
}

TEST_F(BuildThumbnailsTest, SizeFromTheSettingsWithDefaultsForMissingOrZero) {
  const struct {
    int width, height;
    std::vector<std::string> dropped;
    const char* named;
  } cases[] = {
      {160, 120, {}, "_160x120_b.jpg"},
      {0, 120, {}, "_320x120_b.jpg"},
      {0, 0, {"ThumbnailWidth", "ThumbnailHeight"}, "_320x240_b.jpg"},
  };
  for (const auto& c : cases) {
    site_.WriteSettings([&](DisplaySettings& s) {
      s.ThumbnailWidth = c.width;
      s.ThumbnailHeight = c.height;
    }, c.dropped);
    site_.Reload();
    Build();
    EXPECT_FALSE(Named(Thumbnails("Media/Photos"), c.named).empty()) << c.named;
  }
}

TEST_F(BuildThumbnailsTest, SizeReadAsTheGalleryReadsIt) {
  // The gallery asks for the thumbnails under these names: the builder must make the same ones.
  site_.WriteSettings({}, {"ThumbnailWidth", "ThumbnailHeight"},
                      "ThumbnailWidth = \"+200\"\nThumbnailHeight = \"999999999999\"\n");
  site_.Reload();
  Build();
  EXPECT_FALSE(Named(Thumbnails("Media/Photos"), "_200x4096_b.jpg").empty());
}

TEST_F(BuildThumbnailsTest, MissingMediaRootKeyStopsBeforeTheWalk) {
  site_.WriteSettings({}, {"MediaRoot"});
  site_.Reload();
  int result = 0;
  const std::string page = site_.Page(
      "PAGE=BUILD_THUMBNAILS", [](AdminRun& run) { return BuildThumbnails(run); }, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(page.find("<ul>"), std::string::npos) << page;
  EXPECT_NE(site_.ConfigLog().find("Error in config file 'Mervane.cfg', 'MediaRoot' not found"),
            std::string::npos);
  EXPECT_TRUE(Thumbnails("Media").empty());
}

// The jobs of a folder finish, and are answered in folder order, with any number of helpers (none
// when the system gives no thread), a job without a thumbnail name among them.
TEST(ThumbnailJobsTest, EveryJobAnsweredInOrderWithAnyNumberOfHelpers) {
  const TempFolder temp("hulm-jobs");
  const fs::path folder = temp.Host();
  fixtures::WriteJpeg((folder / "big.jpg").string(), 1600, 1200);
  fixtures::WriteJpeg((folder / "small.jpg").string(), 64, 48);
  for (unsigned helpers : {0u, 1u, 2u, 8u}) {
    fs::remove_all(folder / "thumbnail");
    std::vector<ThumbnailJob> jobs;
    for (const auto& [image, thumb] : {std::pair{"big.jpg", "t-big.jpg"}, std::pair{"small.jpg", ""},
                                       std::pair{"small.jpg", "t-small.jpg"}, std::pair{"none.jpg", "t-none.jpg"}}) {
      ThumbnailJob job;
      job.imageName = image;
      job.thumbName = thumb;
      job.width = 320;
      job.height = 240;
      jobs.push_back(job);
    }
    ThumbnailJobs run(platform::InternalPath(folder.string()), jobs, helpers);
    ASSERT_EQ(run.Count(), 4u);
    const int expected[] = {0, 2, 0, 2};
    for (std::size_t i = 0; i < run.Count(); ++i) {
      EXPECT_EQ(run.Wait(i).result, expected[i]) << "helpers " << helpers << ", job " << i;
    }
    EXPECT_EQ(run.Wait(0).width, 320);
    EXPECT_EQ(run.Wait(2).width, 64);  // not wider than asked: kept as it is
  }
}

}  // namespace
