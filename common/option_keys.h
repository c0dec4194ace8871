// The option keys of the pricing tables: before each of the three sub-item pricing tables lays
// out, the keys DWQZ and HJQZ of the current project are deleted from FBFXGCLQD.ini in the host
// folder. The library reads neither key and writes nothing else into the file.
#ifndef QZV_COMMON_OPTION_KEYS_H_
#define QZV_COMMON_OPTION_KEYS_H_

#include <string>

namespace qzv {

// Turns a connection text into the name of its project's section, in place: every '[' and then
// every ']' becomes '-'. The text is GBK and is changed byte by byte, so a bracket byte inside a
// double-byte character is replaced too, exactly as the host names its sections.
void ConnectionSectionName(std::string& gbkText);

// Deletes DWQZ and then HJQZ from the project's section of FBFXGCLQD.ini in HostFolder().
// `connectionText` is the connection's text (UTF-8); it is not changed. Reports nothing back,
// so that the layout that follows runs in any case: a missing file, section or key, a host
// folder that cannot be found, a file that cannot be rewritten (it is then left as it was) and
// a connection text that GBK cannot hold (no section can carry its name) all end it quietly.
void ClearOptionKeys(const std::string& connectionText);

}  // namespace qzv

#endif  // QZV_COMMON_OPTION_KEYS_H_
