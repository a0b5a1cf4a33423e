#pragma once
// What a browser does with the pages' text, for tests that read a page and answer it as a user
// would: the entities of an attribute value undone, and form values encoded for the post.
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>

namespace webforms {

// The value a browser reads from the markup ("&amp;" last, so "&amp;lt;" stays "&lt;").
inline std::string HtmlUnescaped(std::string text) {
  const std::pair<std::string, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

// application/x-www-form-urlencoded, as browsers write it.
inline std::string FormEncoded(const std::string& text) {
  std::string encoded;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '*') {
      encoded += static_cast<char>(c);
    } else if (c == ' ') {
      encoded += '+';
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      encoded += escape;
    }
  }
  return encoded;
}

}  // namespace webforms
