/*
 * Normalizes search texts and names through one SearchKey, then tests that each search word occurs
 * in a name's key.
 */
#include "search/SearchWords.h"

#include "runtime/TextHelpers.h"

namespace {

bool Separator(char c) { return c == '_' || IsWhiteSpace(c); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string SearchKey(std::string_view text) {
  std::string key;
  bool pendingBlank = false;
  for (char c : text) {
    if (Separator(c)) {
      // A separator arms a blank only after a character has been kept, so a leading run vanishes
      // and a trailing run is never written: "  My__Song " becomes "my song".
      pendingBlank = !key.empty();
      continue;
    }
    if (pendingBlank) key += ' ';
    pendingBlank = false;
    key += Lower(c);
  }
  return key;
}

std::vector<std::string> SearchWords(std::string_view text) {
  std::vector<std::string> words;
  const std::string key = SearchKey(text);
  std::size_t at = 0;
  while (at < key.size()) {
    std::size_t end = key.find(' ', at);
    if (end == std::string::npos) end = key.size();
    words.push_back(key.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

bool NameMatches(std::string_view name, const std::vector<std::string>& words) {
  if (words.empty()) return false;
  const std::string key = SearchKey(name);
  for (const std::string& word : words) {
    // A plain substring test: "son" matches "my song", and two words may match the same place.
    if (key.find(word) == std::string::npos) return false;
  }
  return true;
}
