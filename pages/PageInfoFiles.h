#pragma once
// The two "PageInfo.conf" files a page consults: the one in the folder shown and the site-wide one
// below the installation root. Each is read once per run and kept in the run; an absent file has
// no values.
#include <string>

class Config;
struct PageRun;

// The folder file for a folder path as the request brought it (decoded here); null without a
// folder or when the folder has none.
Config* FolderPageInfo(PageRun& run, const char* folderPath);
Config* SitePageInfo(PageRun& run);
// The file names, for reports.
std::string FolderPageInfoName(const char* folderPath);
std::string SitePageInfoName(const PageRun& run);
