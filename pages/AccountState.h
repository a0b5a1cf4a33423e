#pragma once
// What the listing asks of the user-account store: whether authentication is on, which decides
// whether the password pages are offered.

// Opens the store from the server's settings, once per run.
void OpenAccountStore();
// True while authentication is on.
bool AuthenticationOn();
