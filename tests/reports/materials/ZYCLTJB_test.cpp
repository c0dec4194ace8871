// The main-materials statistics table: every resource in stored order, plain page ends with page
// sums kept all the same, the last page's sum and the total in column 7.
#include <gtest/gtest.h>

#include "materials_fixture.h"

namespace qzv::materials_test {
namespace {

class ZYCLTJBTest : public MaterialsTest {
 protected:
  // Eight columns, heading rows 1 to 4, data-format row 5, page subtotal row 6, total row 7;
  // three single-line records fill a page.
  void LoadStatisticsTemplate() {
    LoadTemplate({.columns = 8, .closingRows = 2, .wrapColumns = {2}}, 4, 3);
  }
  // Resources whose amount sl x scj is `amount`.
  void AddAmounts(const std::vector<double>& amounts) {
    int k = 0;
    for (double amount : amounts) {
      ++k;
      Add({.clbh = "C" + std::to_string(k),
           .mc = "材料" + std::to_string(k),
           .sl = 2,
           .scj = amount / 2});
    }
  }
};

TEST_F(ZYCLTJBTest, RefreshKeepsStoredOrderAndMultipliesQuantityByMarketPrice) {
  Add({.clbh = "B2", .mc = "钢筋", .dw = "t", .sl = 2.5, .ysj = 3000, .scj = 3200, .jc = 200});
  Add({.clbh = "A1", .mc = "水泥", .dw = "  kg ", .sl = std::nullopt, .ysj = 0.3, .scj = 0.35});
  Add({.clbh = "C3",
       .mc = "砂",
       .sl = 4,
       .ysj = std::nullopt,
       .scj = std::nullopt,
       .jc = std::nullopt});
  Prepare("ZYCLTJB");
  const auto rows = Rows(
      "SELECT SortIndex, BM, CJMC, DW, SL, YSJ, HJ, SCJ, JC FROM P_ZYCLTJB ORDER BY SortIndex");
  ASSERT_EQ(rows.size(), 3u);
  // No ORDER BY: the order the rows were stored in, not the codes' order.
  EXPECT_EQ(rows[0][1].AsText(), "B2");
  EXPECT_EQ(rows[1][1].AsText(), "A1");
  EXPECT_EQ(rows[2][1].AsText(), "C3");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(rows[k][0].AsInteger(), k + 1);
  EXPECT_DOUBLE_EQ(rows[0][6].AsFloat(), 2.5 * 3200);
  EXPECT_EQ(rows[1][3].AsText(), "  kg ");  // kept as read; the layout trims
  EXPECT_EQ(rows[1][4].AsFloat(), 0);       // NULL quantity
  EXPECT_EQ(rows[1][6].AsFloat(), 0);
  EXPECT_EQ(rows[2][6].AsFloat(), 0);  // NULL market price
  EXPECT_EQ(rows[2][5].kind(), Variant::Kind::kFloat);
  EXPECT_EQ(rows[2][8].AsFloat(), 0);

  // A second refresh numbers the same rows the same way.
  ASSERT_STREQ(frame::RunRefresh(Unit("ZYCLTJB"), db()), "");
  EXPECT_EQ(Rows("SELECT SortIndex, BM, CJMC, DW, SL, YSJ, HJ, SCJ, JC FROM P_ZYCLTJB ORDER BY "
                 "SortIndex"),
            rows);
}

TEST_F(ZYCLTJBTest, NameLongerThanItsColumnEndsTheRefreshWithTheRowsBeforeIt) {
  Add({.clbh = "A1", .mc = "水泥"});
  Add({.clbh = "A2", .mc = std::string(21, 'x')});
  const frame::UnitDef& unit = Unit("ZYCLTJB");
  ASSERT_STREQ(frame::RunCreate(unit, db()), "");
  try {
    frame::RunRefresh(unit, db());
    FAIL() << "a 21-character name went into CJMC";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("CJMC"), std::string::npos) << e.what();
  }
  const auto rows = Rows("SELECT CJMC FROM P_ZYCLTJB");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].AsText(), "水泥");
}

TEST_F(ZYCLTJBTest, PagesEndPlainlyAndOnlyTheLastPageShowsItsSumBesideTheTotal) {
  SetProjectName("一号楼");
  AddAmounts({1, 2, 3, 10, 20, 30, 100});
  Prepare("ZYCLTJB");
  LoadStatisticsTemplate();
  Report("ZYCLTJB");

  // Pages of 3, 3 and 1 records: 5-7, 12-14 and 19, headings repeated at 8 and 15.
  EXPECT_EQ(model().pageBreaks, (std::vector<int>{8, 15}));
  EXPECT_TRUE(model().visible);
  EXPECT_EQ(Text(3, 1), "工程名称：一号楼");
  for (int row : {5, 6, 7, 12, 13, 14, 19}) EXPECT_TRUE(IsNumber(row, 6)) << row;
  EXPECT_EQ(Number(19, 6), 100);
  // Row-by-row heading repeat of rows 1 to 4, with their heights and no merges.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Text(8 + k, 5), "H" + std::to_string(k + 1) + ".5");
    EXPECT_EQ(Height(8 + k), Height(1 + k));
  }
  EXPECT_TRUE(model().merges.empty());
  // A page filled exactly keeps its last row at 355; no subtotal row closes it.
  EXPECT_EQ(Height(7), 355);
  EXPECT_EQ(Text(8, 7), "H1.7");

  // The filler below the last record, then the template's subtotal and total rows.
  EXPECT_EQ(Height(20), UsableHeight() - (headingHeight_ + 355) - 450 - 300);
  EXPECT_EQ(Number(21, 7), 100);
  EXPECT_EQ(Number(22, 7), 166);
  EXPECT_EQ(Height(21), 355);
  EXPECT_EQ(Height(22), 355);
  // The sums stand under the market price (column 7), not under the amounts (column 6).
  EXPECT_EQ(Text(21, 6), "C1.6");
  EXPECT_EQ(Text(22, 6), "C2.6");
  EXPECT_EQ(RowCount(), 22);

  EXPECT_EQ(Text(3, 7), "第1页 共3页");
  EXPECT_EQ(Text(10, 7), "第2页 共3页");
  EXPECT_EQ(Text(17, 7), "第3页 共3页");
}

TEST_F(ZYCLTJBTest, LastRecordOpeningAPageShowsItsAmountAloneAndTheWholeTotal) {
  AddAmounts({1, 2, 3, 40});
  Prepare("ZYCLTJB");
  LoadStatisticsTemplate();
  Report("ZYCLTJB");

  EXPECT_EQ(model().pageBreaks, (std::vector<int>{8}));
  EXPECT_EQ(Number(12, 6), 40);
  // Filler at 13, the page subtotal row with the moved record's amount, the total of all.
  EXPECT_EQ(Height(13), UsableHeight() - (headingHeight_ + 355) - 450 - 300);
  EXPECT_EQ(Number(14, 7), 40);
  EXPECT_EQ(Number(15, 7), 46);
  EXPECT_EQ(Text(10, 7), "第2页 共2页");
  // The project name is empty: the cell keeps the template's text.
  EXPECT_EQ(Text(3, 1), "H3.1");
}

TEST_F(ZYCLTJBTest, LastRecordKeepsRoomForTheClosingRowsOrMovesToANewPage) {
  // The subtotal and total rows (355 each) follow the filler, which leaves 300 twips above the
  // 450 of the page foot: the last record's page keeps those 300 free.
  struct Case {
    int reserve;  // what the page leaves free below three records at U - 450
    bool moves;
  };
  AddAmounts({1, 2, 3});
  Prepare("ZYCLTJB");
  for (const Case c : {Case{0, true}, Case{299, true}, Case{300, false}}) {
    SCOPED_TRACE(c.reserve);
    LoadTemplate({.columns = 8, .closingRows = 2, .wrapColumns = {2}}, 4, 3, c.reserve);
    Report("ZYCLTJB");
    const int last = c.moves ? 11 : 7;  // the last record's row
    EXPECT_EQ(model().pageBreaks, c.moves ? std::vector<int>{7} : std::vector<int>{});
    const int running = headingHeight_ + (c.moves ? 355 : 3 * 355);
    EXPECT_EQ(Height(last + 1), UsableHeight() - running - 450 - 300);
    EXPECT_EQ(Number(last + 2, 7), c.moves ? 3 : 6);
    EXPECT_EQ(Number(last + 3, 7), 6);
    EXPECT_EQ(Height(last + 2), 355);
    EXPECT_EQ(Height(last + 3), 355);
    // The last page ends 40 twips above the printable height.
    const int firstOfPage = c.moves ? 7 : 1;
    int page = 0;
    for (int r = firstOfPage; r <= last + 3; ++r) page += Height(r);
    EXPECT_EQ(page, UsableHeight() - 40);
  }
}

TEST_F(ZYCLTJBTest, UnitIsTrimmedAndTheRowFitsItsName) {
  Add({.clbh = "A1", .mc = "很长的材料名称需要两行显示", .dw = " m3\t"});
  Prepare("ZYCLTJB");
  // Room for the two-line row and the closing rows on page 1.
  LoadTemplate({.columns = 8, .closingRows = 2, .wrapColumns = {2}}, 4, 6);
  Report("ZYCLTJB");
  EXPECT_EQ(Text(5, 3), "m3");
  // Column 2 holds 11 characters a line (1200 twips less the margins): two lines, then the
  // fit allowance.
  EXPECT_EQ(Height(5), 2 * kLineHeight + 60 + 200);
}

TEST_F(ZYCLTJBTest, EmptySummaryHidesTheSheetAndStillNumbersPageOne) {
  SetProjectName("一号楼");
  Prepare("ZYCLTJB");
  LoadStatisticsTemplate();
  Report("ZYCLTJB");
  EXPECT_FALSE(model().visible);
  EXPECT_EQ(Text(3, 7), "第1页 共1页");
  EXPECT_EQ(Text(3, 1), "工程名称：一号楼");
  EXPECT_EQ(RowCount(), 7);
  EXPECT_TRUE(model().pageBreaks.empty());
}

}  // namespace
}  // namespace qzv::materials_test
