#include "common/option_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/host_folder.h"
#include "testing/temp_folder.h"

namespace qzv {
namespace {

using qzv::testing::ReadBytes;
using qzv::testing::TempFolder;
using qzv::testing::WriteBytes;

TEST(ConnectionSectionName, ReplacesEveryBracketByte) {
  struct Case {
    std::string text, section;
  };
  const Case cases[] = {
      {"Provider=SQLite;Data Source=/p/[x].db", "Provider=SQLite;Data Source=/p/-x-.db"},
      {"Provider=SQLite;Data Source=/p/a.db", "Provider=SQLite;Data Source=/p/a.db"},
      {"]][[", "----"},
      {"", ""},
      // 慮 is 0x91 0x5D in GBK: its second byte is a ']' and is replaced like any other.
      {"/\x91\x5D.db", "/\x91-.db"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ConnectionSectionName(text);
    EXPECT_EQ(text, c.section) << c.text;
  }
}

// Each test gets its own host folder and gives the executable's folder back afterwards.
class ClearOptionKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { SetHostFolder(folder_.path()); }
  void TearDown() override { SetHostFolder(""); }
  std::string IniPath() const { return folder_.File("FBFXGCLQD.ini"); }

  TempFolder folder_;
};

TEST_F(ClearOptionKeysTest, DeletesBothKeysOfTheProjectAndNothingElse) {
  // The section of "Provider=SQLite;Data Source=/数据/[慮].db": GBK bytes, brackets and the
  // ']' byte of 慮 replaced.
  const std::string before =
      "[Provider=SQLite;Data Source=/\xCA\xFD\xBE\xDD/-\x91--.db]\r\n"
      "DWQZ=1\r\n"
      "QDBH=3\r\n"
      "HJQZ=0\r\n"
      "\r\n"
      "[Provider=SQLite;Data Source=/other.db]\r\n"
      "DWQZ=1\r\n"
      "HJQZ=1\r\n";
  WriteBytes(IniPath(), before);
  const std::string connectionText = "Provider=SQLite;Data Source=/数据/[慮].db";

  ClearOptionKeys(connectionText);

  EXPECT_EQ(ReadBytes(IniPath()),
            "[Provider=SQLite;Data Source=/\xCA\xFD\xBE\xDD/-\x91--.db]\r\n"
            "QDBH=3\r\n"
            "\r\n"
            "[Provider=SQLite;Data Source=/other.db]\r\n"
            "DWQZ=1\r\n"
            "HJQZ=1\r\n");
  EXPECT_EQ(connectionText, "Provider=SQLite;Data Source=/数据/[慮].db");
}

TEST_F(ClearOptionKeysTest, ProjectsDifferingOnlyInBracketAgainstDashShareASection) {
  WriteBytes(IniPath(), "[Data Source=/p/-1-.db]\nDWQZ=1\nHJQZ=1\nXMMC=1\n");
  ClearOptionKeys("Data Source=/p/[1].db");
  EXPECT_EQ(ReadBytes(IniPath()), "[Data Source=/p/-1-.db]\nXMMC=1\n");

  WriteBytes(IniPath(), "[Data Source=/p/-1-.db]\nDWQZ=1\nHJQZ=1\n");
  ClearOptionKeys("Data Source=/p/-1].db");
  EXPECT_EQ(ReadBytes(IniPath()), "[Data Source=/p/-1-.db]\n");
}

TEST_F(ClearOptionKeysTest, EndsQuietlyWhenThereIsNothingToDelete) {
  ClearOptionKeys("Data Source=/p/a.db");  // no settings file
  EXPECT_FALSE(std::filesystem::exists(IniPath()));

  const std::string text = "[Data Source=/p/a.db]\nXMMC=1\n";
  WriteBytes(IniPath(), text);
  ClearOptionKeys("Data Source=/p/a.db");                 // neither key
  ClearOptionKeys("Data Source=/p/b.db");                 // no section
  ClearOptionKeys("Data Source=/p/\xF0\x9F\x98\x80.db");  // a name GBK cannot hold
  EXPECT_EQ(ReadBytes(IniPath()), text);

  // A read-only file stays as it is, and the layout goes on.
  WriteBytes(IniPath(), "[Data Source=/p/a.db]\nDWQZ=1\n");
  std::filesystem::permissions(IniPath(), std::filesystem::perms::owner_read);
  ClearOptionKeys("Data Source=/p/a.db");
  EXPECT_EQ(ReadBytes(IniPath()), "[Data Source=/p/a.db]\nDWQZ=1\n");

  std::filesystem::remove(IniPath());
  std::filesystem::create_directory(IniPath());  // unreadable as a settings file
  ClearOptionKeys("Data Source=/p/a.db");
  EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
}

TEST(HostFolder, IsTheExecutablesFolderUnlessTheHostNamesOne) {
  const std::string own = HostFolder();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(own + "test_common")) << own;

  SetHostFolder("/srv/host");
  EXPECT_EQ(HostFolder(), "/srv/host/");
  SetHostFolder("/srv/host/");
  EXPECT_EQ(HostFolder(), "/srv/host/");
  SetHostFolder("");
  EXPECT_EQ(HostFolder(), own);
}

}  // namespace
}  // namespace qzv
