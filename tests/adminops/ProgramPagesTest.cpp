// The account manager and the builders through the real MervaneConfig.exe, one page of each kind,
// with the program's own entry, admission and page end around them.
#include <gtest/gtest.h>

#include "platform/Path.h"
#include "runtime/accounts/UserStore.h"
#include "tests/adminops/AdminSite.h"
#include "tests/common/WebForms.h"
#include "tests/thumbnail/PictureFixtures.h"

namespace {

using namespace std::string_literals;

bool Has(const std::string& page, const std::string& text) {
  return page.find(text) != std::string::npos;
}

TEST(ProgramPagesTest, UserAccountManagerAndDeletionWithAuthenticationOn) {
  AdminSite site(true);
  // bob joins the fixture's administrator, so the list below shows both accounts.
  ASSERT_EQ(AddUser("bob", "pw1", 0, 0), 0);

  ListingRun run = site.RunConfig("PAGE=USER_ACCESS&HULM_SUSER=admin");
  EXPECT_EQ(run.exitCode, 0);
  // raw holds the whole output including the header. rfind from position 0 checks that it starts
  // with the status line and the blank line.
  EXPECT_EQ(run.raw.rfind("HTTP/1.0 200 OK\r\n\r\n", 0), 0u);
  EXPECT_TRUE(Has(run.page, "            <option>admin (A)</option>\n            <option>bob </option>\n"))
      << run.page;
  EXPECT_TRUE(Has(run.page, "value=\"on\" checked name=\"__auth\">Yes"));
  EXPECT_TRUE(Has(run.page, "MervaneConfig.exe?PAGE=USER_ACCOUNT_MANAGER_HELP"));
  EXPECT_TRUE(Has(run.page, "</html>\n"));

  // kSameOriginPost adds the fields the program needs to accept a posted change. The administrator
  // is chosen with its " (A)" marker, yet the page reports it as plain 'admin'.
  run = site.RunConfig("PAGE=DELETE_USERS&HULM_SUSER=admin" + webforms::kSameOriginPost +
                       "&UserList=admin+%28A%29&UserList=bob&DeleteUser=Delete+User%28s%29");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Has(run.page,
                  "      <li>Error deleting user 'admin' because this account is currently being used "
                  "to administer the system.</li>\n"
                  "    <li>User 'bob' deleted successfully</li>\n"
                  "    </ul>\n"))
      << run.page;
  EXPECT_TRUE(Has(run.page, "BackToUserAccountManagerButton.gif"));
  // The program changed the store in another process, so the file is read again before it is
  // checked.
  ReloadUserFile();
  // admin keeps its administrator flag because its own deletion was refused, while bob is gone.
  EXPECT_EQ(GetUserAdminFlag("admin"), 1);
  EXPECT_EQ(AuthenticateUser("bob", "pw1", nullptr), AUTH_UNKNOWN_USER);
}

TEST(ProgramPagesTest, BuildersThroughTheProgram) {
  AdminSite site;
  site.File("Media/a.mp3", "x");
  fs::create_directories(site.Documents() / "Media/Photos");
  fixtures::WriteJpeg((site.Documents() / "Media/Photos/b.jpg").string(), 640, 480);
  const std::string mediaRoot = platform::InternalPath(site.Root().string()) + "\\htdocs\\Media";

  // With authentication off in this site, an empty signed-in user is enough to reach the page.
  ListingRun run = site.RunConfig("PAGE=BUILD_THUMBNAILS_ASK&HULM_SUSER=");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Has(run.page, "<title>Build Thumbnails</title>"));
  // The builder writes files: Continue posts a form, drawn as the link it was.
  EXPECT_TRUE(Has(run.page, "      <form method=\"POST\" action=\"MervaneConfig.exe?PAGE=BUILD_THUMBNAILS\">"
                            "<p align=\"center\"><button type=\"submit\" name=\"Build\" "
                            "value=\"Thumbnails\" style=\"border:0;padding:0;background:none;"
                            "font:inherit;color:#0000ee;text-decoration:underline;cursor:pointer\">"
                            "Continue</button>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                            "&nbsp;\n      <a href=\"MervaneConfig.exe?\">Back</a></p></form>\n"))
      << run.page;

  // The first pass makes the thumbnail and the list closes right after the item. The second pass
  // finds the thumbnail and expects the already-exists note instead.
  for (const char* outcome : {"", "          -- already exists\n"}) {
    run = site.RunConfig("PAGE=BUILD_THUMBNAILS&HULM_SUSER=" + webforms::kSameOriginPost +
                         "&Build=Thumbnails");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Has(run.page, "        <li><b>" + mediaRoot + "\\PHOTOS</b>\n        <ul>\n"
                              "          <li>Building thumbnail for '" + mediaRoot + "\\PHOTOS\\b.jpg'" +
                              outcome + (*outcome ? "" : "      </ul>\n")))
        << run.page;
    EXPECT_TRUE(Has(run.page, "</html>\n"));
  }

  run = site.RunConfig("PAGE=BUILD_INDEX&HULM_SUSER=" + webforms::kSameOriginPost + "&Build=Index");
  EXPECT_EQ(run.exitCode, 0);
  // The index page prints the folder in its real case, while the thumbnail page above prints it in
  // upper case.
  EXPECT_TRUE(Has(run.page, "        <li>" + mediaRoot + "\\Photos\n"));
  // The s suffix makes a std::string of the full literal, keeping the embedded NULs that a plain
  // char pointer would stop at.
  EXPECT_EQ(ReadFileBytes(site.CgiHome() / "Mervane.Idx"),
            "M-a.mp3\0a.mp3\0\\Media\n"
            "F-Photos\0Photos\0\\Media\n"
            "M-b.jpg\0b.jpg\0\\Media\\Photos\n"s);
}

}  // namespace
