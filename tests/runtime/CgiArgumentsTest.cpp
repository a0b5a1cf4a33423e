/*
 * Pins down GetCGIArgument, TranslateCGIInput and FindClosingQuote through tables of inputs and
 * results. GetCGIArgument returns 0 when it finds the name and 101 when it does not. It returns 2
 * for an unclosed quote, 100 when neither a query nor QUERY_STRING is there, and 1 for a null name
 * or output. A remainder pointer lets callers walk repeated arguments. TranslateCGIInput decodes
 * percent escapes and, on request, plus signs, and FindClosingQuote passes over escaped quotes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/TextHelpers.h"
#include "tests/runtime/DriveC.h"

namespace {

struct ArgumentCase {
  const char* name;
  const char* query;
  // 1 runs the value through percent and plus decoding; 0 returns it raw.
  int decode;
  int result;
  const char* value;
};

TEST(GetCGIArgument, Table) {
  TempFolder folder;
  DriveC drive(folder);
  const ArgumentCase cases[] = {
      {"PAGE=", "PAGE=2&IMAGE=x.jpg", 0, 0, "2"},
      {"IMAGE=", "PAGE=2&IMAGE=x.jpg", 0, 0, "x.jpg"},
      {"page=", "PAGE=2&IMAGE=x.jpg", 0, 0, "2"},
      {"PAGE", "PAGEX=3&PAGE=2", 0, 0, "3"},           // a prefix test: PAGEX starts with PAGE
      {"PAGE=", "PAGEX=3&PAGE=2", 0, 0, "2"},
      {"MISSING=", "PAGE=2&IMAGE=x.jpg", 0, 101, ""},
      {"PAGE=", "no equals sign", 0, 101, ""},
      {"B=", "A=1&B", 0, 101, ""},                       // nothing with "=" after the "&"
      {"B=", " A=1& B=2", 0, 0, "2"},                    // blanks before an argument are skipped
      {"B=", "A=1&B=", 0, 0, ""},
      {"Q=", "Q='a&b'&R=1", 0, 0, "a&b"},                // quotes keep "&" and are dropped
      {"R=", "Q='a&b'&R=1", 0, 0, "1"},
      {"R=", "'Q=a&b'&R=1", 0, 0, "1"},                  // a quoted argument is skipped whole
      {"R=", "'Q=a&b&R=1", 0, 101, ""},                  // ...and one never closed ends the search
      {"Q=", "Q=x'y'z&R=1", 0, 0, "x'y'z"},              // only leading and trailing quotes go
      {"Q=", "Q='a&b", 0, 2, ""},                        // an unclosed quote is malformed
      {"Q=", "Q=a+b%41", 1, 0, "a bA"},
      {"Q=", "Q=a+b%41", 0, 0, "a+b%41"},
      {"Q=", "Q='a+b'", 1, 0, "a b"},
  };
  for (const ArgumentCase& c : cases) {
    // Pre-filled so each case proves the output is rewritten, including to empty on a miss.
    char output[2048] = "garbage";
    EXPECT_EQ(c.result, GetCGIArgument(c.name, output, c.query, nullptr, c.decode))
        << c.name << " in " << c.query;
    EXPECT_STREQ(c.value, output) << c.name << " in " << c.query;
  }
  // At least one case in the table must have gone through GetCGIArgument's exception path and left
  // this line in the debug log read through drive.
  EXPECT_NE(std::string::npos,
            drive.DebugLog().find(" COMMON: Exception generated in GetCGIArgument(), LM = "));
}

TEST(GetCGIArgument, RepeatedArgumentsThroughTheRemainder) {
  const char* query = "Image=a&Other=x&Image=b";
  std::vector<std::string> values;
  char output[2048];
  const char* rest = query;
  int rc;
  while ((rc = GetCGIArgument("Image=", output, rest, &rest, 0)) == 0) values.emplace_back(output);
  EXPECT_EQ(101, rc);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), values);
  // After the final miss, rest sits at the query's terminating NUL.
  EXPECT_EQ('\0', *rest);
}

TEST(GetCGIArgument, QueryFromTheEnvironment) {
  char output[2048];
  unsetenv("QUERY_STRING");
  // With no query passed and QUERY_STRING unset there is nothing to search.
  EXPECT_EQ(100, GetCGIArgument("A=", output, nullptr, nullptr, 0));
  setenv("QUERY_STRING", "A=from%20env", 1);
  EXPECT_EQ(0, GetCGIArgument("A=", output, nullptr, nullptr, 1));
  EXPECT_STREQ("from env", output);
  // Unset again so later tests do not inherit the variable.
  unsetenv("QUERY_STRING");
  EXPECT_EQ(1, GetCGIArgument(nullptr, output, "A=1", nullptr, 0));
  EXPECT_EQ(1, GetCGIArgument("A=", nullptr, "A=1", nullptr, 0));
}

TEST(GetCGIArgument, LongValuesAreCutToTheOutput) {
  const std::string value(5000, 'v');
  const std::string query = "A=" + value + "&B=1";
  std::string output(4096, '#');
  ASSERT_EQ(0, GetCGIArgument("A=", output.data(), query.c_str(), nullptr, 1));
  // Output is treated as 2,048 bytes, holding 2,047 characters and a NUL, whatever the real buffer
  // size.
  EXPECT_EQ(std::string(2047, 'v'), output.c_str());
  EXPECT_EQ('#', output[2048]);  // nothing written past the 2,048 bytes
}

TEST(TranslateCGIInput, Table) {
  struct Case {
    const char* input;
    int plus;
    const char* output;
  } cases[] = {
      {"100%25", 1, "100%"},
      {"a%41b", 0, "aAb"},
      {"a%4", 0, "a"},          // an escape cut by the end is dropped
      {"a%", 0, "a"},
      {"a%%b", 0, "ab"},        // "%%" cancels itself
      {"%4g", 0, "\x04"},       // digits as far as they go
      {"a%zzb", 0, "a"},        // no digits: a zero byte, which ends the text
      {"x+y", 1, "x y"},
      {"x+y", 0, "x+y"},
      {"%e9t%C3%A9", 0, "\xe9t\xc3\xa9"},
  };
  for (const Case& c : cases) {
    std::string input = c.input;
    char output[64];
    // The input is copied into a writable string because the call may change it, as the next test
    // shows.
    ASSERT_EQ(0, TranslateCGIInput(input.data(), output, c.plus)) << c.input;
    EXPECT_STREQ(c.output, output) << c.input;
  }
  char output[8];
  EXPECT_EQ(1, TranslateCGIInput(nullptr, output, 0));
}

TEST(TranslateCGIInput, PlusIsChangedInTheInputToo) {
  std::string input = "a+b";
  char output[8];
  TranslateCGIInput(input.data(), output, 1);
  // Plus signs become blanks in the input buffer as well as in the output.
  EXPECT_EQ("a b", input);
}

TEST(FindClosingQuote, Table) {
  struct Case {
    const char* text;
    int position;  // -1 for none
  } cases[] = {
      {"'", 0}, {"ab'c", 2}, {"a\\'b'c", 4}, {"abc", -1}, {"", -1}, {"\\'", -1},
  };
  for (const Case& c : cases) {
    const char* found = FindClosingQuote(c.text);
    // The returned pointer becomes an offset, with -1 for none. In a\'b'c the escaped quote at 2
    // is passed over and the one at 4 is found.
    EXPECT_EQ(c.position, found ? found - c.text : -1) << c.text;
  }
  EXPECT_EQ(nullptr, FindClosingQuote(nullptr));
}

}  // namespace
