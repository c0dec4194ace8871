// The refresh of the pricing table by code division: the work rows its grouping pass writes from
// the bill items and the report database's code divisions.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/reports/pricing/code_division_fixture.h"

namespace qzv::testing {
namespace {

struct Expected {
  const char* xh;
  const char* xmbm;
  const char* xmmc;
  const char* bz;
  double hj;
};

// Compares the rows in order. Headings, subtotals and the total keep the defaults of the
// columns they do not fill: no number, code or unit, 0 quantity and price; subtotals and the
// total are of kind "0", the column's default.
void ExpectRows(const std::vector<WorkRow>& rows, const std::vector<Expected>& expected) {
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const WorkRow& r = rows[i];
    const Expected& e = expected[i];
    EXPECT_EQ(r.sortIndex, static_cast<int>(i + 1));
    EXPECT_EQ(r.xh, e.xh);
    EXPECT_EQ(r.xmbm, e.xmbm);
    EXPECT_EQ(r.xmmc, e.xmmc);
    EXPECT_EQ(r.bz, e.bz);
    EXPECT_DOUBLE_EQ(r.hj.AsFloat(), e.hj);
    if (r.bz != "4") {
      EXPECT_EQ(r.jldw, "");
      EXPECT_EQ(r.gcsl.AsFloat(), 0);
      EXPECT_EQ(r.zhdj.AsFloat(), 0);
    }
  }
}

const std::vector<CodeDivisionRow> kDivisions = {
    {"01", "01", "房屋建筑与装饰工程"},
    {"0101", "A", "土石方工程"},
    {"0102", "B", "地基处理"},
    {"03", "03", "通用安装工程"},
    {"0301", "A", "机械设备"},
    {"04", "04", "市政工程"},
    {"0401", "A", "土石方"},
};

TEST_F(CodeDivisionTest, ItemsInCodeOrderUnderTwoLevelsOfDivisionsWithSubtotalsAndTotal) {
  WriteReportDatabase(kDivisions);
  // Added out of code order: the refresh reads the items by code, not by key.
  AddItem({"040101001001", "路基", 40, 4, 10});
  AddItem({"010101001001", "平整场地", 10, 2.5, 4, "m2"});
  AddItem({"010102001001", "挖土", 20});  // same four characters, differs later
  AddItem({"010201001001", "地基", 30});  // same two characters only
  db_->Execute("INSERT INTO QD (ID, key0, key1, lbbz, code) VALUES (90, 2, 9, 2, '010101001009')");
  CreateAndRefresh();

  const std::vector<Expected> expected = {
      {"", "01", "房屋建筑与装饰工程", "1", 0},
      {"", "A", "土石方工程", "2", 0},
      {"1", "010101001001", "平整场地", "4", 10},
      {"2", "010102001001", "挖土", "4", 20},
      {"", "", "分部小计[土石方工程]", "0", 30},
      {"", "B", "地基处理", "3", 0},
      {"1", "010201001001", "地基", "4", 30},
      {"", "", "分部小计[地基处理]", "0", 30},
      {"", "", "分部小计[房屋建筑与装饰工程]", "0", 60},
      {"", "04", "市政工程", "1", 0},
      {"", "A", "土石方", "2", 0},
      {"1", "040101001001", "路基", "4", 40},
      {"", "", "分部小计[土石方]", "0", 40},
      {"", "", "分部小计[市政工程]", "0", 40},
      {"", "", "合计", "0", 100},
  };
  std::vector<WorkRow> rows = WorkRows();
  ExpectRows(rows, expected);
  ASSERT_EQ(rows.size(), expected.size());
  EXPECT_EQ(rows[2].jldw, "m2");
  EXPECT_EQ(rows[2].gcsl.AsFloat(), 4);
  EXPECT_EQ(rows[2].zhdj.AsFloat(), 2.5);

  // A second refresh writes the same rows, numbered from 1 again.
  ASSERT_STREQ(GB_FBFXGCLQDJJB_HFB_ef_Refresh(db_.get()), "");
  ExpectRows(WorkRows(), expected);
}

TEST_F(CodeDivisionTest, NoBillItemsLeaveTheTotalRowAlone) {
  WriteReportDatabase(kDivisions);
  db_->Execute("INSERT INTO QD (ID, key0, key1, lbbz, code) VALUES (1, 1, 1, 4, '01-1')");
  CreateAndRefresh();
  ExpectRows(WorkRows(), {{"", "", "合计", "0", 0}});
}

// Items whose code prefixes qd_fb_2 does not name are held back, wherever they stand in code
// order, and printed once each after the main list. The main list is not disturbed by them: no
// division is split, closed twice or listed under another division's name.
TEST_F(CodeDivisionTest, ItemsOfUnnamedPrefixesAreGatheredAfterTheMainList) {
  WriteReportDatabase(kDivisions);
  AddItem({"030101001001", "泵", 100});
  AddItem({"01B002", "补充二", std::nullopt, std::nullopt, std::nullopt});  // NULLs read as 0
  AddItem({"000001", "补充零", 3});  // before any listed item
  AddItem({"010101001001", "平整场地", 10});
  AddItem({"01B001", "补充一", 5});  // two characters named, four not
  AddItem({"010201001001", "地基", 20});
  AddItem({"020101001001", "补充三", 7});  // two characters not named
  CreateAndRefresh();

  const std::vector<Expected> expected = {
      {"", "01", "房屋建筑与装饰工程", "1", 0},
      {"", "A", "土石方工程", "2", 0},
      {"1", "010101001001", "平整场地", "4", 10},
      {"", "", "分部小计[土石方工程]", "0", 10},
      {"", "B", "地基处理", "3", 0},
      {"1", "010201001001", "地基", "4", 20},
      {"", "", "分部小计[地基处理]", "0", 20},
      {"", "", "分部小计[房屋建筑与装饰工程]", "0", 30},
      {"", "03", "通用安装工程", "1", 0},
      {"", "A", "机械设备", "2", 0},
      {"1", "030101001001", "泵", "4", 100},
      {"", "", "分部小计[机械设备]", "0", 100},
      {"", "", "分部小计[通用安装工程]", "0", 100},
      {"", "", "补充清单", "1", 0},
      {"1", "000001", "补充零", "4", 3},
      {"2", "01B001", "补充一", "4", 5},
      {"3", "01B002", "补充二", "4", 0},
      {"4", "020101001001", "补充三", "4", 7},
      {"", "", "分部小计[补充清单]", "0", 15},
      {"", "", "合计", "0", 145},
  };
  const std::vector<WorkRow> rows = WorkRows();
  ExpectRows(rows, expected);
  ASSERT_EQ(rows.size(), expected.size());
  EXPECT_EQ(rows[16].zhdj.AsFloat(), 0);
  EXPECT_EQ(rows[16].gcsl.AsFloat(), 0);
  EXPECT_EQ(rows[15].jldw, "m3");
}

TEST_F(CodeDivisionTest, OnlyHeldBackItemsGiveTheSupplementaryBlockAndTheTotal) {
  WriteReportDatabase(kDivisions);
  AddItem({"B-1", "补充", 8});
  CreateAndRefresh();
  ExpectRows(WorkRows(), {{"", "", "补充清单", "1", 0},
                          {"1", "B-1", "补充", "4", 8},
                          {"", "", "分部小计[补充清单]", "0", 8},
                          {"", "", "合计", "0", 8}});
}

// A prefix is the first two or four characters of the code, not bytes: a code that begins with
// Chinese characters finds its divisions.
TEST_F(CodeDivisionTest, PrefixesCountCharacters) {
  WriteReportDatabase({{"土建", "T", "土建工程"}, {"土建01", "T1", "土方"}});
  AddItem({"土建01-001", "挖土", 6});
  CreateAndRefresh();
  ExpectRows(WorkRows(), {{"", "T", "土建工程", "1", 0},
                          {"", "T1", "土方", "2", 0},
                          {"1", "土建01-001", "挖土", "4", 6},
                          {"", "", "分部小计[土方]", "0", 6},
                          {"", "", "分部小计[土建工程]", "0", 6},
                          {"", "", "合计", "0", 6}});
}

// This report knows the item-name modes 1 to 7; the held-back items are named the same way.
TEST_F(CodeDivisionTest, ItemNamesByTheProjectsMode) {
  WriteReportDatabase(kDivisions);
  const int listed = AddItem({"010101001001", "平整场地", 1});
  const int heldBack = AddItem({"B-1", "窗台板", 2});
  for (int id : {listed, heldBack}) {
    db_->Execute("INSERT INTO qd_gznr (qdid, gznr) VALUES (?, '工作内容')", {Variant::Integer(id)});
    for (int line = 1; line <= 2; ++line) {
      db_->Execute("INSERT INTO QD (ID, key0, key1, key2, lbbz, xmmc) VALUES (?, 1, ?, ?, 3, ?)",
                   {Variant::Integer(100 * id + line), Variant::Integer(id), Variant::Integer(line),
                    Variant::Text("内容" + std::to_string(line))});
    }
  }
  struct Case {
    std::optional<int> mode;  // nullopt: mark has no row
    std::string listedName, heldBackName;
  };
  const Case cases[] = {
      {std::nullopt, "平整场地", "窗台板"},
      {1, "平整场地", "窗台板"},
      {8, "平整场地", "窗台板"},
      {2, "平整场地\r\n工作内容", "窗台板\r\n工作内容"},
      {7, "平整场地\r\n内容1\r\n内容2\r\n", "窗台板\r\n内容1\r\n内容2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? std::to_string(*c.mode) : "no mark row");
    db_->Execute("DELETE FROM mark");
    if (c.mode)
      db_->Execute("INSERT INTO mark (qdmc_dyfs) VALUES (?)", {Variant::Integer(*c.mode)});
    CreateAndRefresh();
    const std::vector<WorkRow> rows = WorkRows();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[2].xmmc, c.listedName);
    EXPECT_EQ(rows[6].xmmc, c.heldBackName);
  }
}

TEST_F(CodeDivisionTest, MissingReportDatabaseIsAnErrorNamingItAndIsNotCreated) {
  WriteReportDatabase(kDivisions);
  AddItem({"010101001001", "平整场地", 10});
  CreateAndRefresh();
  ASSERT_EQ(WorkRows().size(), 6u);

  std::filesystem::remove(ReportDatabasePath());
  try {
    GB_FBFXGCLQDJJB_HFB_ef_Refresh(db_.get());
    FAIL() << "the refresh went on without its report database";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(ReportDatabasePath()), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(ReportDatabasePath()));
  // The work table was emptied before the report database was opened.
  EXPECT_TRUE(WorkRows().empty());
}

// A report database that lacks its table, or a field of it at the first lookup, ends the
// refresh with an error that names the file and what it lacks.
TEST_F(CodeDivisionTest, BrokenReportDatabaseIsAnErrorNamingTheFileAndWhatItLacks) {
  struct Case {
    const char* table;
    const char* row;  // a row whose key is the first item's prefix; nullptr: none
    const char* lacking;
  };
  const Case cases[] = {
      {"CREATE TABLE other (x Integer)", nullptr, "qd_fb_2"},
      {"CREATE TABLE qd_fb_2 (code VarChar(10), BM VarChar(20), MC VarChar(50))",
       "INSERT INTO qd_fb_2 (code, BM, MC) VALUES ('01', '01', 'x')", "'key'"},
      {"CREATE TABLE qd_fb_2 ([key] VarChar(10), BM VarChar(20))",
       "INSERT INTO qd_fb_2 ([key], BM) VALUES ('01', '01')", "'MC'"},
  };
  AddItem({"010101001001", "平整场地", 10});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::filesystem::remove_all(folder_.File("system"));
    std::filesystem::create_directories(folder_.File("system"));
    {
      auto report = db::OpenConnection(db::ConnectionTextForFile(ReportDatabasePath()), true);
      report->Execute(c.table);
      if (c.row != nullptr) report->Execute(c.row);
    }
    ASSERT_STREQ(GB_FBFXGCLQDJJB_HFB_ef_Create(db_.get()), "");
    try {
      GB_FBFXGCLQDJJB_HFB_ef_Refresh(db_.get());
      ADD_FAILURE() << "the refresh went on with a broken report database";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(ReportDatabasePath()), std::string::npos) << message;
      EXPECT_NE(message.find(c.lacking), std::string::npos) << message;
    }
  }
}

// A listed item's price and amount are copied as read; its amount then enters the sums, so a
// NULL amount ends the refresh with an error naming the item, the rows up to it written.
TEST_F(CodeDivisionTest, NullAmountOfAListedItemEndsTheRefreshAfterItsRow) {
  WriteReportDatabase(kDivisions);
  AddItem({"010101001001", "平整场地", 10, std::nullopt, std::nullopt});
  const int broken = AddItem({"010101001002", "挖土", std::nullopt, 3});
  AddItem({"010101001003", "运土", 5});
  ASSERT_STREQ(GB_FBFXGCLQDJJB_HFB_ef_Create(db_.get()), "");
  try {
    GB_FBFXGCLQDJJB_HFB_ef_Refresh(db_.get());
    FAIL() << "a NULL amount entered the sums";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("ID " + std::to_string(broken)), std::string::npos)
        << e.what();
  }
  const std::vector<WorkRow> rows = WorkRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows[2].zhdj.IsNull());  // NULL price copied as NULL
  EXPECT_EQ(rows[2].gcsl.AsFloat(), 0);
  EXPECT_FALSE(rows[2].gcsl.IsNull());  // the quantity is read as a float
  EXPECT_EQ(rows[3].xmbm, "010101001002");
  EXPECT_TRUE(rows[3].hj.IsNull());
  EXPECT_EQ(rows[3].zhdj.AsFloat(), 3);
}

TEST_F(CodeDivisionTest, OptionListIsEmpty) { EXPECT_STREQ(GB_FBFXGCLQDJJB_HFB_ef_OFList(), ""); }

}  // namespace
}  // namespace qzv::testing
