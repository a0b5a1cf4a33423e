#pragma once
// Per-folder and site-wide page texts from "PageInfo.conf" (title, header, footer), and the credit
// line that ends every page. The folder file wins over the site file, which wins over the caller's
// default. Title, header and footer are the owner's HTML and go out unchanged.

// The product's credit text and the address it links to (the product's own about page).
struct PageRun;

inline constexpr const char* kCreditText = "Hulm media server";
inline constexpr const char* kCreditAddress = "/MervaneListing.exe?PAGE=MervaneDisplayAbout";

// folderPath as the request brought it (possibly encoded) or null for the site file alone.
// The output always ends with a terminator at size - 1 at the latest. 0.
int GetTitle(PageRun& run, const char* folderPath, const char* defaultTitle, char* output,
             int size);
int GetHeader(PageRun& run, const char* folderPath, const char* defaultHeader, char* output,
              int size);
// No default: the footer may be empty.
int GetFooter(PageRun& run, const char* folderPath, char* output, int size);

// Writes the credit paragraph and flushes standard output.
void DisplayCredit();
