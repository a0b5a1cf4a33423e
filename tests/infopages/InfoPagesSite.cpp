/*
 * Resolves install/ from HULM_SOURCE_DIR, throwing when it is unset, copies its help documents
 * over a site's own, and slices a page's body between two fixed markers.
 */
#include "InfoPagesSite.h"

#include <cstdlib>
#include <stdexcept>

fs::path InstallData() {
  const char* source = std::getenv("HULM_SOURCE_DIR");
  if (!source) throw std::runtime_error("HULM_SOURCE_DIR is not set");
  return fs::path(source) / "install";
}

void InstallHelpDocuments(ListingInstallation& site) {
  fs::copy(InstallData() / "htdocs" / "HELP", site.Documents() / "HELP",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string FixedPageBody(const std::string& page) {
  const std::string headerEnd = "    <br>\n\n";
  const std::size_t start = page.find(headerEnd);
  // Without the header end a marker text comes back, not an empty string, so such a page never
  // passes as an empty body.
  if (start == std::string::npos) return "(no header end)";
  const std::size_t from = start + headerEnd.size();
  const std::size_t end = page.find("    <HR>\n\n", from);
  return page.substr(from, end == std::string::npos ? std::string::npos : end - from);
}
