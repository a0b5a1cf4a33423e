#pragma once
#include <string>
// What the authentication gate decides, on plain texts: which URLs are open to everybody and how
// the Basic credentials of an Authorization header come apart. No socket, no store.

// The protection space every 401 names: one realm for the whole server, so that a client that
// signed in once sends the same credentials for every page.
inline constexpr const char* kAuthRealm = "HULM";

// Longest URL prefix the gate looks at (its URL buffer holds 256 bytes).
inline constexpr int kGateUrlSize = 256;
// The Authorization value and its decoding are each held in 1,024 bytes.
inline constexpr int kCredentialsSize = 1024;

// True for URLs below /NA/ (case ignored, backslashes read as slashes): the page furniture that
// pages show before anybody has logged in. Only the first 255 characters are looked at.
bool IsOpenPath(const char* url);

// Decodes the value of an Authorization header (the scheme word before the first blank is skipped
// unexamined) and splits it at its first colon. The name and the password are cut to fit their
// buffers (63 characters for 64 bytes). False, with both outputs empty, when there is no colon
// or the decoded text holds a zero byte before its end (credentials that would pass cut short).
// The decoded text is wiped before returning; the caller wipes the password when done.
bool SplitCredentials(const char* authorization, char* name, int nameSize, char* password,
                      int passwordSize);

// The whole 401 answer: the status line with the reason phrase given, the Basic challenge with
// the server's realm, and the blank line, every line ending in CR LF (strict clients refuse
// bare line feeds; without a realm some players give up instead of asking for a password).
std::string BasicChallenge(const char* definition);
