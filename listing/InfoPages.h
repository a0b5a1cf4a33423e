#pragma once
// The bodies of the fixed pages: help documents, the about page, the password form and its result.

// Copies the named document of the help folder into the page; nothing when it is missing. 0.
int DisplayDocFile(const char* helpDocument);
// The about page's body, which also closes the page.
void DisplyAbout();
// The form on which a signed-in user chooses a new password. 0.
int ChangeUserPage();
// Changes the password of the request's user. 0 changed; 1 refused before the change; otherwise
// the account store's answer.
int ChangeUserPassword(const char* argument);
