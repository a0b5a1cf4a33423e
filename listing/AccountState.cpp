#include "listing/AccountState.h"

// Stand-in until the user-account store is part of the build: authentication counts as off.
void OpenAccountStore() {}

bool AuthenticationOn() { return false; }
