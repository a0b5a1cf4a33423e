// The password form of a signed-in user and the page that reports the change.
#include <cstring>
#include <optional>
#include <string>
#include <strings.h>

#include "listing/InfoPages.h"
#include "pages/PageRun.h"
#include "platform/TextFile.h"
#include "runtime/StateChangeOrigin.h"
#include "runtime/TextHelpers.h"
#include "runtime/accounts/UserStore.h"

namespace {

constexpr int kArgumentValueMax = 1023;  // every value is held in a 1,024-byte buffer

// The decoded value of a named argument, cut to its 1,024-byte buffer; none when absent.
std::optional<std::string> Argument(const char* name, const char* text) {
  char value[2048] = {};
  if (GetCGIArgument(name, value, text, nullptr, 1) != 0) return std::nullopt;
  value[kArgumentValueMax] = '\0';
  return value;
}

// The signed-in user, or empty when the text names nobody (see GetSignedInUser).
std::string SignedInUser(const char* argument) {
  char user[kArgumentValueMax + 1];
  return GetSignedInUser(argument, user, sizeof user) == 0 ? user : "";
}

void Flush() { platform::out::Flush(); }

}  // namespace

int ChangeUserPage(const PageRun& run) {
  try {
    platform::out::Printf("<hr>");
    platform::out::Printf("<form method=\"POST\" action=\"%s?%s%s\">\n", kListingProgram, "PAGE=",
                          "ChangePassword");
    platform::out::Printf(
        "  <p>Enter New Password:&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; <input "
        "type=\"password\" name=\"NewPassword1\" size=\"20\"></p>\n");
    platform::out::Printf(
        "  <p>Re-Enter New Password:&nbsp;&nbsp; <input type=\"password\" name=\"NewPassword2\" "
        "size=\"20\"></p>\n");
    platform::out::Printf("  <p>&nbsp;</p>\n");
    platform::out::Printf(
        "  <p><input type=\"submit\" value=\"Submit\" name=\"ChangePassword\"><input "
        "type=\"reset\" value=\"Reset\" name=\"B2\"></p>\n");
    platform::out::Printf("</form>\n");
    platform::out::Printf("<p>&nbsp;</p>\n");
    Flush();
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in ChangeUserPage()");
  }
  return 0;
}

int ChangeUserPassword(const PageRun& run, const char* argument) {
  try {
    LoadUserStore();
    const char* text = argument ? argument : "";
    const std::optional<std::string> password = Argument("NewPassword1=", text);
    const std::optional<std::string> again = Argument("NewPassword2=", text);
    const std::string user = SignedInUser(text);

    platform::out::Printf("<hr>");
    // Only the form of this server's own page changes a password: a link or a form on another
    // site would otherwise change it with the credentials the browser resends by itself.
    const StateChangeCheck check = CheckStateChange(text);
    if (!check.allowed) {
      run.Warning(LOG_SOURCE, __LINE__,
                  "Refused ChangePassword for user '%s': not a POST from this server's pages "
                  "(method '%s', origin '%s')",
                  user.c_str(), check.method.c_str(), check.origin.c_str());
    }
    // A form without both fields is no request to change anything (least of all to an empty
    // password).
    if (user.empty() || !check.allowed || !password || !again) {
      platform::out::Printf("<p>Invalid user information, unable to change password</p>");
      Flush();
      return 1;
    }
    if (*password != *again) {
      platform::out::Printf(
          "<p>Password verification failure. The password and re-entered password do not "
          "match.\n");
      platform::out::Printf("Please use the back button on the browser and retype your password.\n");
      platform::out::Printf(
          "Make sure that you use the same case when re-entering your password the second "
          "time.</p>\n");
      Flush();
      return 1;
    }
    // Forced: the user proved who he is to the server; the form asks for no old password.
    const int result = SetUserPassword(user.c_str(), nullptr, password->c_str(), 1);
    const std::string shownUser = HtmlEscape(user);
    if (result == 0) {
      platform::out::Printf("<p><b>Password for user '%s' updated successfully</b></p>",
                            shownUser.c_str());
    } else {
      platform::out::Printf(
          "<p><b>Error updating password for user '%s'. Passwords can contain any combination of "
          "letters or numbers, no other characters are permitted.</b></p>",
          shownUser.c_str());
    }
    Flush();
    return result;
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in ChangeUserPassword()");
    return 1;
  }
}
