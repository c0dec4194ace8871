// GBK conversions through the C library's iconv, and the library's GBK constants.
#include "common/gbk.h"

#include <iconv.h>
#include <qzv/qzv.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace qzv {

namespace {

// Converts the whole text or throws; `what` names the direction for the message.
std::string Convert(std::string_view text, const char* to, const char* from, const char* what) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw Error(std::string("Cannot convert ") + what + ": the C library has no " + from + " to " +
                to + " converter");
  }
  std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);

  std::string out;
  out.resize(text.size() * 2 + 8);
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  std::size_t used = 0;
  while (inLeft > 0) {
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    used = out.size() - outLeft;
    if (rc != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    const std::size_t offset = text.size() - inLeft;
    throw Error(std::string("Cannot convert ") + what +
                ": the text has no valid character at byte " + std::to_string(offset) +
                " (text of " + std::to_string(text.size()) + " bytes)");
  }
  out.resize(used);
  return out;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
  return Convert(utf8, "GBK", "UTF-8", "UTF-8 to GBK");
}

std::string GbkToUtf8(std::string_view gbk) { return Convert(gbk, "UTF-8", "GBK", "GBK to UTF-8"); }

const char* GbkConstant(std::string_view utf8) {
  // Entries are never removed: the returned pointers must stay valid while the library is
  // loaded. The unique_ptr keeps each text in place when the map rehashes.
  static std::mutex mutex;
  static std::unordered_map<std::string, std::unique_ptr<const std::string>> constants;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = constants.find(std::string(utf8));
  if (found == constants.end()) {
    auto text = std::make_unique<const std::string>(Utf8ToGbk(utf8));
    found = constants.emplace(std::string(utf8), std::move(text)).first;
  }
  return found->second->c_str();
}

}  // namespace qzv
