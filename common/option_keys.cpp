#include "common/option_keys.h"

#include <qzv/qzv.h>

#include <string>

#include "common/gbk.h"
#include "common/host_folder.h"
#include "platform/profile/ini_file.h"

namespace qzv {

void ConnectionSectionName(std::string& gbkText) {
  for (char& c : gbkText) {
    if (c == '[') c = '-';
  }
  for (char& c : gbkText) {
    if (c == ']') c = '-';
  }
}

void ClearOptionKeys(const std::string& connectionText) {
  // Best effort by design: the pricing table lays out whatever becomes of the settings file,
  // and a failed rewrite leaves the file as it was.
  try {
    std::string section = Utf8ToGbk(connectionText);
    ConnectionSectionName(section);
    const std::string file = HostFolder() + "FBFXGCLQD.ini";
    profile::DeleteProfileKey(file, section, "DWQZ");
    profile::DeleteProfileKey(file, section, "HJQZ");
  } catch (const Error&) {
  }
}

}  // namespace qzv
