// The result pages of the user account manager's four forms. Each reports what the store answered;
// the store alone decides what a valid name or password is.
#include <cstring>
#include <string>
#include <strings.h>

#include "admin/AdminPages.h"
#include "admin/UserAccess.h"
#include "platform/TextFile.h"
#include "runtime/TextHelpers.h"
#include "runtime/accounts/UserStore.h"

namespace {

// Posted values are read into buffers of this size (the argument reader fills at most 2,048).
constexpr int kFieldSize = 2048;

// A user list option is posted as its text, "name (A)" for an administrator: the name is what
// comes before " (".
void CutAtMarker(char* name) {
  // For example, "guest (A)" becomes "guest". A name without the marker is left as is.
  if (char* marker = std::strstr(name, " (")) *marker = '\0';
}

// A null pointer is treated as an empty string.
std::string Escaped(const char* text) { return HtmlEscape(text ? text : ""); }

}  // namespace

// An empty __auth value changes nothing and shows an error. "off" in any case switches
// authentication off, and any other value switches it on. The answer is 0 unless an exception is
// thrown.
int SetAuthenticationState(AdminRun& run) {
  try {
    DisplayStart(run, "User Account Manager - Set Authentication State");
    char choice[kFieldSize];
    AdminArgument(run, "__auth", choice, sizeof choice);
    // An empty value gets the error line and changes nothing.
    if (choice[0] == '\0') {
      SendToBrowser("<p><b>Error on page</b></p>");
    } else if (strcasecmp(choice, "off") == 0) {
      SetAuthState(AUTH_STATE_OFF);
      SendToBrowser("<p><b>User Authentication Disabled</b></p>");
    } else {
      SetAuthState(AUTH_STATE_ON);
      SendToBrowser("<p><b>User Authentication Enabled</b></p>");
    }
    return 0;
  } catch (...) {
    return AUTH_FAILURE;
  }
}

// The fields are read and the marker cut before the page start, so the name passed to the store is
// bare.
int ResetUserPassword(AdminRun& run) {
  int rc = 0;
  try {
    char name[kFieldSize];
    char password[kFieldSize];
    AdminArgument(run, "UserList", name, sizeof name);
    AdminArgument(run, "NewPassword", password, sizeof password);
    CutAtMarker(name);
    DisplayStart(run, "User Account Manager - Reset Password");
    // A null old password with the last argument 1 resets the password without checking the old
    // one.
    rc = SetUserPassword(name, nullptr, password, 1);
    if (rc == 0) {
      SendToBrowser("<p><b>Password for user '%s' updated successfully</b></p>", Escaped(name).c_str());
    } else {
      SendToBrowser("<p><b>Error updating password for user '%s'. Make sure that the password "
                    "contains only letters and numbers. No other characters are allowed.</b></p>",
                    Escaped(name).c_str());
    }
  } catch (...) {
    // A store failure code that is already set survives a later exception; only 0 is replaced by
    // AUTH_FAILURE.
    if (rc == 0) rc = AUTH_FAILURE;
  }
  return rc;
}

int AddUserAccount(AdminRun& run) {
  int rc = 0;
  try {
    DisplayStart(run, "User Account Manager - Add New User");
    char name[kFieldSize];
    char password[kFieldSize];
    char administrator[kFieldSize];
    AdminArgument(run, "UserID", name, sizeof name);
    AdminArgument(run, "Password", password, sizeof password);
    AdminArgument(run, "Administrator", administrator, sizeof administrator);
    // An unchecked checkbox posts no value, so anything other than "TRUE" in some case adds an
    // ordinary user.
    const int adminFlag = strcasecmp(administrator, "TRUE") == 0 ? 1 : 0;
    rc = AddUser(name, password, 0, adminFlag);
    // The name is escaped once and used by each of the three messages.
    const std::string shown = Escaped(name);
    if (rc == 0) {
      SendToBrowser("<p><b>User '%s' added successfully<b></p>", shown.c_str());
    } else if (rc == AUTH_USER_EXISTS) {
      SendToBrowser("<p><b>User '%s' already exists, please choose a different user id and try "
                    "again.</b></p>",
                    shown.c_str());
    } else {
      SendToBrowser("<p><b>Error adding user '%s'. Make sure that the user id and password contain "
                    "only letters and numbers. No other characters are allowed.</b></p>",
                    shown.c_str());
    }
  } catch (...) {
    if (rc == 0) rc = AUTH_FAILURE;
  }
  return rc;
}

int DeleteUsers(AdminRun& run, const char* currentUser) {
  int rc = 0;
  try {
    DisplayStart(run, "User Account Manager - Delete User(s)");
    platform::out::Printf("<p>Deleting User(s):\n  <ul>\n");
    const char* self = currentUser ? currentUser : "";
    // Each posted UserList value is taken in turn, and an empty one ends the loop.
    for (std::string name : AdminArgumentValues(run, "UserList")) {
      if (name.empty()) break;
      CutAtMarker(name.data());
      // The cut is made in place, so the size is shrunk to the shortened text.
      name.resize(std::strlen(name.c_str()));
      // The names are compared ignoring case. A null currentUser becomes "", which no name that
      // reaches this point can match, since empty names already ended the loop.
      if (strcasecmp(name.c_str(), self) == 0) {
        // Deleting the account in use would lock its administrator out halfway through the work.
        SendToBrowser("      <li>Error deleting user '%s' because this account is currently being "
                      "used to administer the system.</li>",
                      Escaped(self).c_str());
        continue;
      }
      // rc is overwritten for each user, so the answer is the last removal's result. A skipped own
      // account leaves rc as it was.
      rc = RemoveUser(name.c_str());
      if (rc == 0) {
        platform::out::Printf("    <li>User '%s' deleted successfully</li>\n", Escaped(name.c_str()).c_str());
      } else {
        platform::out::Printf("    <li>Error %d deleting user '%s'</li>\n", rc, Escaped(name.c_str()).c_str());
      }
      // Output is flushed after each user, so the list grows on the page as the deletions happen.
      platform::out::Flush();
    }
    platform::out::Printf("    </ul>\n");
  } catch (...) {
    if (rc == 0) rc = AUTH_FAILURE;
  }
  return rc;
}
