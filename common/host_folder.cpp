// The host folder, taken from the kernel's link to the running executable unless the host
// named one.
#include "common/host_folder.h"

#include <qzv/qzv.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace qzv {
namespace {

// Set by SetHostFolder; empty while the executable's folder is used.
std::string& OverrideFolder() {
  static std::string folder;
  return folder;
}

std::string WithClosingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace

std::string HostFolder() {
  if (!OverrideFolder().empty()) return OverrideFolder();
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    throw Error("Cannot find the host program's folder: reading /proc/self/exe failed: " +
                error.message());
  }
  return WithClosingSlash(exe.parent_path().string());
}

void SetHostFolder(std::string folder) {
  OverrideFolder() = folder.empty() ? std::string() : WithClosingSlash(std::move(folder));
}

}  // namespace qzv
