#pragma once
// One installation and one running server per test suite, with a small document tree and the
// fixture CGI program in the CGI home and in its LA folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/support/Installation.h"
#include "tests/e2e/support/RawHttp.h"
#include "tests/e2e/support/Server.h"

// What the server appends after the user for Get(): the method, the Host and no origin.
inline const std::string kGetPairs = "&HULM_METHOD=GET&HULM_HOST=localhost&HULM_ORIGIN=";

class ServingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  static e2e::Installation& Installation() { return *installation_; }
  static std::uint16_t Port() { return installation_->Port(); }

  // One request from 127.0.0.1 to `address`, or from `source`; everything until the close.
  static e2e::RawResponse Ask(const std::string& request, const std::string& address = "127.0.0.1",
                              const std::string& source = {});
  // "GET <url> HTTP/1.1" with a Host header.
  static e2e::RawResponse Get(const std::string& url);
  // Waits until the log holds the text.
  static bool LogShows(const std::string& log, const std::string& text);

  // A document of the tree, byte for byte.
  static std::string Document(const std::string& relative);

 private:
  static std::unique_ptr<e2e::Installation> installation_;
  static std::unique_ptr<e2e::Server> server_;
};
