#pragma once
// The user account manager: one page with four forms (authentication on or off, a new password,
// a new user, deleting users) and one result page per form. Every change goes through the
// user-account store (runtime/accounts/UserStore.h), which owns the file, its checks and its rules;
// these pages only collect the posted fields, call the store and report what it answered.
//
// Each page writes its own page start; the program's entry writes the page end. User names come
// from the store or from the browser, so every one of them is HTML-escaped where it lands.

struct AdminRun;

// The page with the four forms ("USER_ACCESS"). 0.
int DisplayUserAccess(AdminRun& run);
// The <select> of the user list, one option per user in the order of the account file, an
// administrator marked "name (A)". multiple 1 lets several users be chosen. 0.
int DisplayUserList(AdminRun& run, int multiple);

// The result pages. Each answers the store's result, 0 when nothing failed.
// "AUTH_STATE": __auth "off" (any case) switches authentication off, any other value on.
int SetAuthenticationState(AdminRun& run);
// "RESET_PASSWORD": UserList gets NewPassword, without asking for the old one.
int ResetUserPassword(AdminRun& run);
// "ADD_NEW_USER": UserID with Password; an administrator when Administrator is "TRUE" in any case.
int AddUserAccount(AdminRun& run);
// "DELETE_USERS": every UserList value in turn, except currentUser's own account (case ignored),
// which the signed-in administrator cannot delete. Answers the last RemoveUser result.
int DeleteUsers(AdminRun& run, const char* currentUser);
