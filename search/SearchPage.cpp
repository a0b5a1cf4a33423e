/*
 * Builds the search page for one request: RunSearch sets up the run, takes the words from the
 * Search= argument and writes the page frame around DisplaySearchResults. That reads the whole
 * index and writes the form; when the text holds any word, WriteHits filters the records by name
 * with NameMatches and turns each match into a hit through HitFor, which looks at the file system.
 * The hits are then written as two tables, folders and files. A missing index replaces both form
 * and results with a note on how to build it.
 */
#include "search/SearchPage.h"

#include <strings.h>

#include <string>
#include <vector>

#include "pages/PageFrame.h"
#include "pages/PageRun.h"
#include "platform/TextFile.h"
#include "runtime/TextHelpers.h"
#include "search/SearchHits.h"
#include "search/SearchIndex.h"
#include "search/SearchWords.h"

namespace {

constexpr const char* kFontFace = "Comic Sans MS";

// The Search= value up to the next "&", decoded: the argument reader takes a lone apostrophe
// (tom's, typed into the address bar) for an unclosed quote and gives nothing.
std::string UnquotedArgument(const char* query) {
  const std::string text = query ? query : "";
  const std::string name = std::string(kSearchField) + "=";
  // Each pass tests the argument that starts at `at`, then moves just past the next "&"; the break
  // below ends the walk after the last argument, before find's npos plus one could wrap back to 0.
  for (std::size_t at = 0; at <= text.size(); at = text.find('&', at) + 1) {
    // Case-insensitive, so search= and SEARCH= are found too; only a name at the very start of a
    // segment counts.
    if (strncasecmp(text.c_str() + at, name.c_str(), name.size()) == 0) {
      // When no "&" follows, find gives npos, the length runs past the end, and substr takes the
      // rest of the query.
      std::string value = text.substr(at + name.size(), text.find('&', at) - at - name.size());
      std::vector<char> decoded(value.size() + 1, '\0');
      TranslateCGIInput(value.data(), decoded.data(), 1);
      return decoded.data();
    }
    if (text.find('&', at) == std::string::npos) break;
  }
  return {};
}

// The words asked for: the Search= argument, decoded and cut to its 1,024-byte buffer.
std::string SearchText(const char* query) {
  char value[2048] = {};
  const int found = GetCGIArgument((std::string(kSearchField) + "=").c_str(), value, query,
                                   nullptr, 1);
  std::string text;
  // 0 is a found argument; 2 is the unclosed-quote case, for which the raw query is decoded
  // directly; any other result leaves the text empty.
  if (found == 0) {
    text = value;
  } else if (found == 2) {
    text = UnquotedArgument(query);
  }
  // At most 1,023 bytes, whichever reader gave the text.
  return text.substr(0, 1023);
}

void MissingIndex() {
  platform::out::Printf(
      "    <p>The search index has not been built yet. An administrator builds it with <a "
      "href=\"MervaneConfig.exe?PAGE=BUILD_INDEX\"><b>Build Search Index</b></a> on the "
      "administration page; searches find what the library held at that moment.</p>\n");
}

void WriteHitRow(const SearchHit& hit) {
  const std::string link = HtmlEscape(hit.link);
  const std::string holderLink = HtmlEscape(hit.holderLink);
  std::string row = "        <tr>\n";
  row += "          <td width=\"5%\"><a href=\"" + link + "\"><img border=\"0\" src=\"" + hit.icon +
         "\"></a></td>\n";
  row += "          <td width=\"55%\"><A HREF=\"" + link + "\"><font face=\"" + kFontFace +
         "\"><b>" + HtmlEscape(hit.name) + "</b></font></A></td>\n";
  row += "          <td width=\"40%\"><A HREF=\"" + holderLink + "\">" +
         HtmlEscape(hit.holderText) + "</A></td>\n";
  row += "        </tr>\n";
  platform::out::Write(row);
}

void WriteHitTable(const char* caption, const std::vector<SearchHit>& hits) {
  if (hits.empty()) return;
  platform::out::Printf("    <p><b>%s</b></p>\n", caption);
  platform::out::Printf("      <table border=\"0\" width=\"100%%\">\n");
  for (const SearchHit& hit : hits) WriteHitRow(hit);
  platform::out::Printf("      </table>\n");
}

// Folders first, then files, each in the index's order (folder by folder). Each hit costs a look
// at the file system, so the walk stops at the first hit past the limit.
void WriteHits(PageRun& run, const std::vector<IndexRecord>& records,
               const std::string& searchText) {
  const std::vector<std::string> words = SearchWords(searchText);
  std::vector<SearchHit> folders, files;
  // shown counts the hits kept in both tables together; more records that a real hit beyond
  // kMaxSearchHits exists.
  int shown = 0;
  bool more = false;
  bool reportedOutside = false;
  for (const IndexRecord& record : records) {
    if (!NameMatches(record.normalizedName, words)) continue;
    std::optional<SearchHit> hit = HitFor(run, record, reportedOutside);
    if (!hit) continue;
    // The check comes after HitFor, so with kMaxSearchHits at 500 it is the 501st real hit that
    // sets more; records that match by name but that HitFor drops never do.
    if (shown == kMaxSearchHits) {
      more = true;
      break;
    }
    ++shown;
    (hit->folder ? folders : files).push_back(std::move(*hit));
  }
  // Escaped once here for every message below, where the text sits between quotes.
  const std::string asked = HtmlEscape(searchText);
  platform::out::Printf("    <hr>\n\n");
  if (shown == 0) {
    platform::out::Printf("    <p>No folder or file matches &quot;%s&quot;.</p>\n", asked.c_str());
    return;
  }
  if (more) {
    platform::out::Printf(
        "    <p>More than %d matches for &quot;%s&quot; (the first %d are shown: add a word to "
        "narrow the search)</p>\n",
        kMaxSearchHits, asked.c_str(), kMaxSearchHits);
  } else {
    platform::out::Printf("    <p>%d %s &quot;%s&quot;</p>\n", shown,
                          shown == 1 ? "match for" : "matches for", asked.c_str());
  }
  WriteHitTable("Folders", folders);
  WriteHitTable("Files", files);
}

}  // namespace

int DisplaySearchForm(const PageRun& run, const char* searchText) {
  try {
    using platform::out::Printf;
    Printf("    <form method=\"GET\" action=\"%s\">\n", "MervaneSearch.exe");
    Printf("      <p align=\"center\"><font face=\"%s\"><b>Find folders and files named</b></font>\n",
           kFontFace);
    Printf("      <input type=\"text\" name=\"%s\" size=\"40\" value=\"%s\">\n", kSearchField,
           HtmlEscape(searchText ? searchText : "").c_str());
    Printf("      <input type=\"submit\" value=\"Search\"></p>\n");
    Printf("    </form>\n");
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in DisplaySearchForm()");
  }
  return 0;
}

int DisplaySearchResults(PageRun& run, const char* indexFile, const char* searchText) {
  try {
    std::vector<IndexRecord> records;
    int malformed = 0;
    // A missing or unreadable index logs a warning and shows only the note, not the form.
    if (ReadSearchIndex(indexFile, records, &malformed) != 0) {
      run.Warning(LOG_SOURCE, __LINE__, "Search index '%s' not found", indexFile);
      MissingIndex();
      return 0;
    }
    if (malformed > 0) {
      run.Warning(LOG_SOURCE, __LINE__, "Search index '%s' holds %d malformed records, skipped", indexFile,
                  malformed);
    }
    DisplaySearchForm(run, searchText);
    // A text without words (empty, or only blanks and underscores) gets the form alone, with no
    // results and no "no match" line.
    if (SearchWords(searchText ? searchText : "").empty()) return 0;
    WriteHits(run, records, searchText);
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in DisplaySearchResults()");
  }
  return 0;
}

int RunSearch(PageRun& run) {
  try {
    const int ready = run.SetUp(kSearchLog);
    // Only 1 means ready; any other value returns before the header is written.
    if (ready != 1) return ready;
    const std::string searchText = SearchText(run.arguments.text);
    DisplayHeader(run, "Lumarel - Search",
                  FixedHeader("<br>Streaming Media Server<br>Search").c_str(), nullptr, 0, 0);
    DisplaySearchResults(run, kSearchIndexFile, searchText.c_str());
    DisplayEnd(run, MediaRootFolder(run).c_str(), nullptr);
  } catch (...) {
    run.Message(LOG_SOURCE, __LINE__, "Exception error caught in function main()");
  }
  platform::out::Finish();  // the page is whole: the server may end the response now
  return 0;
}
