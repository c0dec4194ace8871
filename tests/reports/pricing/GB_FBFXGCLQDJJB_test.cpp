// The layout of the pricing table with cost breakdown: fourteen columns, the amounts in column
// 13 and the page sums and the total beside them in column 14, page subtotal rows that keep the
// borders of the template's row.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <string>
#include <vector>

#include "reports/pricing/cost_breakdown.h"
#include "tests/reports/pricing/pricing_fixture.h"

namespace qzv::pricing_test {
namespace {

class CostBreakdownLayout : public PricingLayoutTest {
 protected:
  static constexpr int kFourRowPage = 4230;

  void AddItem(int key1, const std::string& code, double amount) {
    project().Item(key1, code, "项目" + code, Num(amount),
                   {{"rgf", Num(1)},
                    {"clf", Num(2)},
                    {"jxf", Num(3)},
                    {"glf", Num(4)},
                    {"lrf", Num(5)},
                    {"zcf", Num(6)},
                    {"hj_rgf", Num(10)},
                    {"hj_clf", Num(20)},
                    {"hj_jxf", Num(30)},
                    {"hj_glf", Num(40)},
                    {"hj_lrf", Num(50)},
                    {"hj_zcf", Num(60)}});
  }
};

TEST_F(CostBreakdownLayout, EmptyTableHidesTheSheetAndNumbersPageOne) {
  EXPECT_EQ(Run(kCostBreakdown), nullptr);
  EXPECT_FALSE(sheet_->Visible());
  EXPECT_EQ(sheet_->model().rows.size(), 8u);
  EXPECT_EQ(Text(3, 1), "工程名称：测试工程");
  EXPECT_EQ(Text(3, 13), "第1页 共1页");
  EXPECT_EQ(Height(7), 355);
  EXPECT_FALSE(IsNumber(7, 14));
}

TEST_F(CostBreakdownLayout, OnePageCostColumnsAndSumsBesideTheAmounts) {
  project().Division(1, "01", "土石方工程", Num(500));
  AddItem(1, "a1", 100);
  project().Item(1, "a2", "回填", Num(200), {{"clf", Variant()}, {"glf", Num(1)}, {"lrf", Num(2)}});
  EXPECT_EQ(Run(kCostBreakdown), nullptr);

  // The heading: bold name, 0 in columns 5 to 13.
  EXPECT_TRUE(Style(6, 3).font.bold);
  for (int c = 5; c <= 13; ++c) EXPECT_EQ(Number(6, c), 0) << c;
  // The item with every cost: per unit, then amounts, then the amount in column 13.
  const double full[] = {2, 6, 6, 9, 5, 60, 60, 90, 100};
  for (int c = 5; c <= 13; ++c) EXPECT_EQ(Number(7, c), full[c - 5]) << c;
  // A NULL addend makes the installation cost NULL in the work table: 0 in the sheet.
  EXPECT_EQ(Number(8, 7), 0);
  EXPECT_EQ(Number(8, 8), 3);
  EXPECT_EQ(Number(8, 13), 200);
  // The subtotal: the division's amount in column 13, 0 in the cost columns.
  EXPECT_EQ(Text(9, 3), "小    计");
  EXPECT_EQ(Style(9, 3).hAlign, kHAlignCenter);
  for (int c = 5; c <= 12; ++c) EXPECT_EQ(Number(9, c), 0) << c;
  EXPECT_EQ(Number(9, 13), 500);

  // Column 14 of a data row: its format and a thick bottom edge, no value.
  for (int row = 6; row <= 9; ++row) {
    EXPECT_FALSE(IsNumber(row, 14)) << row;
    EXPECT_EQ(Text(row, 14), "") << row;
    EXPECT_EQ(Style(row, 14).border, (sheet::BorderStyle{0, 0, 0, 2, false})) << row;
    EXPECT_EQ(Style(row, 14).numberFormat, "0.00") << row;
  }
  EXPECT_EQ(Style(7, 1).border, (sheet::BorderStyle{2, 1, 1, 1, false}));
  EXPECT_EQ(Style(7, 13).border, (sheet::BorderStyle{1, 1, 1, 1, false}));

  // Filler 10, then the page sum and the total in column 14.
  EXPECT_EQ(Height(10), 9000 - (kHeadingHeight + 4 * 355) - 450 - 300);
  EXPECT_EQ(Number(11, 14), 300);
  EXPECT_EQ(Number(12, 14), 300);
  EXPECT_FALSE(IsNumber(11, 13));
}

TEST_F(CostBreakdownLayout, PageBreakKeepsTheTemplateRowsBorders) {
  project().Division(1, "A", "分部A", Num(999));
  AddItem(1, "a1", 10);
  AddItem(2, "o1", 20);
  AddItem(2, "o2", 40);  // record 5
  AddItem(2, "o3", 80);
  EXPECT_EQ(Run(kCostBreakdown, kFourRowPage), nullptr);

  EXPECT_EQ(sheet_->model().pageBreaks, std::vector<int>{11});
  EXPECT_EQ(Text(10, 3), "本页小计");
  EXPECT_EQ(Number(10, 14), 30);
  EXPECT_FALSE(IsNumber(10, 13));
  // No border is set on it: the edges of the template's row 7 as they were.
  for (int c : {1, 7, 14}) EXPECT_EQ(Style(10, c).border, (sheet::BorderStyle{1, 1, 0, 0, false}));
  EXPECT_EQ(Height(10), kFourRowPage - (kHeadingHeight + 4 * 355) - 450);
  EXPECT_EQ(sheet_->model().lines.size(), 5u);

  // Page 2: merges of columns 1 to 5 over both heading rows and of 13 and 14 in the first;
  // the page-number pair in its row 3.
  for (int c = 1; c <= 5; ++c) EXPECT_TRUE(HasMerge(*sheet_, {14, c, 15, c})) << c;
  EXPECT_TRUE(HasMerge(*sheet_, {14, 13, 14, 14}));
  EXPECT_EQ(Text(13, 13), "第2页 共2页");
  EXPECT_EQ(Text(3, 13), "第1页 共2页");
  // The moved record keeps its cells; its column 14 stays empty.
  EXPECT_EQ(Text(16, 2), "o2");
  EXPECT_EQ(Number(16, 13), 40);
  EXPECT_FALSE(IsNumber(16, 14));
  // Filler 18, the last page's sum and the total.
  EXPECT_EQ(Number(19, 14), 120);
  EXPECT_EQ(Number(20, 14), 150);
}

TEST_F(CostBreakdownLayout, EngineRefusesArgumentsItIsNotBuiltFor) {
  sheet_ = PricingSheet(kCostBreakdown);
  testing::TwipPrinter printer(kWidth, 9000);
  EXPECT_THROW(reports::LayoutPricingTableWithCostBreakdown(project().db(), *sheet_, printer, "",
                                                            false, false),
               Error);
}

}  // namespace
}  // namespace qzv::pricing_test
