#include "platform/profile/ini_file.h"

#include <gtest/gtest.h>
#include <qzv/qzv.h>
#include <sys/stat.h>

#include <filesystem>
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
