// The status file: how a line is taken apart, and how the table is loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerTestRoot.h"
#include "server/HULM.h"
#include "server/HULMStatus.h"

namespace {

// Walks the table with Head and then Next, copying each record into one StatusRecord buffer whose
// size is the capacity passed in. The loop stops at the first nonzero return code, so an empty
// table gives an empty vector. The copied byte count is filled in but never checked.
std::vector<StatusRecord> Records(LinkList* table) {
  std::vector<StatusRecord> records;
  StatusRecord record;
  std::uint32_t copied = 0;
  for (int rc = table->Head(&record, sizeof record, &copied); rc == 0;
       rc = table->Next(&record, sizeof record, &copied)) {
    records.push_back(record);
  }
  return records;
}

}  // namespace

// Only rows that parse with kOk have their fields compared (see the continue below). Every other
// row checks just the stage at which parsing stopped, so the code, definition and description
// written in those rows are not tested.
TEST(StatusLine, TakesApartOrNamesWhereItBrokeOff) {
  // Both lengths are longer than the kept maximum. The 500 row shows the definition cut to its
  // first 63 characters and the description to its first 1023.
  const std::string longText(100, 'd');
  const std::string longerText(1500, 'e');
  struct Case {
    std::string line;
    StatusParse result;
    int code;
    std::string definition;
    std::string description;
  } cases[] = {
      {"404 \"Not Found\" \"Nothing here.\"", StatusParse::kOk, 404, "Not Found", "Nothing here."},
      {"200 \"OK\" \"Fine\" after \"ignored\"", StatusParse::kOk, 200, "OK", "Fine"},
      {"abc \"A\" \"B\"", StatusParse::kOk, 0, "A", "B"},  // not a number: code 0
      {"301  \"x\"\"y\"", StatusParse::kOk, 301, "x", "y"},
      {"500 \"" + longText + "\" \"" + longerText + "\"", StatusParse::kOk, 500,
       longText.substr(0, 63), longerText.substr(0, 1023)},
      {"404\"NotFound\"\"x\"", StatusParse::kCode, 0, "", ""},
      // A tab does not end the code; the first space does.
      {"404\t\"A\" \"B\"", StatusParse::kDescriptionStart, 404, "B", ""},
      {"500 no quotes", StatusParse::kDefinitionStart, 500, "", ""},
      {"500 \"open", StatusParse::kDefinitionEnd, 500, "", ""},
      {"500 \"A\" none", StatusParse::kDescriptionStart, 500, "A", ""},
      {"500 \"A\" \"open", StatusParse::kDescriptionEnd, 500, "A", ""},
  };
  for (const Case& c : cases) {
    StatusRecord record;
    // ParseStatusLine reads a C string and fills the record passed by reference. Its return value
    // names the stage that failed, or kOk.
    EXPECT_EQ(ParseStatusLine(c.line.c_str(), record), c.result) << c.line;
    if (c.result != StatusParse::kOk) continue;
    EXPECT_EQ(record.code, c.code) << c.line;
    EXPECT_EQ(record.definition, c.definition) << c.line;
    EXPECT_EQ(record.description, c.description) << c.line;
  }
}

// The settings name the status file in backslash notation, the way the server names files. The
// file mixes a comment, an empty line, leading spaces and a tab, a CRLF ending, an indented
// comment and a second record with an existing code.
TEST(StatusTable, KeepsTheFileOrderAndSkipsCommentsAndEmptyLines) {
  ServerTestRoot root;
  root.WriteSettings("HULM_StatusFile = \"conf\\status.conf\"\n");
  root.Write("conf/status.conf",
             "; status codes\n"
             "\n"
             "   \t200 \"OK\" \"Fine.\"\n"
             "404 \"Not Found\" \"Gone.\"\r\n"
             "    ; indented comment\n"
             "404 \"Second\" \"Shadowed.\"\n");
  HULM server;
  // LoadStatus answers 0 when every line loaded.
  EXPECT_EQ(server.LoadStatus(), 0);

  std::vector<StatusRecord> records = Records(server.GetStatusTable());
  // Three records: both comments and the empty line are skipped, and the duplicate 404 is appended
  // after the first instead of replacing it.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].code, 200);
  // "Gone." compares equal only because the trailing CR of that line is not kept in the
  // description.
  EXPECT_STREQ(records[1].definition, "Not Found");
  EXPECT_STREQ(records[1].description, "Gone.");
  EXPECT_STREQ(records[2].definition, "Second");

  // The lookup by the first four bytes meets the first of two records with one code.
  std::int32_t code = 404;
  StatusRecord found;
  // The length starts at the buffer's capacity; Find is given its address.
  std::uint32_t length = sizeof found;
  // A return of 0 means a record was found and copied into found.
  ASSERT_EQ(server.GetStatusTable()->Find(&code, sizeof code, &found, &length, 0), 0);
  EXPECT_STREQ(found.definition, "Not Found");
}

// Each bad line is placed between a good 200 record and a 500 record. LoadStatus then answers 1,
// and the log names the internal path, the line number and the stage. The stage names appear
// exactly as the log spells them, "code" in lower case and the others capitalized.
TEST(StatusTable, ABadLineStopsTheLoadWithItsMessageAndLineNumber) {
  struct Case {
    std::string line;
    const char* stage;
  } cases[] = {
      {"404\"NotFound\"\"x\"", "code"},
      {"404 Not Found", "Definition start"},
      {"404 \"Not Found", "Definition end"},
      {"404 \"Not Found\" Gone", "Description start"},
      {"404 \"Not Found\" \"Gone", "Description end"},
  };
  for (const Case& c : cases) {
    ServerTestRoot root;
    root.WriteSettings("HULM_StatusFile = \"conf\\status.conf\"\n");
    // Lines: 1 the comment, 2 empty, 3 the 200 record, 4 the bad line, 5 the 500 record.
    root.Write("conf/status.conf", "; codes\n\n200 \"OK\" \"Fine.\"\n" + c.line +
                                       "\n500 \"Error\" \"Broken.\"\n");
    HULM server;
    // Line 4 counts the comment and the empty line before it.
    EXPECT_EQ(server.LoadStatus(), 1) << c.line;
    // The records before the bad line stay.
    std::vector<StatusRecord> records = Records(server.GetStatusTable());
    // A single record means loading stopped at the bad line: the 500 record after it is never
    // added.
    ASSERT_EQ(records.size(), 1u) << c.line;
    EXPECT_EQ(records[0].code, 200);
    // The path in the message is the backslash form given by Internal, not the host path.
    std::string expected = "Parsing error in status file '" +
                           root.Internal("conf\\status.conf") + "' on line 4 while getting " +
                           c.stage;
    EXPECT_NE(root.MainLog().find(expected), std::string::npos) << c.line << "\n"
                                                                 << root.MainLog();
  }
}

TEST(StatusTable, AnOverlongLineIsReadInPiecesWithoutOverrun) {
  ServerTestRoot root;
  root.WriteSettings("HULM_StatusFile = \"conf\\status.conf\"\n");
  // The first 2,047 characters are one line: its Description never closes there.
  root.Write("conf/status.conf", "200 \"OK\" \"" + std::string(3000, 'x') + "\"\n");
  HULM server;
  EXPECT_EQ(server.LoadStatus(), 1);
  EXPECT_NE(root.MainLog().find("on line 1 while getting Description end"), std::string::npos);
}
