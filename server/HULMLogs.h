#pragma once
// Naming of the server's logs, done once by the HULM constructor (MainLog and RequestLog are
// declared in server/HULM.h).

// Replaces the two process-wide logs with objects writing to the given files.
void NameServerLogs(const char* mainPath, const char* requestPath);
