#pragma once
// What a browser does with the pages' text, for tests that read a page and answer it as a user
// would: the entities of an attribute value undone, and form values encoded for the post.
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>

namespace webforms {

// The pairs our server appends after the user (HULM_SUSER) for a form posted from one of its own
// pages, for a plain GET (a link, or an <img> on any page), and for a form that another web site
// posts to it.
inline const std::string kSameOriginPost =
    "&HULM_METHOD=POST&HULM_HOST=127.0.0.1:8080&HULM_ORIGIN=http://127.0.0.1:8080";
inline const std::string kPlainGet = "&HULM_METHOD=GET&HULM_HOST=127.0.0.1:8080&HULM_ORIGIN=";
inline const std::string kCrossSitePost =
    "&HULM_METHOD=POST&HULM_HOST=127.0.0.1:8080&HULM_ORIGIN=http://evil.example";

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
