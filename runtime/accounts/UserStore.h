#pragma once
// The user-account store: the one module that reads and writes the user-account file ("user.conf").
//
// The file holds lines key\t\t= "value"; each value is scrambled (UserScramble.h) and written in
// base64. User lines are keyed by the user name, "__auth" holds whether authentication is on and
// "__SIGNATURE" holds a checksum of every other line. A file whose checksum does not match (edited
// by hand, missing, or without a signature) is corrupted: nobody is authenticated and no change is
// accepted until it is restored. A watcher thread reloads the file 2 seconds after anything changes
// in its folder, so a server sees the changes that another program made.
//
// One store per process. Every change replaces the whole file in one rename of a finished, signed
// temporary file of its own beside it, so a crash or a full disk never leaves the store without a
// whole, signed file. The file and its temporary files are its owner's only (mode 0600): the
// scrambling of the passwords has no key, and only the mode keeps them from other local users.
//
// Threads: lookups (AuthenticateUser, GetUserAdminFlag, GetNextUser, SetAuthState with 100) may run
// on many threads at once. Changes and reloads are serialized by the store lock. Between processes
// every change holds the lock file beside the user file ("user.conf.lock") across its read, edit and
// replace, so simultaneous changes by any number of processes all land; the other processes see a
// change through their watchers.
#include <cstdint>

// Result codes.
constexpr int AUTH_NOT_INITIALIZED = 1000;  // the store was never opened
constexpr int AUTH_WRONG_PASSWORD = 1001;
constexpr int AUTH_UNKNOWN_USER = 1002;
constexpr int AUTH_USER_EXISTS = 1003;
constexpr int AUTH_CANNOT_OPEN = 1004;      // the user file or the temporary file cannot be opened
constexpr int AUTH_NO_ENTRY = 1005;         // no entry with that key
constexpr int AUTH_CANNOT_REPLACE = 1006;   // the user file cannot be replaced by the temporary file
constexpr int AUTH_FAILURE = 1007;          // a failure was caught
constexpr int AUTH_BAD_CHARACTER = 1008;    // a name or password holds other than letters and digits
constexpr int AUTH_NO_SIGNATURE = 1011;
constexpr int AUTH_CORRUPTED = 1012;

// SetAuthState modes.
constexpr int AUTH_STATE_OFF = 0;
constexpr int AUTH_STATE_ON = 1;
constexpr int AUTH_STATE_QUERY = 100;
constexpr int AUTH_STATE_FORCE = 128;  // added to 0 or 1: rewrite the entry even when unchanged

// Longest user name and password the store keeps (the server passes at most 63 characters of each).
constexpr int kMaxCredentialLength = 63;

// ---- Operations for the rest of the system ----

// Opens (or, called again, re-opens) the store on the user file (internal notation), loads and
// checks it, and on the first call of the process starts the watcher. 0 opened (also when the file
// is missing or corrupted: the store then refuses everybody); 1 the reader or the watcher cannot be
// made; 1007.
int OpenUserStore(const char* path);
// For the CGI programs: opens the store once per process on the file named by HULM_AuthFile in
// root\conf\hulm.conf. 0 done (or done before); 1 the settings yield no HULM_AuthFile.
int LoadUserStore();
// 0 accepted (*adminFlag, when given, receives the stored flag); 1012, 1000, 1008, 1002, 1001, 1007.
// With authentication off every name and password is accepted with flag 0.
int AuthenticateUser(const char* name, const char* password, int* adminFlag);
// Mode 100 asks; 0 or 1 switch authentication off or on (with 128 added the entry is rewritten even
// when unchanged). Answers the state after the call: 1 on, 0 off. A corrupted or never opened store
// changes nothing.
int SetAuthState(int mode);
// 1012, 1000, 1008, 1003, or 0 / 1004 / 1006 / 1007 from writing the file.
int AddUser(const char* name, const char* password, int reserved, int adminFlag);
// 1012, 1000, 1008 (first character not a letter or digit), 1005 unknown user, 1004, 1006, 1007.
// An unknown user leaves the file untouched.
int RemoveUser(const char* name);
// 1012, 1000, 1008 (name or new password), the AuthenticateUser code for the old password unless
// forced, 1002 when the user does not exist, or the result of writing. The user's line moves to the
// end of the file and keeps its administrator flag.
int SetUserPassword(const char* name, const char* oldPassword, const char* newPassword, int force);
// The stored administrator flag; 0 when corrupted, not opened, unknown, or without a flag.
int GetUserAdminFlag(const char* name);
// Walks the user lines: 0 with the next user's whole line (as stored) in buffer and its flag in
// *adminFlag; 100 when no user line is left; 1012, 1000, 1007. first != 0 starts at the top.
int GetNextUser(char* buffer, int size, int first, int* adminFlag);

// ---- Operations inside the store (also used by HulmUsers and the tests) ----

// Appends the line key\t\t= "encoded value" and re-signs the file in the same replacement.
// length 0: value is a text and the plain value is "%s,%d" of value and flag; otherwise length
// bytes of value as they are. 0, 1000, 1004, 1006, 1007 (1007 also for a value too long to store).
int AddAuthEntry(const char* key, const void* value, int length, int flag);
// Rewrites the file without the first line of that key (case ignored), re-signed. 0, 1000, 1004,
// 1005 (nothing written), 1006, 1007.
int RemoveAuthEntry(const char* key);
// Reloads the file and checks its signature. 0, 1000, 1007.
int ReloadUserFile();
// The watcher thread routine: 1 when the folder cannot be watched, 1007 after a caught failure;
// otherwise it runs until the process ends.
unsigned long WatchUserFile(void* parameter);
// 1 when every character of both texts is an ASCII letter or digit (an empty text passes), else 0.
int IsValidCredential(const char* name, const char* password);
// The 40-byte signature record of the loaded file. 0; 1000; 1011 no (readable) signature entry.
int GetSignature(unsigned char record[40]);
// 0 valid; 1 checksum mismatch; 1000; 1011; 1007.
int ValidateSignature();
// Signs the file as it is (creationTime 0: the file's own). 0, 1000, 1004, 1006, 1007.
int MakeSignature(std::int64_t creationTime);
// Replaces the file's signature line by this record. 0, 1000, 1004, 1006, 1007.
int WriteSignature(const unsigned char record[40]);
// MakeSignature(0).
int ResignUserFile();
// The checksum of the user file read as text, signature lines skipped; 1004 when it cannot be opened.
std::uint64_t UserFileChecksum();

// Writes a new user file holding "__auth" on and one administrator, signed, replacing nothing:
// 1003 when the file exists already. The store must be open on the file's path. 0, 1000, 1003, 1008,
// 1004, 1006, 1007.
int CreateUserFile(const char* adminName, const char* password);
