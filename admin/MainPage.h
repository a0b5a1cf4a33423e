#pragma once
// The administration home: the menu of the program's pages.

struct AdminRun;

// Writes the menu page without its end. 0.
int DisplayMainPage(AdminRun& run);
// The page of SERVER_RESTRICT_ACCESS: address restrictions are kept in the server's own settings
// files, so the page has no body and only its end is written. 0.
int RestrictAccessSetup(AdminRun& run);
