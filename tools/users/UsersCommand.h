#pragma once
// The HulmUsers command: the installation's way to make the first signed user file (the store
// itself never turns a missing or unsigned file into a valid one) and to change accounts from a
// shell. Its messages go to out and err; the answer is the program's exit code.
//
//   HulmUsers [--file PATH] create --admin NAME [--password PASS]
//   HulmUsers [--file PATH] add NAME [--admin] [--password PASS]
//   HulmUsers [--file PATH] password NAME [--password PASS]
//   HulmUsers [--file PATH] remove NAME
//   HulmUsers [--file PATH] auth on|off|query
//   HulmUsers [--file PATH] list
//
// Without --file the installation's user file is used (HULM_AuthFile of ROOT/conf/hulm.conf).
// Without --password the password is the first line of standard input, so that it never shows on
// a command line.
#include <cstdio>

// Exit codes.
constexpr int kUsersOk = 0;
constexpr int kUsersFailed = 1;  // the store refused or failed; the message names the reason
constexpr int kUsersUsage = 64;

int RunUsersCommand(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err);
