/*
 * Decides which names a listing shows and which icon each one gets, using lists read from the
 * display settings. The include and omit chains are loaded into the run's filters on the first
 * DisplayLink call and reused afterwards. Every comparison runs on an upper-cased copy of the text
 * against values that were loaded upper-cased. Icon values are cached in the run under the
 * upper-cased key, so each key is read from the settings only once.
 */
#include "pages/ListingFilters.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "pages/PageRun.h"
#include "platform/NoCase.h"
#include "runtime/LogFile.h"
#include "runtime/TextHelpers.h"

namespace {

void Upper(const char* text, std::string& upper) {
  upper.assign(text);
  for (char& c : upper) c = static_cast<char>(platform::FoldUpper(static_cast<unsigned char>(c)));
}

// Walks to the chain's null tail and links the new chain there, so repeated loads extend the list
// rather than replace it; a null chain leaves it unchanged.
void Append(ConfigEntry** head, ConfigEntry* chain) {
  ConfigEntry** end = head;
  while (*end) end = &(*end)->next;
  *end = chain;
}

const PageRun::Filters& LoadedFilters(PageRun& run) {
  PageRun::Filters& filters = run.filters;
  if (!filters.loaded) {
    // The flag is set before the loads, so a load that fails is not retried on later calls, and
    // the lists stay as far as they got.
    filters.loaded = true;
    LoadIncludeList(run, &filters.include);
    LoadOmitList(run, &filters.omit);
  }
  return filters;
}

void CopyMatch(char* match, int size, const char* entry) {
  CopyToBuffer(match, size, entry);
}

}  // namespace

int LoadOmitList(const PageRun& run, ConfigEntry** head) {
  try {
    if (!head || !run.settings) return 2;
    Append(head, run.settings->LoadEnteries("Omit", CFG_CASE_UPPER));
    return 0;
  } catch (const std::bad_alloc&) {
    return 1;
  } catch (...) {
    DebugPrintf(kDebugLog, "MSC: Exception generated in LoadOmitList()");
    return 2;
  }
}

int LoadIncludeList(const PageRun& run, ConfigEntry** head) {
  try {
    if (!head || !run.settings) return 2;
    ConfigEntry* fileTypes = run.settings->LoadEnteries("FileType", CFG_CASE_UPPER);
    // A missing FileType returns before Image is read, so no image types enter the include list.
    if (!fileTypes) return 101;
    Append(head, fileTypes);
    ConfigEntry* images = run.settings->LoadEnteries("Image", CFG_CASE_UPPER);
    if (!images) return 101;
    Append(head, images);
    return 0;
  } catch (const std::bad_alloc&) {
    return 101;
  } catch (...) {
    DebugPrintf(kDebugLog, "MSC: Exception generated in LoadIncludeList()");
    return 2;
  }
}

int DisplayLink(PageRun& run, const char* text, int flags, char* match, int size) {
  try {
    if (!text || !match || size <= 0) return 0;
    match[0] = '\0';
    const PageRun::Filters& filters = LoadedFilters(run);
    std::string upper;
    Upper(text, upper);
    if (flags & kLinkOmitTest) {
      for (const ConfigEntry* e = filters.omit; e; e = e->next) {
        // This is a substring test: an omit value "TEMP" hides "C:\MUSIC\TEMPO.MP3" as well as a
        // folder named Temp.
        if (upper.find(e->value) != std::string::npos) {
          CopyMatch(match, size, e->value);
          return 0;
        }
      }
    }
    if (flags & kLinkIncludeTest) {
      for (const ConfigEntry* e = filters.include; e; e = e->next) {
        if (EndsWithNoCase(upper, e->value)) {
          CopyMatch(match, size, e->value);
          return 1;
        }
      }
      // With the include test, a name that matches no entry is hidden, and the THUMBNAIL rule
      // below is never reached.
      return 0;
    }
    return upper.find("THUMBNAIL") == std::string::npos ? 1 : 0;
  } catch (...) {
    DebugPrintf(kDebugLog, "MSC: Exception generated in DisplayLink()");
    // An unexpected failure shows the link rather than hiding it.
    return 1;
  }
}

char* GetIconFileName(PageRun& run, const char* iconName, char* buffer, int size) {
  try {
    if (!buffer || size <= 0) return nullptr;
    static const char* const kIconKeys[] = {"IconFolder", "IconFolderOpen", "IconPicture",
                                            "IconDownload"};
    std::string key;
    for (const char* k : kIconKeys) {
      if (iconName && strcasecmp(iconName, k) == 0) key = k;
    }
    if (key.empty()) {
      // For a file type, the buffer's current text forms the key, so ".MP3" gives "Icon.MP3".
      key = std::string("Icon") + buffer;
      if (key.size() > 1023) return nullptr;
    }
    // One lookup per key and run: a page of a thousand songs asks for the same few icons.
    std::map<std::string, std::string>& icons = run.iconValues;
    std::string upperKey;
    Upper(key.c_str(), upperKey);
    auto found = icons.find(upperKey);
    if (found == icons.end()) {
      char value[1024];
      run.settings->FindFirst_A(key.c_str(), value, sizeof value);
      found = icons.emplace(upperKey, value).first;
    }
    std::snprintf(buffer, size, "%s", found->second.c_str());
    return buffer;
  } catch (...) {
    DebugPrintf(kDebugLog, "MSC: Exception generated in GetIconFileName()");
    return nullptr;
  }
}

bool ExtensionInList(const ConfigEntry* list, const char* name) {
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  if (!dot) return false;
  for (const ConfigEntry* e = list; e; e = e->next) {
    if (e->value && platform::EqualNoCase(dot, e->value)) return true;
  }
  return false;
}
