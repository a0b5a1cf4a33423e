// The authentication gate. Until the user-account store is wired in, authentication is off:
// nothing needs credentials and every request is admitted.
#include "server/HTTPDoc.h"

int HTTPDoc::AuthenticationRequired() { return 0; }

int HTTPDoc::Authenticate() { return 0; }
