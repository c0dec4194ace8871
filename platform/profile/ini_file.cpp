// Deleting a key from a private-profile file without disturbing the rest of it.
//
// The file is GBK text. A byte of 0x81..0xFE followed by a byte of 0x40..0xFE (not 0x7F) is one
// double-byte character; its second byte may be '[', ']' or a Latin letter, so bracket search
// and case folding step over such pairs and look only at single-byte characters.
#include "platform/profile/ini_file.h"

#include <fcntl.h>
#include <qzv/qzv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace qzv::profile {
namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Length of the character starting at text[i]: 2 for a double-byte pair, else 1.
std::size_t CharLength(std::string_view text, std::size_t i) {
  if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
      IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
    return 2;
  }
  return 1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal without regard to the case of single-byte ASCII letters; double-byte characters must
// match byte for byte.
bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size()) {
    std::size_t length = CharLength(a, i);
    if (length != CharLength(b, i)) return false;
    if (length == 2) {
      if (a.substr(i, 2) != b.substr(i, 2)) return false;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
    i += length;
  }
  return true;
}

// The position of the last single-byte ']' of `line` after position `from`, or npos.
std::size_t LastClosingBracket(std::string_view line, std::size_t from) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = from; i < line.size(); i += CharLength(line, i)) {
    if (line[i] == ']') found = i;
  }
  return found;
}

struct ByteRange {
  std::size_t begin, end;
};

// The byte ranges (each a whole line with its line end) of the key's lines in the sections of
// that name.
std::vector<ByteRange> FindKeyLines(std::string_view text, std::string_view section,
                                    std::string_view key) {
  std::vector<ByteRange> lines;
  bool inSection = false;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t newline = text.find('\n', begin);
    std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
    std::string_view line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimBlanks(line);

    std::size_t close = std::string_view::npos;
    if (!line.empty() && line.front() == '[') close = LastClosingBracket(line, 1);
    if (close != std::string_view::npos) {
      inSection = NamesEqual(TrimBlanks(line.substr(1, close - 1)), section);
    } else if (inSection && !line.empty() && line.front() != ';') {
      std::string_view name = TrimBlanks(line.substr(0, line.find('=')));
      if (NamesEqual(name, key)) lines.push_back({begin, end});
    }
    begin = end;
  }
  return lines;
}

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path, int error) {
  throw Error(what + " '" + path + "': " + std::strerror(error));
}

// Reads the whole file and what the system says of it. Returns false when it does not exist.
bool ReadWholeFile(const std::string& path, std::string& contents, struct stat& info) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    ThrowFileError("Cannot open the settings file", path, errno);
  }
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    ThrowFileError("Cannot read the settings file", path, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw Error("The settings file '" + path + "' is not a regular file");
  }
  contents.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      ThrowFileError("Cannot read the settings file", path, error);
    }
    if (n == 0) break;
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Replaces the file at `path` by `contents` through a temporary file in its folder, renamed over
// it, with the file's permission bits, owner and group. Returns false, having changed nothing,
// when that cannot be done (the folder takes no new file, or the owner or group cannot be
// given), so that the file is edited in place instead.
bool ReplaceFile(const std::string& path, std::string_view contents, const struct stat& info) {
  std::string tempPath = path + ".tmpXXXXXX";
  int fd = ::mkstemp(tempPath.data());
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM || errno == EROFS) return false;
    ThrowFileError("Cannot create a temporary file beside", path, errno);
  }
  if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
    ::close(fd);
    ::unlink(tempPath.c_str());
    return false;
  }
  if (!WriteAll(fd, contents) || ::fchmod(fd, info.st_mode & 07777) != 0 || ::fsync(fd) != 0) {
    int error = errno;
    ::close(fd);
    ::unlink(tempPath.c_str());
    ThrowFileError("Cannot write the new settings file", tempPath, error);
  }
  if (::close(fd) != 0 || ::rename(tempPath.c_str(), path.c_str()) != 0) {
    int error = errno;
    ::unlink(tempPath.c_str());
    ThrowFileError("Cannot replace the settings file", path, error);
  }
  // The rename itself reaches the disk with the folder; a failure here leaves a whole file
  // either way, so it is not reported.
  std::string folder = std::filesystem::path(path).parent_path().string();
  int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

// Writes `contents` over the file itself and cuts it to their length: the file keeps its inode,
// so its other links, owner, group and permissions stay as they are.
void RewriteInPlace(const std::string& path, std::string_view contents) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) ThrowFileError("Cannot open the settings file for writing", path, errno);
  if (!WriteAll(fd, contents) || ::ftruncate(fd, static_cast<off_t>(contents.size())) != 0 ||
      ::fsync(fd) != 0) {
    int error = errno;
    ::close(fd);
    ThrowFileError("Cannot write the settings file", path, error);
  }
  if (::close(fd) != 0) ThrowFileError("Cannot write the settings file", path, errno);
}

}  // namespace

void DeleteProfileKey(const std::string& path, std::string_view section, std::string_view key) {
  // A link is followed so that the rename replaces its target, not the link.
  std::error_code error;
  std::filesystem::path target = std::filesystem::canonical(path, error);
  if (error) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
      return;
    }
    throw Error("Cannot find the settings file '" + path + "': " + error.message());
  }
  std::string targetPath = target.string();

  std::string contents;
  struct stat info {};
  if (!ReadWholeFile(targetPath, contents, info)) return;

  std::vector<ByteRange> lines = FindKeyLines(contents, TrimBlanks(section), TrimBlanks(key));
  if (lines.empty()) return;

  std::string kept;
  kept.reserve(contents.size());
  std::size_t from = 0;
  for (const ByteRange& line : lines) {
    kept.append(contents, from, line.begin - from);
    from = line.end;
  }
  kept.append(contents, from, std::string::npos);
  // A read-only file stays as it is: one without any write permission bit (whoever runs), or
  // one this process may not write.
  if ((info.st_mode & 0222) == 0 || ::access(targetPath.c_str(), W_OK) != 0) {
    throw Error("The settings file '" + targetPath + "' is read-only; it is left as it is");
  }
  // A new file renamed over the old one would split a hard link: a file with other links is
  // edited in place, and so is one whose folder takes no new file.
  const std::string folder = target.parent_path().string();
  const bool renameIsSafe = info.st_nlink == 1 && ::access(folder.c_str(), W_OK) == 0;
  if (!renameIsSafe || !ReplaceFile(targetPath, kept, info)) RewriteInPlace(targetPath, kept);
}

}  // namespace qzv::profile
