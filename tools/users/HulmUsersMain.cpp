/*
 * Runs the HulmUsers command on the standard streams and exits with its answer.
 */
#include <cstdio>

#include "tools/users/UsersCommand.h"

int main(int argc, char** argv) { return RunUsersCommand(argc, argv, stdin, stdout, stderr); }
