// The server object's settings: every key with its default and its message, and the getters.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ServerTestRoot.h"
#include "server/HULM.h"

namespace {

// The texts of the log's lines, without the date and time ("MM/DD/YY HH:MM:SS ").
std::vector<std::string> Texts(const std::string& log) {
  // Each log line begins with an 18-character stamp, "MM/DD/YY HH:MM:SS ". So "03/07/05 09:05:03
  // Starting" becomes "Starting", and a line of 18 characters or fewer becomes "". A trailing
  // carriage return is dropped first so patterns need not allow for it.
  std::vector<std::string> texts;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // logs are text files
    texts.push_back(line.size() > 18 ? line.substr(18) : "");
  }
  return texts;
}

// The position of the first line matching the pattern at or after `from`; -1 when none.
int FindLine(const std::vector<std::string>& texts, const std::string& pattern, int from = 0) {
  // regex_match must cover the whole text, so every pattern has to describe the entire line, not
  // just a part of it.
  std::regex re(pattern);
  for (int i = from; i < static_cast<int>(texts.size()); ++i) {
    if (std::regex_match(texts[i], re)) return i;
  }
  return -1;
}

std::string Quote(const std::string& text) {
  // Escapes each regex special character, backslash included, so a path from root.Internal can sit
  // inside a pattern and match only itself.
  return std::regex_replace(text, std::regex(R"([\\.^$|()\[\]{}*+?])"), R"(\$&)");
}

}  // namespace

TEST(HULMSettings, MissingSettingsFileLeavesEveryDefaultAndSaysSo) {
  // No settings file is written, so every key below takes its default.
  ServerTestRoot root;
  HULM server;

  EXPECT_EQ(server.GetListenPort(), 80);
  EXPECT_EQ(server.GetConcurrency(), 5);
  EXPECT_STREQ(server.GetStreamAddress(), "");
  EXPECT_EQ(server.GetWebAdminAddress(), nullptr);
  EXPECT_EQ(server.GetIncludeList(), nullptr);
  EXPECT_EQ(server.GetExcludeList(), nullptr);
  char buffer[1024];
  EXPECT_STREQ(server.GetDefaultDocument(buffer, sizeof buffer), "Default.html");
  EXPECT_STREQ(server.GetDocumentHome(buffer, sizeof buffer), "");
  EXPECT_STREQ(server.GetCGIHome(buffer, sizeof buffer), "");
  // The default status file is the conf directory itself, which cannot be opened as a file; the
  // ERR line expected last comes from that.
  EXPECT_EQ(server.GetAuthFile(), root.Internal("conf\\user.conf"));
  EXPECT_EQ(server.GetStatusFile(), root.Internal("conf\\"));
  ASSERT_NE(server.GetStatusTable(), nullptr);
  EXPECT_EQ(server.GetStatusTable()->Count(), 0u);

  // The lines in the order the keys are read; LogPrintf lines carry no position.
  const std::vector<std::string> expected = {
      std::string(67, '='),
      "Starting HULM  version 0\\.1\\.1",
      "Unable to find HULM_DefaultDocument in the config file, using default of 'Default\\.html'",
      "Unable to find HULM_ListenPort in the config file, using default port of 80",
      "WRN \\d+, HULMSettings\\(\\d+\\): Unable to find HULM_CGIHome in the config file",
      "WRN \\d+, HULMSettings\\(\\d+\\): Unable to find HULM_DocumentHome in the config file",
      "Unable to find HULM_MaxConcurent in the config file, using default of 5",
      "ERR \\d+, HULMStatus\\(\\d+\\): Unable to open status file '" +
          Quote(root.Internal("conf\\")) + "'",
  };
  std::vector<std::string> log = Texts(root.MainLog());
  // Each match moves `at` past the line it found, so the patterns must appear in this order, with
  // other lines allowed between them. A miss leaves `at` where it was, so the later patterns are
  // still searched.
  int at = 0;
  for (const std::string& pattern : expected) {
    int found = FindLine(log, pattern, at);
    EXPECT_GE(found, at) << "missing or out of order: " << pattern << "\n" << root.MainLog();
    if (found >= 0) at = found + 1;
  }

  // The request log holds only the separator and the start line, and none of the settings
  // messages.
  std::vector<std::string> requests = Texts(root.RequestLog());
  ASSERT_EQ(requests.size(), 2u) << root.RequestLog();
  EXPECT_EQ(requests[0], std::string(67, '='));
  EXPECT_EQ(requests[1], "Starting HULM  version 0.1.1");
}

TEST(HULMSettings, EveryKeyIsReadAndJoinedToTheRoot) {
  ServerTestRoot root;
  root.WriteSettings(
      "HULM_DefaultDocument = \"index.htm\"\n"
      "HULM_StreamAddy = \"media.example.org\"\n"
      "HULM_ListenPort = \"8080\"\n"
      "HULM_CGIHome = \"cgi-bin\\\"\n"
      "HULM_DocumentHome = \"htdocs\\\"\n"
      "HULM_MaxConcurent = \"12\"\n"
      "HULM_IncludeIP = \"10.0.0.1\"\n"
      "HULM_IncludeIP = \"10.0.0.2\"\n"
      "HULM_ExcludeIP = \"10.0.0.3\"\n"
      "HULM_WebAdminAddy = \"admin@example.org\"\n"
      "HULM_AuthFile = \"conf\\accounts.conf\"\n"
      "HULM_StatusFile = \"conf\\status.conf\"\n");
  // One status entry, so the table's Count below is 1.
  root.Write("conf/status.conf", "404 \"Not Found\" \"Nothing here.\"\n");
  HULM server;

  char buffer[1024];
  // The default document stays as written, while the two home directories and the two files are
  // joined to the root.
  EXPECT_STREQ(server.GetDefaultDocument(buffer, sizeof buffer), "index.htm");  // not joined
  EXPECT_STREQ(server.GetStreamAddress(), "media.example.org");
  EXPECT_EQ(server.GetListenPort(), 8080);
  EXPECT_EQ(server.GetCGIHome(buffer, sizeof buffer), root.Internal("cgi-bin\\"));
  EXPECT_EQ(server.GetDocumentHome(buffer, sizeof buffer), root.Internal("htdocs\\"));
  EXPECT_EQ(server.GetConcurrency(), 12);
  // The include list is linked in file order: the first HULM_IncludeIP line comes first.
  ASSERT_NE(server.GetIncludeList(), nullptr);
  EXPECT_STREQ(server.GetIncludeList()->value, "10.0.0.1");
  ASSERT_NE(server.GetIncludeList()->next, nullptr);
  EXPECT_STREQ(server.GetIncludeList()->next->value, "10.0.0.2");
  ASSERT_NE(server.GetExcludeList(), nullptr);
  EXPECT_STREQ(server.GetExcludeList()->value, "10.0.0.3");
  EXPECT_STREQ(server.GetWebAdminAddress(), "admin@example.org");
  EXPECT_EQ(server.GetAuthFile(), root.Internal("conf\\accounts.conf"));
  EXPECT_EQ(server.GetStatusFile(), root.Internal("conf\\status.conf"));
  EXPECT_EQ(server.GetStatusTable()->Count(), 1u);

  std::string log = root.MainLog();
  // Every key is present and the status file opens, so no "Unable to" message may appear.
  EXPECT_EQ(log.find("Unable to"), std::string::npos) << log;
}

// Each case gets a fresh root and server, so one case's settings cannot leak into the next.
TEST(HULMSettings, NumbersAndTheAdministratorAddressAsWritten) {
  struct Case {
    std::string lines;
    int port;
    int concurrency;
    const char* webAdmin;  // null: none stored
  } cases[] = {
      {"HULM_ListenPort = \"65535\"\n", 65535, 5, nullptr},
      // Stored as an unsigned 16-bit number.
      {"HULM_ListenPort = \"65537\"\n", 1, 5, nullptr},
      {"HULM_ListenPort = \"port\"\nHULM_MaxConcurent = \"x\"\n", 0, 0, nullptr},
      // Present with an empty value still counts as stored.
      {"HULM_WebAdminAddy = \"\"\n", 80, 5, ""},
      {"HULM_WebAdminAddy=webmaster\n", 80, 5, "webmaster"},
  };
  for (const Case& c : cases) {
    ServerTestRoot root;
    root.WriteSettings(c.lines);
    HULM server;
    EXPECT_EQ(server.GetListenPort(), c.port) << c.lines;
    EXPECT_EQ(server.GetConcurrency(), c.concurrency) << c.lines;
    // A null address and an empty one differ: only a key that is present stores a string, even "".
    if (c.webAdmin == nullptr) {
      EXPECT_EQ(server.GetWebAdminAddress(), nullptr) << c.lines;
    } else {
      EXPECT_STREQ(server.GetWebAdminAddress(), c.webAdmin) << c.lines;
    }
  }
}

TEST(HULMSettings, GettersCutTerminateAndRefuseAMissingBuffer) {
  ServerTestRoot root;
  root.WriteSettings("HULM_DocumentHome = \"htdocs\\\"\nHULM_DefaultDocument = \"Default.html\"\n");
  HULM server;

  // Filling the buffer with 'x' means a missing terminator would make EXPECT_STREQ read past the
  // six bytes.
  char small[6];
  std::memset(small, 'x', sizeof small);
  // The getter returns the caller's buffer. "Default.html" is cut to five characters and a
  // terminator, giving "Defau".
  EXPECT_EQ(server.GetDefaultDocument(small, sizeof small), small);
  EXPECT_STREQ(small, "Defau");
  EXPECT_STREQ(server.GetCGIHome(small, sizeof small), "");  // never set
  std::string home = root.Internal("htdocs\\");
  // The joined document home is cut the same way, to its first five characters.
  EXPECT_EQ(std::string(server.GetDocumentHome(small, sizeof small)), home.substr(0, 5));

  // A null buffer gives null back and a log line. GetCGIHome's line is expected at INF level,
  // while the other two are expected at ERR.
  EXPECT_EQ(server.GetDocumentHome(nullptr, 10), nullptr);
  EXPECT_EQ(server.GetCGIHome(nullptr, 10), nullptr);
  EXPECT_EQ(server.GetDefaultDocument(nullptr, 10), nullptr);
  std::vector<std::string> log = Texts(root.MainLog());
  EXPECT_GE(FindLine(log, "ERR \\d+, HULMSettings\\(\\d+\\): NULL argument passed to GetDocumentHome\\(\\)"), 0);
  EXPECT_GE(FindLine(log, "INF \\d+, HULMSettings\\(\\d+\\): NULL argument passed to GetCGIHome\\(\\)"), 0);
  EXPECT_GE(FindLine(log, "ERR \\d+, HULMSettings\\(\\d+\\): NULL argument passed to GetDefaultDocument\\(\\)"), 0);
}

// The later numeric keys are held to their ranges: a value from the file never sizes work without
// bound, and a missing or unreadable one takes its default without a log line.
TEST(HULMSettings, LaterNumbersTakeTheirDefaultsAndStayInRange) {
  struct Case {
    std::string value;  // empty: the key is missing
    int cgiTimeout, streamLinkHours;
  };
  // Both keys receive the same value. Values below 1 become 1. Large ones stop at 604,800 seconds
  // (7 days) and 8,784 hours (366 days), so "900000" is capped for both. Surrounding spaces are
  // accepted, but trailing text, as in "12x", gives the defaults of 300 and 24.
  const Case cases[] = {
      {"", 300, 24},
      {"5", 5, 5},
      {" 7 ", 7, 7},
      {"0", 1, 1},
      {"-3", 1, 1},
      {"abc", 300, 24},
      {"12x", 300, 24},
      {"99999999999999999999999", 7 * 24 * 3600, 24 * 366},
      {"900000", 7 * 24 * 3600, 24 * 366},
  };
  for (const Case& c : cases) {
    ServerTestRoot root;
    // An empty value means no settings file at all, so both keys are missing.
    if (!c.value.empty()) {
      root.WriteSettings("HULM_CGITimeout = \"" + c.value + "\"\nHULM_StreamLinkHours = \"" +
                         c.value + "\"\n");
    }
    HULM server;
    EXPECT_EQ(server.GetCGITimeout(), c.cgiTimeout) << c.value;
    EXPECT_EQ(server.GetStreamLinkHours(), c.streamLinkHours) << c.value;
    // These keys log nothing, even when missing or unreadable, unlike the earlier keys.
    EXPECT_EQ(root.MainLog().find("HULM_CGITimeout"), std::string::npos) << c.value;
  }
}
