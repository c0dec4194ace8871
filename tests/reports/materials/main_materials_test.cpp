// The main-materials price table (GB_ZYCLJGB_HZJC) and the price-difference table
// (GB_ZYCLTJB_HZJC) over their one work table: main materials by category and code, products
// computed in the layout, pages ended without stretching, the data-format row as the filler.
#include <gtest/gtest.h>

#include "materials_fixture.h"

namespace qzv::materials_test {
namespace {

using sheet::Merge;

class MainMaterialsTest : public MaterialsTest {
 protected:
  // Heading rows 1 to 5 with the column captions merged over rows 4 and 5 where the report
  // merges them on later pages; data-format row 6; three single-line records fill a page.
  void LoadPriceTemplate(int recordsPerPage = 3) {
    LoadTemplate({.columns = 8,
                  .wrapColumns = {3, 4},
                  .mergedHeadingColumns = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {6, 6}}},
                 5, recordsPerPage);
  }
  void LoadDifferenceTemplate() {
    LoadTemplate(
        {.columns = 9,
         .wrapColumns = {2, 3},
         .mergedHeadingColumns = {{1, 1}, {2, 2}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},
        5, 3);
  }
  void AddMain(const std::string& code, int category, double sl, double scj, double jc = 0) {
    Add({.clbh = code,
         .mc = "材料" + code,
         .xhgg = "规格" + code,
         .sl = sl,
         .ysj = scj - jc,
         .scj = scj,
         .jc = jc,
         .sclb = category,
         .scbz = 1,
         .zcbz = 1});
  }
  std::vector<Merge> MergesOfRows(int row1) const {
    std::vector<Merge> found;
    for (const Merge& m : model().merges) {
      if (m.row1 == row1) found.push_back(m);
    }
    return found;
  }
};

TEST_F(MainMaterialsTest, RefreshTakesMainMaterialsByCategoryThenCode) {
  AddMain("Z9", 1, 1, 10);
  AddMain("A1", 2, 1, 10);
  AddMain("B5", 1, 1, 10);
  Add({.clbh = "M0", .mc = "只计市场价", .scbz = 1, .zcbz = 0});
  Add({.clbh = "M1", .mc = "非市场材料", .scbz = 0, .zcbz = 1});
  Add({.clbh = "N1",
       .mc = "无规格",
       .xhgg = std::nullopt,
       .sl = std::nullopt,
       .ysj = 2,
       .scj = std::nullopt,
       .jc = 3,
       .scbz = 1,
       .zcbz = 1});
  Prepare("GB_ZYCLJGB_HZJC");
  const auto rows = Rows(
      "SELECT SortIndex, XH, CLBM, CLMC, TSYQ, DW, SL, YSJ, DJ, HJ, DWJC FROM GB_ZYCLJGB_HZJC "
      "ORDER BY SortIndex");
  ASSERT_EQ(rows.size(), 4u);
  const char* codes[] = {"B5", "N1", "Z9", "A1"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(rows[k][0].AsInteger(), k + 1);
    EXPECT_EQ(rows[k][1].AsText(), std::to_string(k + 1));
    EXPECT_EQ(rows[k][2].AsText(), codes[k]);
    EXPECT_EQ(rows[k][9].AsFloat(), 0);  // HJ is never written
  }
  EXPECT_EQ(rows[1][4].AsText(), "");  // no model and size
  EXPECT_EQ(rows[1][6].AsFloat(), 0);
  EXPECT_EQ(rows[1][7].AsFloat(), 2);
  EXPECT_EQ(rows[1][8].AsFloat(), 0);
  EXPECT_EQ(rows[1][10].AsFloat(), 3);
}

TEST_F(MainMaterialsTest, PriceTablePrintsProductsAndEndsPagesWithoutStretching) {
  for (int k = 1; k <= 4; ++k) AddMain("C" + std::to_string(k), 1, k, 10 * k);
  Prepare("GB_ZYCLJGB_HZJC");
  db().Execute("UPDATE GB_ZYCLJGB_HZJC SET HJ = 999");
  LoadPriceTemplate();
  Report("GB_ZYCLJGB_HZJC");

  // Records at 6, 7, 8; the fourth opens page 2 at row 9 and stands at 14.
  EXPECT_EQ(model().pageBreaks, (std::vector<int>{9}));
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(Text(5 + k, 1), std::to_string(k));
    EXPECT_EQ(Number(5 + k, 8), k * 10.0 * k);
  }
  EXPECT_EQ(Text(14, 2), "C4");
  EXPECT_EQ(Number(14, 8), 160);
  // The page's last row keeps its height and gains a thick bottom edge.
  EXPECT_EQ(Height(8), 355);
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(Border(8, c).bottom, 2) << c;
  // Title rows over columns 1 to 6 only; the column headings over all 8, merged as the template.
  EXPECT_EQ(Text(9, 6), "H1.6");
  EXPECT_EQ(Text(9, 7), "");
  EXPECT_EQ(Text(11, 8), "");
  EXPECT_EQ(Text(12, 8), "H4.8");
  EXPECT_EQ(MergesOfRows(12),
            (std::vector<Merge>{
                {12, 1, 13, 1}, {12, 2, 13, 2}, {12, 3, 13, 3}, {12, 5, 13, 5}, {12, 6, 13, 6}}));
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Height(9 + k), Height(1 + k));
  // The pushed-down data-format row takes the rest of the last page.
  EXPECT_EQ(RowCount(), 15);
  EXPECT_EQ(Height(15), UsableHeight() - (headingHeight_ + 355) - 450);
  EXPECT_EQ(Text(3, 5), "第1页 共2页");
  EXPECT_EQ(Text(11, 5), "第2页 共2页");
  EXPECT_EQ(Text(3, 1), "工程名称：");
}

TEST_F(MainMaterialsTest, SecondFitDecidesTheHeightOfARow) {
  // The model and size need three lines of column 4 (11 characters a line); the name one.
  Add({.clbh = "A1",
       .mc = "钢材",
       .xhgg = "热轧带肋钢筋直径十二毫米长度九米定尺供货方式现货供应",
       .scbz = 1,
       .zcbz = 1});
  Prepare("GB_ZYCLJGB_HZJC");
  LoadPriceTemplate(10);
  Report("GB_ZYCLJGB_HZJC");
  EXPECT_TRUE(model().pageBreaks.empty());
  EXPECT_EQ(Height(6), 3 * kLineHeight + 60 + 200);
}

TEST_F(MainMaterialsTest, DifferenceTablePrintsDifferenceAmountsOverNineColumns) {
  for (int k = 1; k <= 4; ++k) AddMain("C" + std::to_string(k), 1, k, 10, 0.5 * k);
  Prepare("GB_ZYCLJGB_HZJC");
  db().Execute("UPDATE GB_ZYCLJGB_HZJC SET HJ = 999");
  SetProjectName("二号楼");
  LoadDifferenceTemplate();
  EXPECT_STREQ(frame::RunReport(Unit("GB_ZYCLTJB_HZJC"), db(), sheet(), printer_), "");

  EXPECT_EQ(model().pageBreaks, (std::vector<int>{9}));
  EXPECT_EQ(Text(6, 1), "C1");
  EXPECT_EQ(Text(6, 3), "规格C1");
  EXPECT_EQ(Number(7, 6), 9);   // ysj
  EXPECT_EQ(Number(7, 7), 10);  // unit price
  EXPECT_EQ(Number(7, 8), 1);   // unit price difference
  EXPECT_EQ(Number(14, 9), 0.5 * 4 * 4);
  EXPECT_EQ(Number(8, 9), 0.5 * 3 * 3);
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(Border(8, c).bottom, 2) << c;
  EXPECT_EQ(Text(9, 9), "H1.9");
  EXPECT_EQ(MergesOfRows(12).size(), 8u);
  EXPECT_EQ(Text(3, 8), "第1页 共2页");
  EXPECT_EQ(Text(11, 8), "第2页 共2页");
  EXPECT_EQ(Text(3, 1), "工程名称：二号楼");
  EXPECT_EQ(Height(15), UsableHeight() - (headingHeight_ + 355) - 450);
}

TEST_F(MainMaterialsTest, NoMainMaterialKeepsBothSheetsVisibleAndUntouched) {
  Add({.clbh = "A1", .mc = "非主材"});
  Prepare("GB_ZYCLJGB_HZJC");
  EXPECT_TRUE(Rows("SELECT * FROM GB_ZYCLJGB_HZJC").empty());
  struct Case {
    const char* unit;
    int pageNumberColumn;
  };
  for (const Case& c : {Case{"GB_ZYCLJGB_HZJC", 5}, Case{"GB_ZYCLTJB_HZJC", 8}}) {
    SCOPED_TRACE(c.unit);
    if (c.pageNumberColumn == 5) {
      LoadPriceTemplate();
    } else {
      LoadDifferenceTemplate();
    }
    const sheet::Row formatRow = model().rows[5];
    Report(c.unit);
    EXPECT_TRUE(model().visible);
    EXPECT_EQ(RowCount(), 6);
    EXPECT_EQ(Text(3, 1), "工程名称：");
    EXPECT_EQ(Text(3, c.pageNumberColumn), "第1页 共1页");
    EXPECT_EQ(Height(6), formatRow.heightTwips);
    EXPECT_EQ(model().rows[5].cells.size(), formatRow.cells.size());
    for (std::size_t k = 0; k < formatRow.cells.size(); ++k) {
      EXPECT_EQ(model().rows[5].cells[k].style, formatRow.cells[k].style);
      EXPECT_EQ(model().rows[5].cells[k].value, formatRow.cells[k].value);
    }
  }
}

TEST_F(MainMaterialsTest, DifferenceTableWithoutThePriceTableFailsBeforeWritingAnything) {
  LoadDifferenceTemplate();
  const sheet::SheetModel before = model();
  try {
    Report("GB_ZYCLTJB_HZJC");
    FAIL() << "laid out a table that does not exist";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("GB_ZYCLJGB_HZJC"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Text(3, 1), "H3.1");
  EXPECT_EQ(Text(3, 8), "H3.8");
  EXPECT_EQ(model().colWidthsTwips, before.colWidthsTwips);
}

}  // namespace
}  // namespace qzv::materials_test
