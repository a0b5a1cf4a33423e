#pragma once
// What a matching index record becomes on the search page. The index is a file anyone with write
// access to the CGI home could have made, and it may be older than the library: a record is shown
// only when it names an existing entry strictly below the media root, that the listing itself
// would show (not hidden, not reserved, not omitted, a listed file type or an image).
#include <optional>
#include <string>

#include "search/SearchIndex.h"

struct PageRun;

struct SearchHit {
  bool folder = false;
  std::string name;        // as stored, for the page (not yet HTML-escaped)
  std::string link;        // where the name leads: a folder's page, a playlist, an image's page
  std::string icon;        // the icon URL, already HTML-escaped
  std::string holderLink;  // the page of the folder holding the entry
  std::string holderText;  // that folder shown as Media/Music
};

// Needs a run that is set up (PageRun::SetUp). The first record of a search pointing outside the
// media root is logged as a warning (reportedOutside, false at the search's start, tells whether
// that happened); records of entries the listing hides are dropped silently.
std::optional<SearchHit> HitFor(PageRun& run, const IndexRecord& record, bool& reportedOutside);

// The media root folder: root\MediaFolder\MediaRoot, standardized.
std::string MediaRootFolder(const PageRun& run);

// A value for a query argument: every byte but letters, digits and "-._~" as %XX.
std::string QueryValue(const std::string& text);
