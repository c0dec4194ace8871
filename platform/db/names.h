// Names in the database layer: table, field and keyword names match without regard to ASCII
// case (names are UTF-8; bytes above 0x7F compare exactly), and list items are trimmed of
// blanks and tabs.
#ifndef QZV_PLATFORM_DB_NAMES_H_
#define QZV_PLATFORM_DB_NAMES_H_

#include <string>
#include <string_view>

namespace qzv::db {

inline char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

inline std::string AsciiLowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Without the blanks and tabs at both ends.
inline std::string TrimBlanks(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace qzv::db

#endif  // QZV_PLATFORM_DB_NAMES_H_
