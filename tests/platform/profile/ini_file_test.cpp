#include "platform/profile/ini_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <qzv/qzv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "testing/temp_folder.h"

namespace qzv::profile {
namespace {

using qzv::testing::ReadBytes;
using qzv::testing::TempFolder;
using qzv::testing::WriteBytes;

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// "\xCA\xFD\xBE\xDD" is 数据 in GBK.
const std::string kMixedFile =
    "; settings of the pricing tables\r\n"
    "DWQZ=before any section\r\n"
    "\r\n"
    "[Other]\r\n"
    "DWQZ=1\r\n"
    "[Provider=SQLite;Data Source=/\xCA\xFD\xBE\xDD/-a-.db]\n"
    "XMMC=\xCA\xFD\xBE\xDD\n"
    "  dwqz  = 0 \r\n"
    ";DWQZ=commented out\n"
    "DWQZX=longer name\n"
    "\n"
    "HJQZ=1\r\n"
    "[other2]\n"
    "DWQZ=2";

TEST(DeleteProfileKey, RemovesOnlyTheKeyLineOfItsSection) {
  TempFolder folder;
  const std::string path = folder.File("FBFXGCLQD.ini");
  WriteBytes(path, kMixedFile);

  // Section and key match without regard to ASCII case and to blanks around the names.
  DeleteProfileKey(path, "provider=sqlite;data source=/\xCA\xFD\xBE\xDD/-A-.DB", "DWQZ");

  std::string expected = kMixedFile;
  expected.erase(expected.find("  dwqz  = 0 \r\n"), std::string("  dwqz  = 0 \r\n").size());
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST(DeleteProfileKey, RemovesALastLineWithoutLineEnd) {
  TempFolder folder;
  const std::string path = folder.File("a.ini");
  WriteBytes(path, "[s]\r\nA=1\r\nB=2");
  DeleteProfileKey(path, "s", "B");
  EXPECT_EQ(ReadBytes(path), "[s]\r\nA=1\r\n");
}

TEST(DeleteProfileKey, RemovesTheKeyFromEveryCopyOfTheSection) {
  TempFolder folder;
  const std::string path = folder.File("a.ini");
  WriteBytes(path, "[s]\nK=1\nK=2\n[t]\nK=3\n[S]\nk\nL=4\n");
  DeleteProfileKey(path, "s", "K");
  EXPECT_EQ(ReadBytes(path), "[s]\n[t]\nK=3\n[S]\nL=4\n");
}

TEST(DeleteProfileKey, ComparesDoubleByteCharactersExactly) {
  TempFolder folder;
  const std::string path = folder.File("a.ini");
  // 0x81 0x41 and 0x81 0x61 are two different characters, not two cases of one letter; and in
  // 0x91 0x5D (慮) the ']' byte belongs to the character and does not close the section name.
  const std::string text =
      "[\x81\x61]\nK=1\n"
      "[\x81\x41]\nK=2\n"
      "[\x91\x5D]\nK=3\n";
  WriteBytes(path, text);
  DeleteProfileKey(path, "\x81\x41", "K");
  DeleteProfileKey(path, "\x91\x5D", "K");
  EXPECT_EQ(ReadBytes(path), "[\x81\x61]\nK=1\n[\x81\x41]\n[\x91\x5D]\n");
}

TEST(DeleteProfileKey, LeavesTheFileUntouchedWhenSectionOrKeyIsMissing) {
  struct Case {
    const char* section;
    const char* key;
  };
  const Case cases[] = {
      {"Missing", "DWQZ"},  // no such section
      {"Other", "HJQZ"},    // no such key in the section
      {"Other", "DWQ"},     // a prefix of a key is not the key
      {"", "DWQZ"},         // keys before any section belong to none
      {"Other]", "DWQZ"},   // a bracket is not part of the name
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string path = folder.File("FBFXGCLQD.ini");
    WriteBytes(path, kMixedFile);
    struct stat before = StatOf(path);
    DeleteProfileKey(path, c.section, c.key);
    struct stat after = StatOf(path);
    EXPECT_EQ(ReadBytes(path), kMixedFile) << c.section << " " << c.key;
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was rewritten";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  }
}

TEST(DeleteProfileKey, DoesNothingWhenTheFileIsMissing) {
  TempFolder folder;
  DeleteProfileKey(folder.File("FBFXGCLQD.ini"), "s", "K");
  DeleteProfileKey(folder.File("no-folder/FBFXGCLQD.ini"), "s", "K");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(DeleteProfileKey, KeepsTheModeAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const std::string path = folder.File("a.ini");
  WriteBytes(path, "[s]\nK=1\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  DeleteProfileKey(path, "s", "K");
  EXPECT_EQ(ReadBytes(path), "[s]\n");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// Runs `change` in a child process as the user nobody when this process is root (to whom
// permissions mean nothing), else as this user. Returns the child's exit status: 0 when the
// change ended without an Error, 1 when it threw one, 2 when it could not become nobody.
int AsAnUnprivilegedUser(const std::function<void()>& change) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(2);
    }
    try {
      change();
    } catch (const Error&) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A read-only file stays as it is, with an Error saying so: one without any write permission
// bit (for whoever runs), and one the user may not write.
TEST(DeleteProfileKey, LeavesAReadOnlyFileAsItIs) {
  struct Case {
    mode_t mode;
    bool unprivileged;
  };
  for (const Case c : {Case{0444, false}, Case{0400, false}, Case{0644, true}}) {
    SCOPED_TRACE(c.mode);
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    const std::string path = folder.File("a.ini");
    WriteBytes(path, "[s]\nK=1\n");
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    if (c.unprivileged) {
      EXPECT_EQ(AsAnUnprivilegedUser([&] { DeleteProfileKey(path, "s", "K"); }), 1);
    } else {
      try {
        DeleteProfileKey(path, "s", "K");
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(path + "' is read-only"), std::string::npos)
            << e.what();
      }
    }
    EXPECT_EQ(ReadBytes(path), "[s]\nK=1\n");
    EXPECT_EQ(StatOf(path).st_mode & 07777, c.mode);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      ++files;
    }
    EXPECT_EQ(files, 1u);
  }
}

// Where a new file renamed over the old one would not be the same file, the file is edited in
// place: one with another hard link, one in a folder the user may not write, one of another
// owner (changed by root). It keeps its inode, links and owner.
TEST(DeleteProfileKey, EditsInPlaceWhereANewFileWouldNotBeTheSame) {
  enum class Kind { kHardLink, kFolderNotWritable, kOtherOwner };
  for (const Kind kind : {Kind::kHardLink, Kind::kFolderNotWritable, Kind::kOtherOwner}) {
    SCOPED_TRACE(static_cast<int>(kind));
    if (kind == Kind::kOtherOwner && ::geteuid() != 0) continue;  // only root can make one
    TempFolder folder;
    const std::string path = folder.File("a.ini");
    WriteBytes(path, "[s]\nK=1\nL=2\n");
    if (kind == Kind::kHardLink) std::filesystem::create_hard_link(path, folder.File("b.ini"));
    if (kind == Kind::kOtherOwner) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    const struct stat before = StatOf(path);
    if (kind == Kind::kFolderNotWritable) {
      ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
      ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
      EXPECT_EQ(AsAnUnprivilegedUser([&] { DeleteProfileKey(path, "s", "K"); }), 0);
      ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    } else {
      DeleteProfileKey(path, "s", "K");
    }
    EXPECT_EQ(ReadBytes(path), "[s]\nL=2\n");
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (kind != Kind::kOtherOwner) {
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
    if (kind == Kind::kHardLink) {
      EXPECT_EQ(after.st_nlink, 2u);
      EXPECT_EQ(ReadBytes(folder.File("b.ini")), "[s]\nL=2\n");
    }
  }
}

TEST(DeleteProfileKey, RewritesTheTargetOfALink) {
  TempFolder folder;
  const std::string target = folder.File("real.ini");
  const std::string link = folder.File("link.ini");
  WriteBytes(target, "[s]\nK=1\nL=2\n");
  std::filesystem::create_symlink("real.ini", link);
  DeleteProfileKey(link, "s", "K");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), "[s]\nL=2\n");
}

TEST(DeleteProfileKey, FailsOnAFolderInPlaceOfTheFile) {
  TempFolder folder;
  const std::string path = folder.File("FBFXGCLQD.ini");
  std::filesystem::create_directory(path);
  try {
    DeleteProfileKey(path, "s", "K");
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace qzv::profile
