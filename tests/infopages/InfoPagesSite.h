#pragma once
// What the information page tests share: the installed help documents and the body of a fixed page.
#include <string>

#include "ListingInstallation.h"

// The repository's install/ folder.
fs::path InstallData();

// Copies the help documents of the installation data into the site's help folder.
void InstallHelpDocuments(ListingInstallation& site);

// A fixed page's body: what lies between the end of its header ("    <br>\n\n") and the rule that
// starts its end ("    <HR>\n\n"), or up to the end of the page when it has no such end.
std::string FixedPageBody(const std::string& page);
