// The sample project: deterministic, complete for every report's source query, and consistent.
#include "host/sample/sample_project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/delphi_text.h"
#include "platform/db/query.h"
#include "platform/db/sqlite_connection.h"
#include "testing/temp_folder.h"

namespace qzv::sample {
namespace {

using qzv::testing::ReadBytes;
using qzv::testing::TempFolder;

// Characters of a UTF-8 text (the work tables limit characters, not bytes).
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

class SampleProjectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    WriteSampleProjectFile(folder_->File("sample.db"));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    connection_ = db::OpenConnection(db::ConnectionTextForFile(folder_->File("sample.db")));
  }
  RecordSet Select(const std::string& sql) { return connection_->Select(sql); }
  double Number(const std::string& sql) {
    const auto rows = Select(sql).rows;
    return rows.at(0).at(0).AsFloat();
  }

  static TempFolder* folder_;
  std::unique_ptr<Connection> connection_;
};

TempFolder* SampleProjectTest::folder_ = nullptr;

TEST(SampleProject, SameOptionsGiveTheSameBytes) {
  TempFolder a, b;
  const SampleOptions options{300, 7};
  WriteSampleProjectFile(a.File("p.db"), options);
  WriteSampleProjectFile(b.File("p.db"), options);
  EXPECT_EQ(ReadBytes(a.File("p.db")), ReadBytes(b.File("p.db")));
  EXPECT_EQ(ReadBytes(a.File("system/BaoBiao.TBL")), ReadBytes(b.File("system/BaoBiao.TBL")));

  // Writing again over an existing file replaces it, with the same bytes.
  WriteSampleProjectFile(a.File("p.db"), options);
  EXPECT_EQ(ReadBytes(a.File("p.db")), ReadBytes(b.File("p.db")));

  WriteSampleProjectFile(b.File("p.db"), SampleOptions{300, 8});
  EXPECT_NE(ReadBytes(a.File("p.db")), ReadBytes(b.File("p.db")));
}

TEST(SampleProject, WritesExactlyTheNormLinesAskedFor) {
  for (int normLines : {0, 1, 7, 120, 1000}) {
    SCOPED_TRACE(normLines);
    TempFolder folder;
    WriteSampleProjectFile(folder.File("p.db"), SampleOptions{normLines, 1});
    auto connection = db::OpenConnection(db::ConnectionTextForFile(folder.File("p.db")));
    const auto rows =
        connection->Select("SELECT count(*) FROM QD WHERE (lbbz=4) AND (key0=1)").rows;
    EXPECT_EQ(rows.at(0).at(0).AsInteger(), normLines);
  }
}

// The source queries of the reports, as they stand, each with the number of rows the sample
// must give at least (so that every report has rows of each kind it selects).
TEST_F(SampleProjectTest, EveryReportQueryFindsRows) {
  const std::vector<std::tuple<std::string, int>> queries = {
      {"Select ID,Key1,LBBZ,Code,XMMC,DW,GCL,ZHDJ,HJ_ZHDJ from QD where ((lbbz=4) and (key0=1)) "
       "order by key0,key1,key2,key3,key4",
       120},
      {"Select ID,Key1,LBBZ,Code,XMMC,DW,GCL,ZHDJ,HJ_ZHDJ from QD where (((LBBZ=1) or (lbbz=2) or "
       "(lbbz=3) or (lbbz=4)) and (key0=1)) order by key0,key1,key2,key3,key4",
       150},
      {"SELECT * FROM qd WHERE ((lbbz <> 0) AND (key0 = 1)) ORDER BY key0, key1, key2, key3, key4",
       150},
      {"SELECT * FROM qd WHERE (lbbz=2) AND (key0=1) ORDER BY code", 40},
      {"Select * from QD where ((lbbz=4) or (lbbz=1) or (lbbz=2)) and (key0=1) order by "
       "key0,key1,key2,key3,key4",
       150},
      {"SELECT * FROM QD WHERE (key0 = 1) AND (lbbz = 3) ORDER BY key0, key1, key2, key3, key4", 5},
      {"SELECT * FROM QD WHERE (key0 = 1) AND (lbbz = 1)", 5},
      {"SELECT * FROM QD WHERE key0 <> 1", 5},
      {"SELECT * FROM QD WHERE (key0 = 2) AND (lbbz = 0)", 1},
      {"SELECT * FROM QD WHERE (key0 = 1) AND (lbbz = 0)", 1},
      {"SELECT * FROM qd_xhl WHERE wcbz=1", 50},
      {"SELECT * FROM qd_xhl WHERE wcbz=0", 50},
      {"SELECT * FROM rcjhz WHERE (SCBZ=1) AND (ZCBZ=1) ORDER BY sclb,clbh ASC", 80},
      {"SELECT * FROM rcjhz WHERE SCLB=7 ORDER BY clbh", 80},
      {"SELECT * FROM rcjhz WHERE WCBZ=1 ORDER BY clbh", 80},
      {"Select *  from  rcjhz", 250},
      {"SELECT * FROM rcjhz WHERE (ZCBZ=1) AND (SCBZ=0)", 1},
      {"SELECT nr FROM jbxx WHERE mc=\"工程名称\"", 1},
      {"select qdmc_dyfs From mark", 1},
      {"SELECT * FROM mark", 1},
  };
  for (const auto& [sql, atLeast] : queries) {
    SCOPED_TRACE(sql);
    db::Query query(*connection_);
    query.SetSQL(sql);
    query.Open();
    EXPECT_GE(query.RecordCount(), atLeast);
  }
}

// Every field a report reads, by table, read by name from the first row.
TEST_F(SampleProjectTest, EveryFieldTheReportsReadExists) {
  const std::map<std::string, std::vector<std::string>> fields = {
      {"QD",
       {"ID", "key0",   "key1",   "key2",    "key3",   "key4",   "lbbz",   "code", "xmmc", "dw",
        "bz", "gcl",    "zhdj",   "hj_zhdj", "rgf",    "clf",    "jxf",    "glf",  "lrf",  "zcf",
        "jj", "hj_rgf", "hj_clf", "hj_jxf",  "hj_glf", "hj_lrf", "hj_zcf", "hj_jj"}},
      {"qd_gznr", {"qdid", "gznr", "xmtz", "qdms"}},
      {"qd_xhl", {"qdid", "wcbz", "mc", "dw", "sl", "scj"}},
      {"rcjhz",
       {"clbh", "mc", "dw", "xhgg", "sl", "ysj", "scj", "jc", "jchj", "SCLB", "SCBZ", "ZCBZ",
        "WCBZ"}},
      {"jbxx", {"mc", "nr"}},
      {"mark", {"qdmc_dyfs", "fl_gf", "fl_sj"}},
  };
  for (const auto& [table, names] : fields) {
    db::Query query(*connection_);
    query.SetSQL("SELECT * FROM " + table);
    query.Open();
    ASSERT_GT(query.RecordCount(), 0) << table;
    for (const auto& name : names) {
      EXPECT_NO_THROW(query.FieldByName(name)) << table << "." << name;
      EXPECT_FALSE(query.FieldByName(name).IsNull()) << table << "." << name;
    }
  }
}

TEST_F(SampleProjectTest, ProjectNameAndSettings) {
  EXPECT_EQ(Select("SELECT nr FROM jbxx WHERE mc=\"工程名称\"").rows.at(0).at(0).AsText(),
            "某市第一中学综合教学楼");
  const auto mark = Select("SELECT qdmc_dyfs, fl_gf, fl_sj FROM mark").rows;
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_EQ(mark[0][0].AsInteger(), 1);
  EXPECT_GT(mark[0][1].AsFloat(), 0);
  EXPECT_GT(mark[0][2].AsFloat(), 0);
}

// In key order a division heads its items; a content line or norm line follows its bill item
// and shares the item's non-zero keys.
TEST_F(SampleProjectTest, RowsSitUnderTheirItemInKeyOrder) {
  const auto rows =
      Select(
          "SELECT key0, key1, key2, key3, key4, lbbz, ID FROM QD ORDER BY key0, key1, key2, "
          "key3, key4")
          .rows;
  std::vector<std::int64_t> division, item;
  std::map<std::vector<std::int64_t>, int> seen;
  for (const auto& r : rows) {
    std::vector<std::int64_t> keys;
    for (int k = 0; k < 5; ++k) keys.push_back(r[k].AsInteger());
    EXPECT_EQ(++seen[keys], 1) << "two rows with the same keys";
    const auto lbbz = r[5].AsInteger();
    if (lbbz == 0) {
      division.clear();
      item.clear();
    } else if (lbbz == 1) {
      division = keys;
      item.clear();
      EXPECT_EQ(keys[2], 0);
    } else if (lbbz == 2) {
      item = keys;
      if (!division.empty()) {
        EXPECT_EQ(keys[1], division[1]);
      }
    } else if (lbbz == 3 || lbbz == 4) {
      ASSERT_FALSE(item.empty()) << "row " << r[6].AsInteger() << " precedes every bill item";
      for (int k = 0; k < 5; ++k) {
        if (item[k] != 0) {
          EXPECT_EQ(keys[k], item[k]) << "row " << r[6].AsInteger();
        }
      }
    }
  }
}

// Amounts are the per-unit values times the quantity, rounded to two decimals; an item's
// composite unit price is the sum of its parts; a division carries the sum of its items.
TEST_F(SampleProjectTest, AmountsAgreeWithPrices) {
  const char* parts[] = {"rgf", "clf", "jxf", "glf", "lrf", "zcf", "jj", "zhdj"};
  const auto rows = Select(
                        "SELECT lbbz, gcl, rgf, clf, jxf, glf, lrf, zcf, jj, zhdj, hj_rgf, hj_clf, "
                        "hj_jxf, hj_glf, hj_lrf, hj_zcf, hj_jj, hj_zhdj, ID FROM QD WHERE lbbz IN "
                        "(2, 4) AND key0 = 1")
                        .rows;
  ASSERT_FALSE(rows.empty());
  for (const auto& r : rows) {
    const double gcl = r[1].AsFloat();
    EXPECT_GT(gcl, 0);
    for (int p = 0; p < 8; ++p) {
      EXPECT_DOUBLE_EQ(r[10 + p].AsFloat(), RoundTo2(r[2 + p].AsFloat() * gcl))
          << parts[p] << " of row " << r[18].AsInteger();
    }
    const double sum = r[2].AsFloat() + r[3].AsFloat() + r[4].AsFloat() + r[5].AsFloat() +
                       r[6].AsFloat() + r[7].AsFloat();
    EXPECT_DOUBLE_EQ(r[9].AsFloat(), RoundTo2(sum)) << "row " << r[18].AsInteger();
  }

  const auto divisions =
      Select("SELECT key1, hj_zhdj FROM QD WHERE lbbz = 1 AND key0 = 1 ORDER BY key1").rows;
  ASSERT_GE(divisions.size(), 5u);
  for (const auto& d : divisions) {
    const double items = Number(
        "SELECT sum(hj_zhdj) FROM QD WHERE lbbz = 2 AND key0 = 1 AND key1 = " + d[0].AsText());
    EXPECT_NEAR(d[1].AsFloat(), items, 0.005) << "division " << d[0].AsText();
    EXPECT_GT(d[1].AsFloat(), 0);
  }
}

// Every norm line consumes resources, and its main-material lines (wcbz 1) price its main
// material cost.
TEST_F(SampleProjectTest, NormLinesHaveConsumptionLines) {
  EXPECT_EQ(Number("SELECT count(*) FROM QD WHERE lbbz = 4 AND ID NOT IN (SELECT qdid FROM "
                   "qd_xhl)"),
            0);
  const auto rows = Select(
                        "SELECT QD.ID, QD.gcl, QD.zcf, sum(qd_xhl.sl * qd_xhl.scj) FROM QD, qd_xhl "
                        "WHERE qd_xhl.qdid = QD.ID AND qd_xhl.wcbz = 1 GROUP BY QD.ID, QD.gcl, "
                        "QD.zcf")
                        .rows;
  ASSERT_GT(rows.size(), 50u);
  for (const auto& r : rows) {
    // sl is rounded to four decimals per line, so allow a little.
    const double perUnit = r[3].AsFloat() / r[1].AsFloat();
    EXPECT_NEAR(r[2].AsFloat(), perUnit, 0.01 + 0.0001 * 10 / r[1].AsFloat())
        << "norm line " << r[0].AsInteger();
  }
}

// Texts fit the work-table columns they are copied into (the work tables hold codes in
// VarChar(20), units in VarChar(10), resource names in VarChar(20)).
TEST_F(SampleProjectTest, TextsFitTheWorkTables) {
  for (const auto& r : Select("SELECT code, dw FROM QD").rows) {
    EXPECT_LE(Characters(r[0].AsText()), 20u) << r[0].AsText();
    EXPECT_LE(Characters(r[1].AsText()), 10u) << r[1].AsText();
  }
  for (const auto& r : Select("SELECT clbh, mc, dw FROM rcjhz").rows) {
    EXPECT_LE(Characters(r[0].AsText()), 20u) << r[0].AsText();
    EXPECT_LE(Characters(r[1].AsText()), 20u) << r[1].AsText();
    EXPECT_LE(Characters(r[2].AsText()), 10u) << r[2].AsText();
  }
  for (const auto& r : Select("SELECT code FROM QD WHERE lbbz = 2 AND key0 = 1").rows) {
    const std::string code = r[0].AsText();
    EXPECT_TRUE(code.size() == 12 || code.find('B') != std::string::npos) << code;
  }
}

// The report database names the code divisions of the bill items: every item's two- and
// four-character prefix has a row, except the supplementary items'.
TEST_F(SampleProjectTest, ReportDatabaseNamesTheCodeDivisions) {
  auto report = db::OpenConnection(
      db::ConnectionTextForFile(ReportDatabasePathBeside(folder_->File("sample.db"))));
  db::Table divisions(*report);
  divisions.SetTableName("qd_fb_2");
  divisions.Open();
  int supplementary = 0;
  for (const auto& r : Select("SELECT code FROM QD WHERE lbbz = 2 AND key0 = 1").rows) {
    const std::string code = r[0].AsText();
    EXPECT_TRUE(divisions.Locate("key", Variant::Text(code.substr(0, 2)))) << code;
    if (divisions.Locate("key", Variant::Text(code.substr(0, 4)))) {
      EXPECT_FALSE(divisions.FieldByName("MC").AsText().empty());
      EXPECT_FALSE(divisions.FieldByName("BM").AsText().empty());
    } else {
      ++supplementary;
      EXPECT_NE(code.find('B'), std::string::npos) << code;
    }
  }
  EXPECT_GT(supplementary, 0);
}

}  // namespace
}  // namespace qzv::sample
