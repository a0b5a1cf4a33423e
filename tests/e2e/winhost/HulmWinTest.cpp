// The desktop program HulmWin under Xvfb: a hidden window in front of a serving server, its menu
// and About box when shown, and its end without a display.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/e2e/support/Installation.h"
#include "tests/e2e/support/Process.h"
#include "tests/e2e/support/RawHttp.h"
#include "tests/e2e/support/Server.h"
#include "VirtualDisplay.h"

namespace {

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class HulmWin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installation_.Ok()) << installation_.Output();
    ASSERT_TRUE(display_.Ok()) << "Xvfb did not start";
  }

  e2e::RunResult X(const std::vector<std::string>& argv) {
    return e2e::RunProgram(argv, {"DISPLAY=" + display_.Name()}, {}, std::chrono::seconds(20));
  }

  // The id of the top-level window with that title, once it exists; empty when none came.
  std::string WindowId(const std::string& title) {
    std::string id;
    e2e::WaitFor([&] {
      const e2e::RunResult found = X({"/usr/bin/xwininfo", "-name", title});
      std::smatch match;
      static const std::regex kId("Window id: (0x[0-9a-f]+)");
      if (found.exitCode == 0 && std::regex_search(found.out, match, kId)) id = match[1];
      return !id.empty();
    });
    return id;
  }
  std::string MapState(const std::string& id) {
    const std::string info = X({"/usr/bin/xwininfo", "-id", id}).out;
    const std::size_t at = info.find("Map State: ");
    return at == std::string::npos ? "" : info.substr(at + 11, info.find('\n', at) - at - 11);
  }
  bool WindowGone(const std::string& title) {
    return e2e::WaitFor([&] { return X({"/usr/bin/xwininfo", "-name", title}).exitCode != 0; });
  }
  void Xdotool(const std::vector<std::string>& arguments) {
    const e2e::RunResult r = X(Joined({"/usr/bin/xdotool"}, arguments));
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }

  bool Start(const std::vector<std::string>& environment = {}) {
    return program_.Start({installation_.Path("bin/HulmWin")},
                          Joined(installation_.Environment(), Joined({"DISPLAY=" + display_.Name()},
                                                                     environment)),
                          installation_.Path("bin"), installation_.Path("hulmwin.out")) &&
           e2e::WaitFor([&] { return !program_.Running() || e2e::IsListening(installation_.Port()); }) &&
           program_.Running();
  }

  e2e::Installation installation_;
  VirtualDisplay display_;
  e2e::ChildProcess program_;
};

TEST_F(HulmWin, ServesBehindAnUnmappedWindowUntilTheShutdownRequest) {
  ASSERT_TRUE(Start()) << e2e::ReadFile(installation_.Path("hulmwin.out"));
  const std::string id = WindowId("HulmWin");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(MapState(id), "IsUnMapped");

  const e2e::RawResponse answer = e2e::Exchange(installation_.Port(), "GET / HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(answer.StatusLine().starts_with("HTTP/1.")) << answer.bytes;

  e2e::Connection shutdown;
  ASSERT_TRUE(shutdown.Open(installation_.Port()));
  std::string request = "HULMKillService KILLHTTP/1.0\r\n\r\n";
  request.push_back('\0');  // sent with its terminator, as Hulm -u does
  shutdown.Send(request);
  EXPECT_EQ(program_.Wait(std::chrono::seconds(20)), 0) << "the shutdown request should end it";
}

TEST_F(HulmWin, ShownWindowOffersTheAboutBoxThroughItsMenuAndAccelerators) {
  ASSERT_TRUE(Start({"HULMWIN_SHOW=1"})) << e2e::ReadFile(installation_.Path("hulmwin.out"));
  const std::string id = WindowId("HulmWin");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(MapState(id), "IsViewable");

  for (const char* accelerator : {"alt+question", "alt+slash"}) {
    SCOPED_TRACE(accelerator);
    Xdotool({"key", "--window", id, accelerator});
    const std::string about = WindowId("About");
    ASSERT_FALSE(about.empty());
    // The default button, OK. Only the press: the box is gone before a release could reach it.
    Xdotool({"keydown", "--window", about, "Return"});
    EXPECT_TRUE(WindowGone("About"));
  }

  // Help, then "About ..." below it (the menu bar runs along the window's top; places that fall
  // inside the titles and items for any font of 9 to 23 pixels).
  Xdotool({"mousemove", "--window", id, "62", "8", "click", "1"});
  Xdotool({"mousemove", "--window", id, "70", "33", "click", "1"});
  const std::string about = WindowId("About");
  ASSERT_FALSE(about.empty());
  Xdotool({"keydown", "--window", about, "Escape"});
  EXPECT_TRUE(WindowGone("About"));

  // File, then "Exit": the program ends with the quit message's code.
  Xdotool({"mousemove", "--window", id, "8", "8", "click", "1"});
  Xdotool({"mousemove", "--window", id, "20", "33", "click", "1"});
  EXPECT_EQ(program_.Wait(std::chrono::seconds(20)), 0);
}

TEST(HulmWinWithoutDisplay, EndsWithZeroBeforeTheServerStarts) {
  e2e::Installation installation;
  ASSERT_TRUE(installation.Ok()) << installation.Output();
  const e2e::RunResult result = e2e::RunProgram(
      {installation.Path("bin/HulmWin")}, Joined(installation.Environment(), {"DISPLAY="}),
      installation.Path("bin"));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_FALSE(e2e::IsListening(installation.Port()));
  EXPECT_EQ(installation.ReadLog("HULM.log"), "");
}

}  // namespace
