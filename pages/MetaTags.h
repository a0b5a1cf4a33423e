#pragma once
// The HTML meta tags of a page: the built-in GENERATOR tag first, then the folder file's MetaTag
// values, then the site file's values whose name no earlier tag has.
#include <memory>
#include <string>
#include <vector>

struct PageRun;

struct MetaTagRecord {
  std::string name;     // the value's text before its first "="
  std::string content;  // everything after it, further "=" included
};

using MetaTagTable = std::vector<std::unique_ptr<MetaTagRecord>>;

// Writes the tags into the head. 0 written; 1 a failure was caught.
int DisplayMetaTags(PageRun& run, const char* folderPath);
// A record from a value such as keywords=holiday; null (and a line in "PageInfoError.Log" naming
// fileName) when the value holds no "=".
std::unique_ptr<MetaTagRecord> MakeMetaTag(const char* text, const char* fileName);
// The first tag of that name (case ignored), or null.
const MetaTagRecord* FindMetaTag(const MetaTagTable& table, const char* name);
