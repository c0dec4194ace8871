// GBK (code page 936) texts: the result texts the entry points return.
#ifndef QZV_COMMON_GBK_H_
#define QZV_COMMON_GBK_H_

#include <string>
#include <string_view>

namespace qzv {

// Converts UTF-8 to GBK. Throws Error when the text has a character GBK cannot hold.
std::string Utf8ToGbk(std::string_view utf8);
// Converts GBK to UTF-8. Throws Error on a byte sequence that is no GBK.
std::string GbkToUtf8(std::string_view gbk);

// A GBK constant of the library for a UTF-8 text: converted once, then kept (and the same
// pointer returned) while the library is loaded.
const char* GbkConstant(std::string_view utf8);

}  // namespace qzv

#endif  // QZV_COMMON_GBK_H_
