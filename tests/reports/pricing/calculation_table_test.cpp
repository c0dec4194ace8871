// The two composite unit-price calculation tables, GB_FBFXGCLZHDJJSB and its twin without names
// GB_FBFXGCLZHDJJSB_bhmc: which bill rows they print, the numbering, the names, the pages and
// the filler row at the foot of the last page.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <string>
#include <vector>

#include "tests/reports/pricing/unit_price_fixture.h"

namespace qzv::unit_price_test {
namespace {

// Where the twins put their columns.
struct Twin {
  const char* unit;
  int columns;     // N; the page-number cell is (3, N)
  int nameColumn;  // 0: none
  int unitColumn;  // DW; gcl, rgf, clf, jxf, glf, lrf and zhdj follow it
};
constexpr Twin kWithNames{"GB_FBFXGCLZHDJJSB", 11, 3, 4};
constexpr Twin kWithoutNames{"GB_FBFXGCLZHDJJSB_bhmc", 10, 0, 3};
const Twin kTwins[] = {kWithNames, kWithoutNames};

class CalculationTable : public PricingTest {
 protected:
  void Load(const Twin& twin) {
    TemplateSpec shape;
    shape.columns = twin.columns;
    shape.firstNumberColumn = twin.unitColumn + 1;
    if (twin.nameColumn > 0) shape.wrapColumns = {twin.nameColumn};
    LoadTemplate(shape);
  }
};

TEST_F(CalculationTable, EveryBillRowInKeyOrderAndOnlyBillItemsNumbered) {
  SetProjectName("办公楼");
  // Inserted out of order, with rows the tables skip: kind 0, and a measures block of key0 2.
  Add({.key1 = 1,
       .key2 = 2,
       .lbbz = 2,
       .code = "010101002001",
       .xmmc = "挖土方",
       .dw = "m3",
       .gcl = 20,
       .rgf = 1.5,
       .clf = std::nullopt,
       .jxf = 3,
       .glf = 4,
       .lrf = 5,
       .zhdj = 13.5});
  Add({.key1 = 1,
       .key2 = 2,
       .key3 = 0,
       .key4 = 1,
       .lbbz = 4,
       .code = "1-2",
       .xmmc = "人工挖土",
       .dw = "100m3",
       .gcl = 0.2});
  Add({.key1 = 1, .lbbz = 1, .code = "0101", .xmmc = "土石方工程", .dw = ""});
  Add({.key1 = 1,
       .key2 = 1,
       .lbbz = 2,
       .code = "010101001001",
       .xmmc = "平整场地",
       .dw = "m2",
       .gcl = 100,
       .zhdj = 3.98});
  Add({.key1 = 1,
       .key2 = 1,
       .key3 = 0,
       .key4 = 1,
       .lbbz = 4,
       .code = "1-1",
       .xmmc = "平整",
       .dw = "100m2",
       .gcl = 1});
  Add({.key1 = 1, .key2 = 3, .lbbz = 0, .code = "skip", .xmmc = "说明"});
  Add({.key0 = 2, .key1 = 1, .lbbz = 2, .code = "措施", .xmmc = "脚手架"});
  for (const Twin& twin : kTwins) {
    SCOPED_TRACE(twin.unit);
    Load(twin);
    EXPECT_STREQ(Report(twin.unit), "");
    EXPECT_EQ(Text(3, 1), "工程名称：办公楼");
    const std::vector<std::vector<std::string>> expected = {
        {"", "0101", "土石方工程", ""},   {"1", "010101001001", "平整场地", "m2"},
        {"", "1-1", "平整", "100m2"},     {"2", "010101002001", "挖土方", "m3"},
        {"", "1-2", "人工挖土", "100m3"},
    };
    for (int k = 0; k < 5; ++k) {
      const int row = 6 + k;
      EXPECT_EQ(Text(row, 1), expected[k][0]) << "row " << row;
      EXPECT_EQ(Text(row, 2), expected[k][1]) << "row " << row;
      if (twin.nameColumn > 0) {
        EXPECT_EQ(Text(row, twin.nameColumn), expected[k][2]) << "row " << row;
      }
      EXPECT_EQ(Text(row, twin.unitColumn), expected[k][3]) << "row " << row;
      // An unnumbered row's first cell still gets its format and border.
      EXPECT_EQ(Border(row, 1).left, 2);
      EXPECT_EQ(Border(row, twin.columns).right, 2);
      EXPECT_EQ(Height(row), 355);
    }
    // The numbers per unit, a NULL as 0.
    const int u = twin.unitColumn;
    const double item2[] = {20, 1.5, 0, 3, 4, 5, 13.5};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(Number(9, u + 1 + k), item2[k]) << "column " << u + 1 + k;
    EXPECT_EQ(Style(9, u + 1).numberFormat, "0.00");
    EXPECT_EQ(Text(3, twin.columns), "第1页 共1页");
    // The data-format row below the data is the filler: it reaches the page foot.
    EXPECT_EQ(Height(11), 9000 - (headingHeight_ + 5 * 355) - 450);
    EXPECT_TRUE(sheet().Visible());
  }
}

TEST_F(CalculationTable, EmptyBillEndsAfterTheProjectNameCell) {
  for (const Twin& twin : kTwins) {
    SCOPED_TRACE(twin.unit);
    Load(twin);
    const int rows = RowCount();
    EXPECT_STREQ(Report(twin.unit), "");
    EXPECT_EQ(Text(3, 1), "工程名称：");
    EXPECT_EQ(Text(3, twin.columns), kPagePlaceholder);
    EXPECT_EQ(RowCount(), rows);
    EXPECT_TRUE(sheet().Visible());
  }
}

TEST_F(CalculationTable, BillWithoutSelectedRowsNumbersPageOne) {
  Add({.key0 = 2, .key1 = 1, .lbbz = 2, .code = "措施", .xmmc = "脚手架"});
  Add({.key1 = 1, .lbbz = 0, .xmmc = "分部分项工程"});
  for (const Twin& twin : kTwins) {
    SCOPED_TRACE(twin.unit);
    Load(twin);
    EXPECT_STREQ(Report(twin.unit), "");
    EXPECT_EQ(Text(3, twin.columns), "第1页 共1页");
    EXPECT_EQ(Text(6, 2), "");
    EXPECT_EQ(Height(6), 355);  // no filler without records
    EXPECT_TRUE(sheet().Visible());
  }
}

TEST_F(CalculationTable, BillItemNamesByItemNameModeOneToSix) {
  struct Case {
    int mode;
    std::string itemName;
  };
  const Case cases[] = {
      {0, "平整场地"}, {2, "平整场地\r\n场地找平"}, {4, "场地找平"}, {6, "平整场地\r\n说明"},
      {7, "平整场地"},  // mode 7 is not one this table knows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    NewProject();
    SetNameMode(c.mode);
    Add({.key1 = 1, .lbbz = 1, .code = "0101", .xmmc = "土石方工程"});
    const int id =
        Add({.key1 = 1, .key2 = 1, .lbbz = 2, .code = "010101001001", .xmmc = "平整场地"});
    AddWorkContent(id, "场地找平", "三类土", "说明");
    Add({.key1 = 1, .key2 = 1, .key3 = 1, .lbbz = 3, .xmmc = "内容"});
    Add({.key1 = 1, .key2 = 1, .key3 = 1, .key4 = 1, .lbbz = 4, .code = "1-1", .xmmc = "平整"});
    Load(kWithNames);
    Report(kWithNames.unit);
    EXPECT_EQ(Text(6, 3), "土石方工程");
    EXPECT_EQ(Text(7, 3), c.itemName);
    EXPECT_EQ(Text(8, 3), "内容");
    EXPECT_EQ(Text(9, 3), "平整");
  }
}

TEST_F(CalculationTable, OnlyTheTableWithNamesFitsItsRows) {
  Add({.key1 = 1, .key2 = 1, .lbbz = 2, .code = "010101001001", .xmmc = "平整场地\r\n三类土"});
  Load(kWithNames);
  Report(kWithNames.unit);
  EXPECT_EQ(Height(6), 2 * kLineHeight + 60 + 200);
  Load(kWithoutNames);
  Report(kWithoutNames.unit);
  EXPECT_EQ(Height(6), 355);
}

TEST_F(CalculationTable, LastPageFillerCarriesTheSideEdgesDownWithOrWithoutABreak) {
  // U = 3510: the heading rows (1995) and three rows of 355 fill a page exactly.
  SetPageHeight(3510);
  for (const Twin& twin : kTwins) {
    for (int records : {2, 3, 4}) {
      SCOPED_TRACE(std::string(twin.unit) + ", " + std::to_string(records) + " records");
      NewProject();
      for (int k = 1; k <= records; ++k) {
        Add({.key1 = 1, .key2 = k, .lbbz = 2, .code = "C" + std::to_string(k), .xmmc = "项"});
      }
      Load(twin);
      Report(twin.unit);
      const int n = twin.columns;
      int filler = 6 + records;
      int running = headingHeight_ + records * 355;
      if (records == 4) {
        // The fourth record opens page 2 below the repeated heading rows.
        EXPECT_EQ(model().pageBreaks, std::vector<int>{9});
        EXPECT_EQ(Height(8), 3510 - 450 - (headingHeight_ + 2 * 355));
        EXPECT_EQ(Border(8, 4).bottom, 2);
        EXPECT_EQ(Text(12, 4), "H4.4");
        EXPECT_EQ(Text(14, 2), "C4");
        EXPECT_EQ(Text(3, n), "第1页 共2页");
        EXPECT_EQ(Text(11, n), "第2页 共2页");
        filler = 15;
        running = headingHeight_ + 355;
      } else {
        EXPECT_TRUE(model().pageBreaks.empty());
        EXPECT_EQ(Text(3, n), "第1页 共1页");
      }
      EXPECT_EQ(Height(filler), 3510 - running - 450);
      EXPECT_EQ(Border(filler, 1).left, 2);
      EXPECT_EQ(Border(filler, 1).right, 1);
      EXPECT_EQ(Border(filler, 2).left, 1);
      EXPECT_EQ(Border(filler, n).right, 2);
      EXPECT_EQ(Border(filler, n - 1).right, 1);
      EXPECT_EQ(Border(filler, 2).top, 1);
      EXPECT_EQ(Border(filler, 2).bottom, 0);  // left as the template's row had it
    }
  }
}

}  // namespace
}  // namespace qzv::unit_price_test
