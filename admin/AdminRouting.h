#pragma once
// The administration program from its start to the choice of the page: the run's set-up, the
// rule that only administrators may use it while authentication is on, and the page table.
#include "admin/AdminPages.h"

// Runs the program for one request (the run made in main) and answers its exit code: 0 on every
// path that ends normally or after a reported error, -1 when the log cannot be created.
int RunConfig(AdminRun& run);
