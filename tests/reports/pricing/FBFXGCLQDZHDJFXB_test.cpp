// The composite unit-price analysis table FBFXGCLQDZHDJFXB: the item blocks its refresh builds
// from the bill, and their layout: merged cells per block, the name share, the price text, and
// pages that break only between blocks.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <string>
#include <vector>

#include "tests/reports/pricing/unit_price_fixture.h"

namespace qzv::unit_price_test {
namespace {

constexpr const char* kUnit = "FBFXGCLQDZHDJFXB";
constexpr const char* kSubtotal = "小  计";

class AnalysisTable : public PricingTest {
 protected:
  void Refresh() {
    ASSERT_STREQ(FBFXGCLQDZHDJFXB_ef_Create(&db()), "");
    ASSERT_STREQ(FBFXGCLQDZHDJFXB_ef_Refresh(&db()), "");
  }

  std::vector<std::vector<Variant>> WorkRows() {
    return db()
        .Select(
            "SELECT SortIndex, XH, XMBM, XMMC, GCNR, SL, RGF, CLF, JXSYF, GLF, LR, ZHDJ, DW, BZ "
            "FROM P_FBFXGCLQDZHDJFXB ORDER BY SortIndex")
        .rows;
  }

  // Heading rows 1 to 5 (merged over rows 4 and 5 in columns 1, 2, 3, 4 and 11), data-format
  // row 6; the name column 3 wraps and takes what the 15000-twip page leaves.
  void Load(std::vector<int> headingHeights = {399, 399, 399, 399, 399}) {
    TemplateSpec shape;
    shape.columns = 11;
    shape.headingHeights = std::move(headingHeights);
    shape.pageNumberColumn = 10;
    shape.wrapColumns = {3, 4};
    shape.mergedHeadingColumns = {1, 2, 3, 4, 11};
    LoadTemplate(shape);
  }

  void Run() {
    Refresh();
    EXPECT_STREQ(Report(kUnit), "");
  }

  // A bill item of key1 1 and key2 `item` with `lines` named content lines.
  void AddItem(int item, const std::string& code, const std::string& name, int lines = 0) {
    Add({.key1 = 1,
         .key2 = item,
         .lbbz = 2,
         .code = code,
         .xmmc = name,
         .dw = "m3",
         .zhdj = 10 + item});
    for (int k = 1; k <= lines; ++k) {
      Add({.key1 = 1, .key2 = item, .key3 = k, .lbbz = 3, .xmmc = "内容" + std::to_string(k)});
    }
  }
};

// ---- refresh ---------------------------------------------------------------------------------

TEST_F(AnalysisTable, RefreshNumbersTheBlocksWithoutGaps) {
  // Lines ahead of the first bill item gather under an empty item: block 1.
  Add({.key1 = 1,
       .key3 = 1,
       .lbbz = 3,
       .xmmc = "前置内容",
       .gcl = 2,
       .rgf = 1,
       .clf = 2,
       .jxf = 4,
       .glf = 5,
       .lrf = 6,
       .zcf = 3});
  Add({.key1 = 1,
       .key2 = 1,
       .lbbz = 2,
       .code = "A001",
       .xmmc = "甲",
       .dw = "m3",
       .gcl = 10,
       .rgf = 1,
       .clf = 2,
       .jxf = 3,
       .glf = 4,
       .lrf = 5,
       .zcf = 0.5,
       .zhdj = 15.5});
  Add({.key1 = 1, .key2 = 1, .key3 = 1, .lbbz = 3, .xmmc = "内容一", .gcl = 7});
  Add({.key1 = 1, .key2 = 1, .key3 = 2, .lbbz = 3, .xmmc = ""});            // no row
  Add({.key1 = 1, .key2 = 1, .key3 = 3, .lbbz = 3, .xmmc = std::nullopt});  // no row
  Add({.key1 = 1, .key2 = 1, .key3 = 3, .key4 = 1, .lbbz = 4, .code = "1-1", .xmmc = "定额"});
  // Neither code nor name nor lines: no block, no number.
  Add({.key1 = 1, .key2 = 2, .lbbz = 2});
  // Only a named norm line: a block of its subtotal row alone.
  Add({.key1 = 1, .key2 = 3, .lbbz = 2, .dw = "t", .zhdj = 8});
  Add({.key1 = 1, .key2 = 3, .key3 = 0, .key4 = 1, .lbbz = 4, .xmmc = "定额"});
  // A norm line without code and name does not count.
  Add({.key1 = 1, .key2 = 4, .lbbz = 2});
  Add({.key1 = 1, .key2 = 4, .key3 = 0, .key4 = 1, .lbbz = 4});
  Add({.key1 = 2, .lbbz = 1, .code = "0102", .xmmc = "分部"});
  // The last bill item, with a code only.
  Add({.key1 = 2, .key2 = 1, .lbbz = 2, .code = "E001", .xmmc = "", .dw = "m2", .zhdj = 9});
  Add({.key0 = 2, .key1 = 1, .lbbz = 2, .code = "措施", .xmmc = "脚手架"});
  Refresh();

  const auto rows = WorkRows();
  ASSERT_EQ(rows.size(), 6u);
  struct Expected {
    const char *xh, *xmbm, *xmmc, *gcnr, *dw, *bz;
  };
  const Expected expected[] = {
      {"1", "", "", "前置内容", "", ""},       {"1", "", "", kSubtotal, "", "0"},
      {"2", "A001", "甲", "内容一", "m3", ""}, {"2", "A001", "甲", kSubtotal, "m3", "0"},
      {"3", "", "", kSubtotal, "t", "0"},      {"4", "E001", "", kSubtotal, "m2", "0"},
  };
  for (std::size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_EQ(rows[k][0].AsInteger(), static_cast<int>(k + 1));
    EXPECT_EQ(rows[k][1].AsText(), expected[k].xh);
    EXPECT_EQ(rows[k][2].AsText(), expected[k].xmbm);
    EXPECT_EQ(rows[k][3].AsText(), expected[k].xmmc);
    EXPECT_EQ(rows[k][4].AsText(), expected[k].gcnr);
    EXPECT_EQ(rows[k][12].AsText(), expected[k].dw);
    EXPECT_EQ(rows[k][13].AsText(), expected[k].bz);
  }
  // A detail line: the content line's own values, material cost clf + zcf, ZHDJ left at 0.
  const double line[] = {2, 1, 5, 4, 5, 6, 0};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(rows[0][5 + c].AsFloat(), line[c]) << "column " << 5 + c;
  // The item subtotal row: the bill item's values.
  const double item[] = {10, 1, 2.5, 3, 4, 5, 15.5};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(rows[3][5 + c].AsFloat(), item[c]) << "column " << 5 + c;
  EXPECT_EQ(rows[2][5].AsFloat(), 7);

  // A second refresh leaves the same rows, numbered from 1 again.
  ASSERT_STREQ(FBFXGCLQDZHDJFXB_ef_Refresh(&db()), "");
  const auto again = WorkRows();
  ASSERT_EQ(again.size(), rows.size());
  EXPECT_EQ(again.front()[0].AsInteger(), 1);
}

TEST_F(AnalysisTable, ContentLineNullsStayNullAndPrintAsZero) {
  Add({.key1 = 1,
       .key2 = 1,
       .lbbz = 2,
       .code = "A001",
       .xmmc = "甲",
       .rgf = std::nullopt,
       .zcf = std::nullopt,
       .zhdj = 20});
  Add({.key1 = 1,
       .key2 = 1,
       .key3 = 1,
       .lbbz = 3,
       .xmmc = "内容一",
       .gcl = std::nullopt,
       .rgf = 1.5,
       .clf = 2,
       .zcf = std::nullopt});
  Load();
  Run();
  const auto rows = WorkRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0][5].IsNull());    // SL
  EXPECT_TRUE(rows[0][7].IsNull());    // CLF: clf + NULL
  EXPECT_EQ(rows[1][6].AsFloat(), 0);  // the bill item's NULL rgf reads as 0
  EXPECT_EQ(rows[1][7].AsFloat(), 0);

  EXPECT_EQ(Number(6, 5), 1.5);
  EXPECT_EQ(Number(6, 6), 0);
  EXPECT_EQ(Number(7, 5), 0);
}

// A content line's quantity is copied into SL as stored: a text that is no number fails the
// refresh naming the column and the QD row to mend, and the rows before it stay.
TEST_F(AnalysisTable, AContentLineThatIsNoNumberNamesItsQdRow) {
  AddItem(1, "A001", "甲", 1);
  AddItem(2, "A002", "乙");
  const int line =
      Add({.key1 = 1, .key2 = 2, .key3 = 1, .lbbz = 3, .xmmc = "内容", .gcl = std::nullopt});
  db().Execute("UPDATE QD SET gcl = 'abc' WHERE ID = " + std::to_string(line));
  ASSERT_STREQ(FBFXGCLQDZHDJFXB_ef_Create(&db()), "");
  try {
    FBFXGCLQDZHDJFXB_ef_Refresh(&db());
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("'SL'"), std::string::npos) << message;
    EXPECT_NE(message.find("abc"), std::string::npos) << message;
    EXPECT_NE(message.find("QD ID " + std::to_string(line)), std::string::npos) << message;
  }
  EXPECT_EQ(WorkRows().size(), 2u);  // block 1: its content line and its item subtotal row
}

TEST_F(AnalysisTable, ItemNamesByModeWhileTheClosingTestUsesThePlainName) {
  struct Case {
    int mode;
    std::string first, second;  // XMMC of the two blocks
  };
  const Case cases[] = {
      {1, "甲", "乙"},
      {4, "工作内容", ""},  // the second item has no qd_gznr row
      {7, "甲\r\n内容1\r\n内容2\r\n", "乙\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    NewProject();
    SetNameMode(c.mode);
    Add({.key1 = 1, .key2 = 1, .lbbz = 2, .code = "A001", .xmmc = "甲"});
    AddWorkContent(lastId_, "工作内容", "特征", "描述");
    Add({.key1 = 1, .key2 = 1, .key3 = 1, .lbbz = 3, .xmmc = "内容1"});
    Add({.key1 = 1, .key2 = 1, .key3 = 2, .lbbz = 3, .xmmc = "内容2"});
    // No code and no lines: the plain name alone keeps the block.
    Add({.key1 = 1, .key2 = 2, .lbbz = 2, .code = "", .xmmc = "乙"});
    Refresh();
    const auto rows = WorkRows();
    ASSERT_EQ(rows.size(), 4u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(rows[k][3].AsText(), c.first);
    EXPECT_EQ(rows[3][3].AsText(), c.second);
    EXPECT_EQ(rows[3][1].AsText(), "2");
  }
}

// ---- layout ----------------------------------------------------------------------------------

TEST_F(AnalysisTable, EmptyWorkTableHidesTheSheetAndNumbersPageOne) {
  Load();
  Run();
  EXPECT_FALSE(sheet().Visible());
  EXPECT_EQ(RowCount(), 6);
  EXPECT_EQ(Text(3, 1), "工程名称：");
  EXPECT_EQ(Text(3, 10), "第1页 共1页");
  EXPECT_TRUE(sheet().model().pageBreaks.empty());
}

TEST_F(AnalysisTable, OneRowBlockCarriesItsNumberCodeNameAndPriceText) {
  SetProjectName("教学楼");
  Add({.key1 = 1,
       .key2 = 1,
       .lbbz = 2,
       .code = "A001",
       .xmmc = "钢筋",
       .dw = "t",
       .rgf = 1.25,
       .clf = 2,
       .jxf = 3,
       .glf = 4,
       .lrf = 5,
       .zcf = 0.75,
       .zhdj = 1234.5678});
  Load();
  Run();
  EXPECT_TRUE(sheet().Visible());
  EXPECT_EQ(Text(3, 1), "工程名称：教学楼");
  EXPECT_EQ(Text(6, 1), "1");
  EXPECT_EQ(Text(6, 2), "A001");
  EXPECT_EQ(Text(6, 3), "钢筋\r\n");
  EXPECT_EQ(Text(6, 4), kSubtotal);
  EXPECT_EQ(Style(6, 4).hAlign, kHAlignCenter);
  EXPECT_EQ(Style(6, 4).vAlign, kVAlignCenter);
  const double values[] = {1.25, 2.75, 3, 4, 5};
  for (int c = 5; c <= 9; ++c) EXPECT_EQ(Number(6, c), values[c - 5]) << "column " << c;
  EXPECT_EQ(Text(6, 10), "");
  EXPECT_EQ(Text(6, 11), "1234.57 元/t");
  // The name's line end opens an empty last line: 2 x 295 + 60 = 650, and the fit allowance.
  EXPECT_EQ(Height(6), 650 + 200);
  // A one-row block merges nothing; only the template's heading merges stand.
  EXPECT_EQ(model().merges.size(), 5u);
  EXPECT_EQ(Border(6, 1).left, 2);
  EXPECT_EQ(Border(6, 11).right, 2);
  EXPECT_EQ(Text(3, 10), "第1页 共1页");
}

TEST_F(AnalysisTable, BlockCellsAreMergedOverTheBlock) {
  AddItem(1, "A001", "甲", 2);
  AddItem(2, "B001", "乙", 0);
  Load();
  Run();
  for (int c : {1, 2, 3, 11}) EXPECT_TRUE(HasMerge(6, c, 8, c)) << "column " << c;
  EXPECT_EQ(Text(6, 1), "1");
  EXPECT_EQ(Text(6, 3), "甲\r\n");
  EXPECT_EQ(Text(6, 4), "内容1");
  EXPECT_EQ(Style(6, 4).hAlign, kHAlignGeneral);  // a detail line keeps its column's alignment
  EXPECT_EQ(Text(8, 4), kSubtotal);
  EXPECT_EQ(Text(6, 11), "11 元/m3");
  EXPECT_EQ(Text(9, 1), "2");
  EXPECT_EQ(Text(9, 11), "12 元/m3");
  // Each name with its empty last line, 650 twips, shared by its rows: block 1's three rows and
  // block 2's one.
  for (int row = 6; row <= 8; ++row) EXPECT_EQ(Height(row), 355) << "row " << row;
  EXPECT_EQ(Height(9), 650 + 200);
}

TEST_F(AnalysisTable, OneRowBlockWithoutCodeTakesTheCodeBelowIt) {
  AddItem(1, "", "甲", 0);
  AddItem(2, "B001", "乙", 0);
  Load();
  // At the close of block 1 the data-format row stands right below it.
  sheet().SetActiveCell(6, 2);
  sheet().SetText("下方编码");
  Run();
  EXPECT_EQ(Text(6, 2), "下方编码");
  EXPECT_EQ(Text(7, 2), "B001");
}

TEST_F(AnalysisTable, NameShareRaisesTheRowsOfTheBlock) {
  // Five lines and the empty one after the last line end need 6 x 295 + 60 = 1830 twips on one
  // row: 610 for each of three rows.
  const std::string tall = "一\r\n二\r\n三\r\n四\r\n五";
  AddItem(1, "A001", tall, 2);
  AddItem(2, "B001", tall, 0);
  AddItem(3, "C001", "丙\r\n丁", 2);  // 945 twips over three rows: below 355 each
  Load();
  Run();
  // The final fit of the price cell keeps the block's first row at its raise.
  EXPECT_EQ(Height(6), 610 + 200);
  EXPECT_EQ(Height(7), 610 + 200);
  EXPECT_EQ(Height(8), 610 + 200);
  // A one-row block: the name's own height and the fit allowance.
  EXPECT_EQ(Height(9), 1830 + 200);
  for (int row = 10; row <= 12; ++row) EXPECT_EQ(Height(row), 355) << "row " << row;
}

struct PageCase {
  const char* name;
  std::vector<int> headingHeights;
  int pageHeight;
  bool moved;       // block 2 on page 2
  int fillerAbove;  // height of the filler row closing page 1; 0 for none
  int lastFiller;   // height of the filler row after the last block; 0 for none
};

TEST_F(AnalysisTable, BlocksMoveWholeToTheNextPage) {
  const PageCase cases[] = {
      // Block 1 is one row of 850 (its name and the empty line after it, and the fit
      // allowance), block 2 two rows of 355. 1995 + 850 + 710 = 3555 = U - 450: the page is
      // full and block 2 stays.
      {"ends exactly at U - 450", {399, 399, 399, 399, 399}, 4005, false, 0, 0},
      // One twip more: block 2 moves behind a filler of U - (1996 + 850) - 450; page 2 ends
      // with a filler of U - (1996 + 710) - 450.
      {"one twip more", {399, 399, 399, 399, 400}, 4005, true, 709, 849},
      // 2030 + 850 = U - 450: exactly 450 left, no filler before the moved block; page 2
      // ends with a filler of U - (2030 + 710) - 450.
      {"exactly 450 left", {406, 406, 406, 406, 406}, 3330, true, 0, 140},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewProject();
    AddItem(1, "A001", "甲", 0);
    AddItem(2, "B001", "乙", 1);
    Load(c.headingHeights);
    SetPageHeight(c.pageHeight);
    Run();
    if (!c.moved) {
      EXPECT_TRUE(model().pageBreaks.empty());
      EXPECT_EQ(RowCount(), 8);
      EXPECT_EQ(Text(3, 10), "第1页 共1页");
      continue;
    }
    const int p = c.fillerAbove > 0 ? 7 : 6;  // the last row of page 1
    if (c.fillerAbove > 0) {
      EXPECT_EQ(Height(7), c.fillerAbove);
      EXPECT_EQ(Text(7, 1), "");
      EXPECT_EQ(Border(7, 1).left, 2);
      EXPECT_EQ(Border(7, 11).right, 2);
    }
    for (int col = 1; col <= 11; ++col) EXPECT_EQ(Border(p, col).bottom, 2) << "column " << col;
    EXPECT_EQ(model().pageBreaks, std::vector<int>{p + 1});
    // The heading rows of page 2, their merges redone, then block 2.
    EXPECT_EQ(Text(p + 4, 1), "H4.1");
    for (int col : {1, 2, 3, 4, 11}) EXPECT_TRUE(HasMerge(p + 4, col, p + 5, col));
    EXPECT_EQ(Border(p + 5, 6).bottom, 1);
    EXPECT_EQ(Text(3, 10), "第1页 共2页");
    EXPECT_EQ(Text(p + 3, 10), "第2页 共2页");
    const int first = p + 6;
    EXPECT_EQ(Text(first, 1), "2");
    EXPECT_TRUE(HasMerge(first, 1, first + 1, 1));
    if (c.lastFiller > 0) {
      EXPECT_EQ(Height(first + 2), c.lastFiller);
      EXPECT_EQ(Border(first + 1, 5).bottom, 1);
      EXPECT_EQ(Border(first + 2, 1).left, 2);
      EXPECT_EQ(Border(first + 2, 11).right, 2);
      EXPECT_EQ(Border(first + 2, 5).bottom, 2);
    } else {
      EXPECT_EQ(RowCount(), first + 1);
    }
  }
}

TEST_F(AnalysisTable, BlockTallerThanAPageIsNeverSplit) {
  AddItem(1, "A001", "甲", 3);  // four rows, 1420 twips: more than a page holds below the headings
  AddItem(2, "B001", "乙", 0);
  Load();
  SetPageHeight(3510);
  Run();
  // Page 1 holds the heading rows and a filler row of the whole rest.
  EXPECT_EQ(Height(6), 3510 - 1995 - 450);
  EXPECT_EQ(Text(6, 1), "");
  EXPECT_EQ(model().pageBreaks, (std::vector<int>{7, 16}));
  EXPECT_TRUE(HasMerge(12, 1, 15, 1));
  EXPECT_EQ(Text(12, 1), "1");
  // Block 2 follows on page 3, without a filler: page 2 is already over full.
  EXPECT_EQ(Text(21, 1), "2");
  EXPECT_EQ(Text(18, 10), "第3页 共3页");
}

}  // namespace
}  // namespace qzv::unit_price_test
