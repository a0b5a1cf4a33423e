#pragma once
// The installation root recorded at installation, and the paths and names derived from it.

// Registry key and value naming the installation root.
inline constexpr const char* kServiceName = "HULM - Media Server";
inline constexpr const char* kServicesKey = "SYSTEM\\CurrentControlSet\\Services";
inline constexpr const char* kInstallValue = "Install";

// 0 root copied (empty when the value is missing); 102 the key is missing (output empty); 2.
// The root is in internal notation ("\\opt\\hulm") and is read once per process.
int GetRootInstallPath(char* output, int size);
// root + "\\log". 0; 103 buffer too small; 2.
int GetLogPath(char* output, int size);
// log folder + "\\" + name. 0; 103; 2.
int MakeLogFileName(const char* fileName, char* output, int size);
// root\MediaFolder\HELP\name. 0; 104 no root; 103; 2.
int GetHelpPath(const char* helpFile, char* output, int size);
// 1 the name is one of the system's own files (".", "..", album art, notes, Background, THUMBNAIL).
int ReservedFile(const char* fileName);
// Runs of white space become one blank; answers output, null on failure.
char* GetNormalizedName(const char* text, char* output);

// For tests: forget the cached root and reserved names.
void ResetInstallPathCache();
