// The user account manager's page: the authentication switch, the password reset, the new user
// and the deletion, each a form posting to its result page.
#include <cstring>

#include "admin/AdminPages.h"
#include "admin/UserAccess.h"
#include "platform/TextFile.h"
#include "runtime/TextHelpers.h"
#include "runtime/accounts/UserStore.h"

namespace {


// The action is kConfigProgram, kPageArgument and pageId written back to back. The result page is
// chosen by pageId, so the id must match one of the result pages' ids.
void FormStart(const char* pageId) {
  platform::out::Printf("      <form method=\"POST\" action=\"%s%s%s\">\n", kConfigProgram,
                        kPageArgument, pageId);
}

void AuthenticationForm() {
  FormStart("AUTH_STATE");
  // The current state is read with the query value, so the matching radio button comes
  // pre-checked. Any answer other than on checks No.
  const bool on = SetAuthState(AUTH_STATE_QUERY) == AUTH_STATE_ON;
  // Both buttons share the name __auth, so only one value is posted: "on" or "off".
  // SetAuthenticationState compares it ignoring case.
  SendToBrowser("        <p>Authentication Enabled: &nbsp;&nbsp; <input type=\"radio\" value=\"%s\" "
                "%s name=\"%s\">Yes&nbsp;",
                "on", on ? "checked" : "", "__auth");
  SendToBrowser("        <input type=\"radio\" name=\"%s\" value=\"%s\" %s>No&nbsp;", "__auth", "off",
                on ? "" : "checked");
  platform::out::Printf("%s",
                        "       <br><br><input type=\"submit\" value=\"Submit\" name=\"SetAuth\">"
                        "<input type=\"reset\" value=\"Reset\" name=\"B2\">\n"
                        "      </form>\n"
                        "      <hr>\n\n");
}

// A form's heading runs straight into the form's opening line, with no line feed between them.
void Heading(const char* text) {
  platform::out::Printf("      <p><font size=\"5\"><b>%s</b></font></p>", text);
}

// Passing multiple 0 gives a single-choice list, so exactly one UserList value is posted for the
// reset.
void ResetPasswordForm(AdminRun& run) {
  Heading("Reset Password:");
  FormStart("RESET_PASSWORD");
  platform::out::Printf("%s", "        <p>\n          <b>Select User: </b>\n");
  DisplayUserList(run, 0);
  platform::out::Printf(
      "%s",
      "        </p>\n"
      "        <p><b>New Password: <input type=\"password\" name=\"NewPassword\"></b></p>\n"
      "       <input type=\"submit\" value=\"Reset Password\" name=\"ChangePassword\">"
      "<input type=\"reset\" value=\"Reset\" name=\"B2\">\n"
      "      </form>\n"
      "      <hr>\n");
}

void AddUserForm() {
  Heading("Add New User:");
  FormStart("ADD_NEW_USER");
  platform::out::Printf(
      "%s",
      "        <p><b>User ID: <input type=\"text\" name=\"UserID\"></b>\n"
      "        <p><b>New Password: <input type=\"password\" name=\"Password\"></b></p>\n"
      "        <p><b>Administrator <input type=\"checkbox\" name=\"Administrator\" "
      "value=\"TRUE\"></b></p>\n"
      "        <input type=\"submit\" value=\"Add User\" name=\"AddNewUser\">"
      "<input type=\"reset\" value=\"Reset\" name=\"B2\">\n"
      "      </form>\n"
      "      <hr>\n");
}

// Passing multiple 1 lets several UserList values be posted; DeleteUsers takes them in turn.
void DeleteUsersForm(AdminRun& run) {
  Heading("Delete User(s):");
  FormStart("DELETE_USERS");
  platform::out::Printf("%s", "        <p>\n          <b>Select User(s): </b>\n");
  DisplayUserList(run, 1);
  platform::out::Printf("%s",
                        "        </p>\n"
                        "       <input type=\"submit\" value=\"Delete User(s)\" name=\"DeleteUser\">"
                        "<input type=\"reset\" value=\"Reset\" name=\"B2\">\n"
                        "      </form>\n");
}

}  // namespace

// The forms are written in a fixed order: the switch, the reset, the new user, the deletion. An
// exception is logged and ends the page where it was, and the output is flushed in both cases.
int DisplayUserAccess(AdminRun& run) {
  try {
    DisplayStart(run, "User Account Manager");
    AuthenticationForm();
    ResetPasswordForm(run);
    AddUserForm();
    DeleteUsersForm(run);
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__,
                 "Exception trapped in function DisplayUserAccess()");
  }
  platform::out::Flush();
  return 0;
}

int DisplayUserList(AdminRun& run, int multiple) {
  try {
    // Each stored line is read into this buffer. GetNextUser gets 1 on its first call and 0 on
    // each later call.
    char entry[1024];
    int adminFlag = 0;
    int rc = GetNextUser(entry, sizeof entry, 1, &adminFlag);
    platform::out::Printf("          <select size=\"5\" name=\"UserList\" %s>\n",
                          multiple == 1 ? "multiple" : "");
    // The loop stops at the first non-zero answer, so a failing first call leaves the select
    // empty.
    for (; rc == 0; rc = GetNextUser(entry, sizeof entry, 0, &adminFlag)) {
      // The stored line is name<white space>= "value": the name ends at the first of either.
      const char* name = SkipWhite(entry);
      // For example, "  guest = ..." gives the name "guest", with length 5.
      const std::size_t length = std::strcspn(name, "= \t\n\v\f\r");
      // A line whose first non-blank character is '=' yields no name and is skipped.
      if (length == 0) continue;
      // Names come from the account file, so they are escaped. The " (A)" marker added here is
      // what CutAtMarker strips when the form is posted.
      platform::out::Printf("            <option>%s %s</option>\n",
                            HtmlEscape(std::string_view(name, length)).c_str(),
                            adminFlag == 1 ? "(A)" : "");
    }
    platform::out::Printf("          </select>\n");
  } catch (...) {
    AdminMessage(run, LOG_SOURCE, __LINE__,
                 "Exception trapped in function DisplayUserList()");
  }
  return 0;
}
