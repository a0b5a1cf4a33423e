/*
 * Parses the command line into options, checks the number of words each command takes, gets a
 * password from --password or the first input line, opens the user store (the --file path or the
 * installation's) and then calls one store operation. Every store result passes through Report,
 * which prints the success text on out or the reason and code on err and turns it into an exit
 * code. The store is always opened before any command's operation runs.
 */
#include "tools/users/UsersCommand.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/Path.h"
#include "runtime/accounts/UserFile.h"
#include "runtime/accounts/UserStore.h"

namespace {

struct Reason {
  int code;
  const char* text;
};

// Store result codes and their messages; AUTH_UNKNOWN_USER and AUTH_NO_ENTRY share one text.
const Reason kReasons[] = {
    {AUTH_NOT_INITIALIZED, "the user file cannot be found (is the installation recorded?)"},
    {AUTH_WRONG_PASSWORD, "wrong password"},
    {AUTH_UNKNOWN_USER, "no such user"},
    {AUTH_USER_EXISTS, "exists already"},
    {AUTH_CANNOT_OPEN, "the user file or its temporary file cannot be written"},
    {AUTH_NO_ENTRY, "no such user"},
    {AUTH_CANNOT_REPLACE, "the user file cannot be replaced"},
    {AUTH_FAILURE, "unexpected failure"},
    {AUTH_BAD_CHARACTER, "names and passwords hold letters and digits only, at most 63 (a name at least 1)"},
    {AUTH_NO_SIGNATURE, "the user file has no signature"},
    {AUTH_CORRUPTED, "the user file is missing or damaged (its signature does not match)"},
};

// First matching code wins; any code not in the table gets a generic text.
const char* ReasonText(int code) {
  for (const Reason& r : kReasons) {
    if (r.code == code) return r.text;
  }
  return "unexpected result";
}

struct Options {
  std::string file;
  std::string command;
  std::vector<std::string> words;  // arguments of the command
  std::optional<std::string> password;
  std::optional<std::string> admin;  // create's administrator
  bool adminFlag = false;            // add --admin
};

void Usage(std::FILE* err) {
  std::fputs(
      "usage: HulmUsers [--file PATH] create --admin NAME [--password PASS]\n"
      "       HulmUsers [--file PATH] add NAME [--admin] [--password PASS]\n"
      "       HulmUsers [--file PATH] password NAME [--password PASS]\n"
      "       HulmUsers [--file PATH] remove NAME\n"
      "       HulmUsers [--file PATH] auth on|off|query\n"
      "       HulmUsers [--file PATH] list\n"
      "Without --password the password is read from the first line of standard input.\n"
      "Without --file the installation's user file is used.\n",
      err);
}

// Options may stand anywhere; the first bare word is the command and later bare words are its
// arguments. --admin takes a value only once create has been read, so in 'create --admin NAME'
// NAME is the administrator, while before create it only sets adminFlag. An option without its
// value or an unknown dash option fails.
bool Parse(int argc, const char* const* argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i past the value, so that a value such as '-x' is never parsed as an option or word.
    auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--file") {
      std::optional<std::string> v;
      if (!value(v)) return false;
      o.file = *v;
    } else if (a == "--password") {
      if (!value(o.password)) return false;
    } else if (a == "--admin") {
      // create names its administrator; add only marks the new user as one.
      if (o.command == "create") {
        if (!value(o.admin)) return false;
      } else {
        o.adminFlag = true;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return false;
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      o.words.push_back(a);
    }
  }
  return !o.command.empty();
}

// Reads at most 255 characters; the line end (\n or \r\n) is cut off, so an empty line gives an
// empty password, and only end of input gives none.
std::optional<std::string> ReadPassword(std::FILE* in) {
  char line[256];
  if (std::fgets(line, sizeof line, in) == nullptr) return std::nullopt;
  line[std::strcspn(line, "\r\n")] = '\0';
  return std::string(line);
}

// Result 0 prints the success text and gives kUsersOk; any other prints the reason and code on err
// and gives kUsersFailed.
int Report(int rc, const std::string& what, std::FILE* out, std::FILE* err) {
  if (rc == 0) {
    std::fprintf(out, "%s\n", what.c_str());
    return kUsersOk;
  }
  std::fprintf(err, "HulmUsers: %s: %s (%d)\n", what.c_str(), ReasonText(rc), rc);
  return kUsersFailed;
}

int List(std::FILE* out, std::FILE* err) {
  char line[1024];
  int flag = 0, rc = 0;
  // first is 1 on the first call only; each 0 result is one user, with flag 1 marking an
  // administrator, and only the LineKey part of the line is printed.
  for (int first = 1; (rc = GetNextUser(line, sizeof line, first, &flag)) == 0; first = 0) {
    std::fprintf(out, "%s%s\n", std::string(LineKey(line)).c_str(), flag == 1 ? " (administrator)" : "");
  }
  // 100 ends the listing normally; any other nonzero result is reported as a failure of list.
  return rc == 100 ? kUsersOk : Report(rc, "list", out, err);
}

}  // namespace

// Answers kUsersUsage for bad arguments or a missing password, kUsersFailed when the store refuses
// or cannot be opened, and kUsersOk otherwise.
int RunUsersCommand(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err) {
  Options o;
  if (!Parse(argc, argv, o)) {
    Usage(err);
    return kUsersUsage;
  }
  const std::string& c = o.command;
  // create and list take no word and every other command exactly one, so 'remove' without a name
  // or 'list x' prints the usage; an unknown command with one word reaches the usage at the end.
  std::size_t wantWords = c == "create" || c == "list" ? 0 : 1;
  if (o.words.size() != wantWords || (c == "create" && !o.admin)) {
    Usage(err);
    return kUsersUsage;
  }
  // remove, auth and list never read standard input.
  bool needsPassword = c == "create" || c == "add" || c == "password";
  if (needsPassword && !o.password) {
    o.password = ReadPassword(in);
    if (!o.password) {
      std::fprintf(err, "HulmUsers: no password given (--password, or a line on standard input)\n");
      return kUsersUsage;
    }
  }

  // An explicit path goes through platform::InternalPath, and failing to open it is reported as
  // AUTH_FAILURE.
  if (!o.file.empty()) {
    if (OpenUserStore(platform::InternalPath(o.file).c_str()) != 0) return Report(AUTH_FAILURE, "open", out, err);
  } else if (LoadUserStore() != 0) {
    std::fprintf(err, "HulmUsers: the installation names no user file (HULM_AuthFile); give --file\n");
    return kUsersFailed;
  }

  // Commands without a password get an empty string.
  const char* password = o.password ? o.password->c_str() : "";
  if (c == "create") {
    return Report(CreateUserFile(o.admin->c_str(), password), "created with administrator '" + *o.admin + "'",
                  out, err);
  }
  if (c == "list") return List(out, err);
  const std::string& name = o.words[0];
  if (c == "add") {
    return Report(AddUser(name.c_str(), password, 0, o.adminFlag ? 1 : 0), "user '" + name + "' added", out, err);
  }
  if (c == "password") {
    return Report(SetUserPassword(name.c_str(), nullptr, password, 1), "password of '" + name + "' set", out, err);
  }
  if (c == "remove") return Report(RemoveUser(name.c_str()), "user '" + name + "' removed", out, err);
  if (c == "auth") {
    // Any other word gives -1 and the usage.
    int mode = name == "on" ? AUTH_STATE_ON : name == "off" ? AUTH_STATE_OFF : name == "query" ? AUTH_STATE_QUERY : -1;
    if (mode < 0) {
      Usage(err);
      return kUsersUsage;
    }
    // Refused changes leave the state as it was; tell why.
    if (ValidateSignature() != 0) return Report(AUTH_CORRUPTED, "auth", out, err);
    int state = SetAuthState(mode);
    // Every state other than AUTH_STATE_ON prints as off.
    std::fprintf(out, "authentication %s\n", state == AUTH_STATE_ON ? "on" : "off");
    // query always succeeds; on or off succeeds only when the resulting state is the one asked
    // for, so 'auth on' that leaves it off prints 'authentication off' and fails.
    return mode == AUTH_STATE_QUERY || state == mode ? kUsersOk : kUsersFailed;
  }
  Usage(err);
  return kUsersUsage;
}
