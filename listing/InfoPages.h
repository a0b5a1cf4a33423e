#pragma once
// The bodies of the fixed pages: help documents, the about page, the password form and its result.
// The routing writes each page's header and end around them (the about page ends itself).

struct PageRun;

// Copies the named document of the help folder (root\MediaFolder\HELP) into the page, byte for
// byte; nothing when it is missing. 0.
int DisplayDocFile(const PageRun& run, const char* helpDocument);
// The about page's body, which also closes the page.
void DisplyAbout(const PageRun& run);
// The form on which a signed-in user chooses a new password; it posts to PAGE=ChangePassword. 0.
int ChangeUserPage(const PageRun& run);
// Changes the password of the request's user (the server's HULM_SUSER pair) to NewPassword1 when
// NewPassword2 repeats it. 0 changed; 1 refused before the change (no single user named, the two
// entries differ); otherwise the account store's answer (the message names the user).
int ChangeUserPassword(const PageRun& run, const char* argument);
