/*
 * Writes a page's meta tags from three sources in a fixed order: the built-in generator tag, then
 * the MetaTag values of the folder's PageInfo file, then those of the site's. Each value is split
 * at its first "=" into name and content. A value without "=" is logged to PageInfoError.Log and
 * dropped. Names and contents are HTML-escaped as they are written.
 */
#include "pages/MetaTags.h"

#include <cstring>
#include <strings.h>

#include "pages/PageInfoFiles.h"
#include "platform/TextFile.h"
#include "runtime/Config.h"
#include "runtime/LogFile.h"
#include "runtime/TextHelpers.h"

namespace {

constexpr const char* kBuiltInTag = "GENERATOR=Lumarel Streaming Media Server";
constexpr const char* kPageInfoErrorLog = "PageInfoError.Log";

// Every MetaTag value of a file, in file order.
std::vector<std::string> MetaTagValues(Config* file) {
  std::vector<std::string> values;
  if (!file) return values;
  char value[1024];
  for (int rc = file->FindFirst_A("MetaTag", value, sizeof value); rc == CFG_OK;
       rc = file->FindNext_A("MetaTag", value, sizeof value)) {
    values.push_back(value);
  }
  return values;
}

}  // namespace

std::unique_ptr<MetaTagRecord> MakeMetaTag(const char* text, const char* fileName) {
  try {
    if (!text) return nullptr;
    const char* equals = std::strchr(text, '=');
    if (!equals) {
      DebugPrintf(kPageInfoErrorLog, "Meta Tag parsing error in text %s found in file %s", text,
                  fileName ? fileName : "");
      return nullptr;
    }
    auto tag = std::make_unique<MetaTagRecord>();
    // The split is at the first "=", so "description=a=b" gives the name "description" and the
    // content "a=b".
    tag->name.assign(text, equals);
    tag->content.assign(equals + 1);
    return tag;
  } catch (...) {
    DebugPrintf(kDebugLog, "MSC: Exception generated in MakeMetaTag");
    return nullptr;
  }
}

const MetaTagRecord* FindMetaTag(const MetaTagTable& table, const char* name) {
  try {
    if (!name) return nullptr;
    // Names are compared without regard to case, so a site "generator" tag yields to the built-in
    // "GENERATOR".
    for (const auto& tag : table) {
      if (strcasecmp(tag->name.c_str(), name) == 0) return tag.get();
    }
  } catch (...) {
    DebugPrintf(kDebugLog, "MSC: Exception generated in FindMetaTag()");
  }
  return nullptr;
}

int DisplayMetaTags(PageRun& run, const char* folderPath) {
  try {
    MetaTagTable table;
    table.push_back(MakeMetaTag(kBuiltInTag, ""));
    // Folder tags come first and are not checked against each other.
    if (folderPath) {
      const std::string name = FolderPageInfoName(folderPath);
      for (const std::string& value : MetaTagValues(FolderPageInfo(run, folderPath))) {
        if (auto tag = MakeMetaTag(value.c_str(), name.c_str())) table.push_back(std::move(tag));
      }
    }
    // A site tag yields to any earlier tag of its name, the built-in one included.
    const std::string siteName = SitePageInfoName(run);
    for (const std::string& value : MetaTagValues(SitePageInfo(run))) {
      auto tag = MakeMetaTag(value.c_str(), siteName.c_str());
      if (tag && !FindMetaTag(table, tag->name.c_str())) table.push_back(std::move(tag));
    }
    for (const auto& tag : table) {
      platform::out::Printf("    <meta name=\"%s\" content=\"%s\">\n",
                            HtmlEscape(tag->name).c_str(), HtmlEscape(tag->content).c_str());
    }
    return 0;
  } catch (...) {
    DebugPrintf(kDebugLog, "MSC: Exception generated in DisplayMetaTags()");
    // A failure after some tags were printed leaves those lines in the page and answers 1.
    return 1;
  }
}
