#pragma once
// The search page: the form in the listing's page frame, and the folders and files of the search
// index whose names hold every word asked for, each leading to its place in the listing.
#include "pages/PageRun.h"

// The program's log file.
inline constexpr const char* kSearchLog = "MervaneSearch.log";
// The form's field: the page is asked for as MervaneSearch.exe?Search=words.
inline constexpr const char* kSearchField = "Search";
// A page lists at most this many matches; a word more narrows the search.
inline constexpr int kMaxSearchHits = 500;

// Runs the program for one request (the run made in main, with the server's one argument or
// QUERY_STRING) and answers its exit code: 0, or -1 when the log cannot be created.
int RunSearch(PageRun& run);

// Writes the form, with the words asked for in its field. 0.
int DisplaySearchForm(const PageRun& run, const char* searchText);
// Writes the matches of the index file for the words, or the message that tells how to build a
// missing index. 0.
int DisplaySearchResults(PageRun& run, const char* indexFile, const char* searchText);
