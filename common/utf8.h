// Checking that a text is well-formed UTF-8.
#ifndef QZV_COMMON_UTF8_H_
#define QZV_COMMON_UTF8_H_

#include <cstddef>
#include <string_view>

namespace qzv {

// The byte position of the first byte that does not begin a well-formed UTF-8 character, or
// std::string_view::npos when the whole text is well-formed. Overlong forms, encoded surrogates
// (U+D800..U+DFFF) and code points beyond U+10FFFF are not well-formed.
inline std::size_t InvalidUtf8At(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    if (i + length > text.size()) return i;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

}  // namespace qzv

#endif  // QZV_COMMON_UTF8_H_
