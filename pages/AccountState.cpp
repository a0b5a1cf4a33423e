#include "pages/AccountState.h"

#include "runtime/accounts/UserStore.h"

void OpenAccountStore() { LoadUserStore(); }

// A store that cannot be opened or is damaged answers "on": the password pages then show, and
// the server refuses everybody anyway.
bool AuthenticationOn() { return SetAuthState(AUTH_STATE_QUERY) == 1; }
