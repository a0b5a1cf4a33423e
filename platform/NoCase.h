#pragma once
// Comparison of names without regard to case, as the Windows file system and registry compare them.
// Letters are folded to upper case (ASCII), so "_" sorts after the letters as on NTFS.
#include <string_view>

namespace platform {

inline unsigned char FoldUpper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldUpper(static_cast<unsigned char>(a[i])) != FoldUpper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The same for terminated texts; stops at the first difference, so a list of file types is
// walked at the cost of a character or two per type.
inline bool EqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (FoldUpper(static_cast<unsigned char>(*a)) != FoldUpper(static_cast<unsigned char>(*b)))
      return false;
    if (*a == '\0') return true;
  }
}

// Negative, zero or positive as a sorts before, with or after b without regard to case.
inline int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = FoldUpper(static_cast<unsigned char>(a[i]));
    const int cb = FoldUpper(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace platform
