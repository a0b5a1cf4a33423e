#pragma once
// The one rule by which every road (the server's documents and programs, the listing's folders and
// help pages, the gallery, the search hits) keeps a path that a request or a file names below the
// folder it serves from.
#include <cstddef>
#include <string>
#include <string_view>

// How the road has the path in hand.
enum class PathDecoding {
  kNone,             // as written: already decoded, or a name that is never decoded
  kPercent,          // "%" escapes are decoded once (plus signs stay)
  kPercentPlusSpace, // "%" escapes are decoded once and plus signs are blanks (query texts)
};

struct PathRule {
  PathDecoding decoding = PathDecoding::kNone;
  // Runs of separators become one and "." components go, so the path judged is the path the file
  // system opens ("LA\\\\x.exe" and "\\.\\LA" name the LA folder too).
  bool collapse = false;
  // Decoded paths this long or longer are refused rather than cut into another folder; 0 for none.
  std::size_t limit = 0;
  // The installation root (internal notation). When given, a path whose symbolic links lead into
  // the installation (or to its registry or drive C) but outside the root is refused like a climb:
  // the owner may link any folder of the machine into the library, but never the installation's
  // own files. Empty: links are not followed.
  std::string_view installation;
};

struct ConfinedPath {
  bool legal = false;
  // The path decoded and standardized ("/" made "\\"), also when refused: the roads log it.
  std::string path;
};

// The "%" escapes of a text decoded once (TranslateCGIInput), plus signs as blanks when asked:
// the decoding the rule applies, for a road that decodes a part before it joins the path.
std::string PercentDecoded(std::string_view text, bool plusAsSpace = false);

// Decodes the path as the rule says, standardizes it, and accepts it when it lies below root (case
// ignored, root itself included) without a parent-folder step and, with an installation given,
// without a link into the installation's own files.
ConfinedPath ConfinePath(std::string_view path, std::string_view root, const PathRule& rule);
