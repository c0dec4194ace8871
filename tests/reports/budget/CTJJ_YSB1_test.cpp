/*
 * Runs the CTJJ_YSB1 create, refresh and report calls against a small project database and checks
 * the work table and the laid-out sheet. Each test fills QD through AddRows, then either calls
 * create and refresh itself and reads P_CTJJ_YSB1, or goes through Run and inspects the sheet left
 * in sheet_. The order matters: refresh fills the table that create has made, and the report works
 * after both. Row and page expectations depend on the printer height, the template shape and the
 * fixed text measurer together, so changing one of them moves the expected row numbers.
 */
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sheet/memory_sheet.h"
#include "testing/layout_fixture.h"

namespace qzv {
namespace {

using testing::CellNumber;
using testing::CellText;

// One QD row as a test states it. key0 and lbbz decide whether refresh takes the row (1 and 4
// here), key1 and key2 where it sorts; an empty price or amount is stored as NULL.
struct NormLine {
  int key0, key1, key2, lbbz;
  const char* code;
  const char* name;
  std::optional<double> price, amount;
};

class CTJJ_YSB1 : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = testing::OpenProject(folder_);
    db_->Execute("INSERT INTO jbxx (mc, nr) VALUES (\"工程名称\", \"办公楼\")");
    db_->Execute(
        "CREATE TABLE QD (ID Integer, Key0 Integer, Key1 Integer, Key2 Integer, Key3 Integer, "
        "Key4 Integer, LBBZ Integer, Code VarChar(20), XMMC LongChar, DW VarChar(10), "
        "GCL Double, ZHDJ Double, HJ_ZHDJ Double)");
  }

  void AddRows(const std::vector<NormLine>& rows) {
    auto num = [](std::optional<double> v) { return v ? Variant::Float(*v) : Variant(); };
    for (const NormLine& r : rows) {
      // Key3 and Key4 are fixed at 0, the unit at m3 and the quantity at 2, so tests can expect
      // those values without setting them.
      db_->Execute("INSERT INTO QD VALUES (?, ?, ?, ?, 0, 0, ?, ?, ?, \"m3\", 2, ?, ?)",
                   {Variant::Integer(++id_), Variant::Integer(r.key0), Variant::Integer(r.key1),
                    Variant::Integer(r.key2), Variant::Integer(r.lbbz), Variant::Text(r.code),
                    Variant::Text(r.name), num(r.price), num(r.amount)});
    }
  }

  // Create, refresh and report, as the host calls them; returns the report's result.
  const char* Run(testing::TemplateShape shape = {}) {
    // EXPECT is needed here because gtest's ASSERT macros return void and cannot be used in a
    // function with a result.
    EXPECT_STREQ(CTJJ_YSB1_ef_Create(db_.get()), "");
    EXPECT_STREQ(CTJJ_YSB1_ef_Refresh(db_.get()), "");
    sheet_ = std::make_unique<sheet::MemorySheet>(testing::MakeTemplate(shape),
                                                  sheet::MakeFixedMeasurer(100, 295));
    return CTJJ_YSB1_ef_Report(db_.get(), sheet_.get(), &printer_);
  }

  // Declared before db_ so that it is destroyed after it: the connection closes while the folder
  // still exists.
  testing::TempFolder folder_;
  std::unique_ptr<Connection> db_;
  // Null until Run is called, and replaced by a fresh sheet on each call.
  std::unique_ptr<sheet::MemorySheet> sheet_;
  testing::TwipPrinter printer_{11520, 9000};
  int id_ = 0;
};

TEST_F(CTJJ_YSB1, RefreshCopiesTheNormLinesOfKey0OneInKeyOrder) {
  // Inserted out of key order, so IDs cannot pass for the sort order. The row with lbbz 2 and the
  // one with key0 2 must drop out, leaving (1,1), (1,2), (2,1) by key1 and key2.
  AddRows({
      {1, 2, 1, 4, "2-1", "后一条", 10, 20},
      {1, 1, 0, 2, "010101", "清单项", 5, 5},
      {2, 1, 1, 4, "9-9", "另一部分", 1, 1},
      {1, 1, 2, 4, "1-2", "  第二条 ", std::nullopt, std::nullopt},
      {1, 1, 1, 4, "1-1", "第一条", 3.5, 7},
  });
  EXPECT_STREQ(CTJJ_YSB1_ef_Create(db_.get()), "");
  EXPECT_STREQ(CTJJ_YSB1_ef_Refresh(db_.get()), "");
  const RecordSet rows = db_->Select(
      "SELECT SortIndex, XH, DEBM, FBFXGCMC, DW, SL, ZHJJ, ZHHJ, BZ FROM P_CTJJ_YSB1 ORDER BY "
      "SortIndex");
  // Fatal on a mismatch, since the checks below index three rows.
  ASSERT_EQ(rows.rows.size(), 3u);
  const char* codes[] = {"1-1", "1-2", "2-1"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(rows.rows[k][0].AsInteger(), k + 1);
    EXPECT_EQ(rows.rows[k][1].AsText(), std::to_string(k + 1));
    EXPECT_EQ(rows.rows[k][2].AsText(), codes[k]);
    EXPECT_EQ(rows.rows[k][4].AsText(), "m3");
    EXPECT_EQ(rows.rows[k][5].AsFloat(), 2);
    EXPECT_EQ(rows.rows[k][8].AsText(), "4");
  }
  // The name as read, NULL prices and amounts kept NULL.
  EXPECT_EQ(rows.rows[1][3].AsText(), "  第二条 ");
  EXPECT_TRUE(rows.rows[1][6].IsNull());
  EXPECT_TRUE(rows.rows[1][7].IsNull());
  EXPECT_EQ(rows.rows[0][7].AsFloat(), 7);

  // A second refresh leaves the same rows, numbered from 1 again.
  EXPECT_STREQ(CTJJ_YSB1_ef_Refresh(db_.get()), "");
  EXPECT_EQ(db_->Select("SELECT MIN(SortIndex), COUNT(*) FROM P_CTJJ_YSB1").rows[0][1].AsInteger(),
            3);
}

TEST_F(CTJJ_YSB1, NoNormLinesHidesTheSheetAndNumbersPageOne) {
  AddRows({{1, 1, 0, 2, "010101", "清单项", 5, 5}});
  // Success is a null pointer here, unlike the empty string from create and refresh.
  EXPECT_EQ(Run(), nullptr);
  EXPECT_FALSE(sheet_->Visible());
  // The template's own row count: with no records inserted, the subtotal and total rows stay at 7
  // and 8. Three records would push them to 10 and 11.
  EXPECT_EQ(sheet_->model().rows.size(), 8u);
  EXPECT_EQ(CellText(*sheet_, 3, 1), "工程名称：办公楼");
  EXPECT_EQ(CellText(*sheet_, 3, 6), "第1页 共1页");
  EXPECT_EQ(sheet_->GetRowHeight(7), 355);
  EXPECT_EQ(sheet_->GetRowHeight(8), 355);
}

TEST_F(CTJJ_YSB1, NullAmountsPrintAsZeroAndNamesPrintTrimmed) {
  AddRows({
      {1, 1, 1, 4, "1-1", "  挖土方\t", 3.5, 7},
      {1, 1, 2, 4, "1-2", "回填", std::nullopt, std::nullopt},
      {1, 1, 3, 4, "1-3", "运土", 1, 5},
  });
  EXPECT_EQ(Run(), nullptr);
  EXPECT_TRUE(sheet_->Visible());
  EXPECT_EQ(CellText(*sheet_, 6, 1), "1");
  EXPECT_EQ(CellText(*sheet_, 6, 2), "1-1");
  EXPECT_EQ(CellText(*sheet_, 6, 3), "挖土方");
  EXPECT_EQ(CellText(*sheet_, 6, 4), "m3");
  EXPECT_EQ(CellNumber(*sheet_, 6, 5), 2);
  EXPECT_EQ(CellNumber(*sheet_, 6, 6), 3.5);
  EXPECT_EQ(CellNumber(*sheet_, 7, 6), 0);
  EXPECT_EQ(CellNumber(*sheet_, 7, 7), 0);
  // Filler in row 9, then the page subtotal and the total, both 12.
  EXPECT_EQ(CellText(*sheet_, 10, 1), "本页小计");
  // 7 + 0 + 5: the NULL amount adds nothing.
  EXPECT_EQ(CellNumber(*sheet_, 10, 7), 12);
  EXPECT_EQ(CellNumber(*sheet_, 11, 7), 12);
  // Every data cell takes its column's format from the data-format row.
  EXPECT_EQ(testing::CellStyleAt(*sheet_, 8, 7).numberFormat, "0.00");
  EXPECT_EQ(testing::CellStyleAt(*sheet_, 8, 7).border.right, 2);
  EXPECT_EQ(testing::CellStyleAt(*sheet_, 8, 1).border.left, 2);
}

TEST_F(CTJJ_YSB1, LastNormLineOnANewPage) {
  // Seventeen norm lines fill page 1 exactly (heading 2160 + 17 x 355 = U - 805).
  std::vector<NormLine> rows;
  // k serves as both sort key and amount, so a sum shows which lines a page holds: 1 to 17 give
  // 153, 1 to 18 give 171.
  for (int k = 1; k <= 18; ++k) rows.push_back({1, 1, k, 4, "1-1", "定额", 1, double(k)});
  AddRows(rows);
  testing::TemplateShape shape;
  // Five rows of 432 make the 2160. With a page height of 9000 the limit is 8195, and an
  // eighteenth line would reach 8550.
  shape.headingHeights = {432, 432, 432, 432, 432};
  EXPECT_EQ(Run(shape), nullptr);

  // Page 1 takes 5 heading rows, 17 lines and the subtotal in row 23, so page 2 starts at row 24
  // and its headings sit 23 rows below the originals.
  EXPECT_EQ(sheet_->model().pageBreaks, std::vector<int>{24});
  EXPECT_EQ(CellNumber(*sheet_, 23, 7), 153);  // page 1: 1 + ... + 17
  EXPECT_EQ(CellText(*sheet_, 29, 1), "18");
  EXPECT_EQ(CellNumber(*sheet_, 31, 7), 18);   // the last page: the line's amount alone
  EXPECT_EQ(CellNumber(*sheet_, 32, 7), 171);  // the total
  EXPECT_EQ(CellText(*sheet_, 26, 6), "第2页 共2页");
  EXPECT_EQ(sheet_->model().lines.size(), 5u);
  // Page 2's column headings: columns 1 to 5 over both rows, 6 and 7 in the first.
  const auto& merges = sheet_->model().merges;
  for (int c = 1; c <= 5; ++c) {
    EXPECT_NE(std::find(merges.begin(), merges.end(), sheet::Merge{27, c, 28, c}), merges.end());
  }
  EXPECT_NE(std::find(merges.begin(), merges.end(), sheet::Merge{27, 6, 27, 7}), merges.end());
}

}  // namespace
}  // namespace qzv
