// The layout of the pricing table with division subtotals: the row kinds in the sheet, page sums
// without the division subtotal rows, page breaks on every kind of row, the closing rows and the
// option keys cleared before the layout.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <string>
#include <vector>

#include "common/host_folder.h"
#include "reports/pricing/division_subtotals.h"
#include "tests/reports/pricing/pricing_fixture.h"

namespace qzv::pricing_test {
namespace {

class DivisionSubtotalsLayout : public PricingLayoutTest {
 protected:
  // A page of U = 4230 holds the headings and four rows: 2000 + 4 x 355 = 3420 <= 4230 - 805.
  static constexpr int kFourRowPage = 4230;
};

TEST_F(DivisionSubtotalsLayout, EmptyTableHidesTheSheetAndNumbersPageOne) {
  project().Row(4, 1);
  EXPECT_EQ(Run(kDivisionSubtotals), nullptr);
  EXPECT_FALSE(sheet_->Visible());
  EXPECT_EQ(sheet_->model().rows.size(), 8u);
  EXPECT_EQ(Text(3, 1), "工程名称：测试工程");
  EXPECT_EQ(Text(3, 7), "第1页 共1页");
  EXPECT_EQ(Height(7), 355);
  EXPECT_EQ(Height(8), 355);
  EXPECT_FALSE(IsNumber(7, 7));
  EXPECT_FALSE(IsNumber(8, 7));
}

TEST_F(DivisionSubtotalsLayout, OnePageShowsTheRowKindsAndSumsTheItemsOnly) {
  project().db().Execute("DELETE FROM jbxx");
  project().Division(1, "01", " 土石方工程\t", Num(350));
  project().Item(1, "010101001001", "平整场地", Num(100));
  project().Item(1, "010101002001", "挖土方", Num(200), {{"gcl", Variant()}});
  EXPECT_EQ(Run(kDivisionSubtotals), nullptr);
  EXPECT_TRUE(sheet_->Visible());
  // Without a project name the cell keeps the template's text.
  EXPECT_EQ(Text(3, 1), "");

  // The heading: code and trimmed name in 9-point bold, left-aligned, wrapped and centred
  // vertically; its numbers 0.
  EXPECT_EQ(Text(6, 1), "");
  EXPECT_EQ(Text(6, 2), "01");
  EXPECT_EQ(Text(6, 3), "土石方工程");
  const sheet::CellStyle& heading = Style(6, 3);
  EXPECT_TRUE(heading.font.bold);
  EXPECT_EQ(heading.font.sizeTwentieths, 180);
  EXPECT_EQ(heading.font.name, "宋体");
  EXPECT_EQ(heading.hAlign, kHAlignLeft);
  EXPECT_TRUE(heading.wordWrap);
  EXPECT_EQ(heading.vAlign, kVAlignCenter);
  for (int c = 5; c <= 7; ++c) EXPECT_EQ(Number(6, c), 0) << c;

  // The items in the column formats; a NULL quantity shows 0.
  EXPECT_EQ(Text(7, 1), "1");
  EXPECT_EQ(Text(7, 4), "m3");
  EXPECT_EQ(Number(7, 5), 2);
  EXPECT_EQ(Number(7, 6), 5);
  EXPECT_EQ(Number(7, 7), 100);
  EXPECT_FALSE(Style(7, 3).font.bold);
  EXPECT_EQ(Style(7, 7).numberFormat, "0.00");
  EXPECT_EQ(Text(8, 1), "2");
  EXPECT_EQ(Number(8, 5), 0);

  // The subtotal: plain, centred, the division's own amount.
  EXPECT_EQ(Text(9, 3), "小    计");
  EXPECT_FALSE(Style(9, 3).font.bold);
  EXPECT_EQ(Style(9, 3).hAlign, kHAlignCenter);
  EXPECT_EQ(Style(9, 3).vAlign, kVAlignCenter);
  EXPECT_FALSE(Style(9, 3).wordWrap);
  EXPECT_EQ(Number(9, 7), 350);

  // Filler, then page subtotal and total: the items' 300, not the division's 350 once more.
  EXPECT_EQ(Height(10), 9000 - (kHeadingHeight + 4 * 355) - 450 - 300);
  EXPECT_EQ(Text(11, 3), "本页小计");
  EXPECT_EQ(Number(11, 7), 300);
  EXPECT_EQ(Text(12, 3), "合计");
  EXPECT_EQ(Number(12, 7), 300);
  EXPECT_EQ(Height(11), 355);
  EXPECT_EQ(Height(12), 355);
  EXPECT_EQ(Text(3, 7), "第1页 共1页");

  // Borders: a thick outer left edge, thin lines elsewhere; column 8 is left alone.
  EXPECT_EQ(Style(7, 1).border, (sheet::BorderStyle{2, 1, 1, 1, false}));
  EXPECT_EQ(Style(7, 4).border, (sheet::BorderStyle{1, 1, 1, 1, false}));
  EXPECT_EQ(Style(7, 7).border, (sheet::BorderStyle{1, 1, 1, 1, false}));
  EXPECT_EQ(Style(7, 8), sheet::CellStyle{});
  EXPECT_TRUE(sheet_->model().pageBreaks.empty());
  EXPECT_TRUE(sheet_->model().lines.empty());
}

TEST_F(DivisionSubtotalsLayout, PageBreakOnABillItem) {
  project().Division(1, "A", "分部A", Num(999));
  project().Item(1, "a1", "甲", Num(10));
  project().Item(2, "o1", "乙", Num(20));  // closes the division: its subtotal is record 3
  project().Item(2, "o2", "丙", Num(40));  // record 5, the first of page 2
  project().Item(2, "o3", "丁", Num(80));
  EXPECT_EQ(Run(kDivisionSubtotals, kFourRowPage), nullptr);

  // Page 1: rows 6 to 9, closed by the inserted page subtotal row 10.
  EXPECT_EQ(Number(8, 7), 999);
  EXPECT_EQ(Text(10, 3), "本页小计");
  EXPECT_EQ(Number(10, 7), 30);
  EXPECT_EQ(Style(10, 1).border, (sheet::BorderStyle{1, 1, 1, 2, false}));
  EXPECT_EQ(Style(10, 8).border, (sheet::BorderStyle{1, 1, 1, 2, false}));
  EXPECT_EQ(Height(10), kFourRowPage - (kHeadingHeight + 4 * 355) - 450);
  EXPECT_EQ(sheet_->model().pageBreaks, std::vector<int>{11});

  // Page 2: the headings again, with the project name and the page number in its row 3.
  EXPECT_EQ(Text(11, 1), "分部分项工程量清单计价表");
  EXPECT_EQ(Text(13, 1), "工程名称：测试工程");
  EXPECT_EQ(Text(14, 6), "列6");
  EXPECT_EQ(Text(15, 7), "下7");
  for (int c : {1, 2, 3, 4, 5, 8}) EXPECT_TRUE(HasMerge(*sheet_, {14, c, 15, c})) << c;
  // Columns 6 and 7 are merged over both heading rows before rows 4 and 5 are pasted; the paste
  // brings back the template's own merge, so that the captions of row 5 stay in sight.
  EXPECT_TRUE(HasMerge(*sheet_, {14, 6, 14, 7}));
  EXPECT_FALSE(HasMerge(*sheet_, {14, 6, 15, 7}));
  EXPECT_EQ(Text(15, 6), "下6");
  EXPECT_EQ(Text(16, 1), "2");
  EXPECT_EQ(Text(16, 2), "o2");
  EXPECT_EQ(Text(17, 2), "o3");
  EXPECT_EQ(Height(18), kFourRowPage - (kHeadingHeight + 2 * 355) - 450 - 300);
  EXPECT_EQ(Number(19, 7), 120);
  EXPECT_EQ(Number(20, 7), 150);
  EXPECT_EQ(Text(3, 7), "第1页 共2页");
  EXPECT_EQ(Text(13, 7), "第2页 共2页");

  // Strike lines over columns 1, 2, 4, 5 and 6 of the inserted page subtotal row only.
  const auto& lines = sheet_->model().lines;
  ASSERT_EQ(lines.size(), 5u);
  const float xs[][2] = {{0.01f, 1}, {1, 2}, {3, 4}, {4, 5}, {5, 6}};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_FLOAT_EQ(lines[k].x1, xs[k][0]);
    EXPECT_FLOAT_EQ(lines[k].x2, xs[k][1]);
    EXPECT_FLOAT_EQ(lines[k].y1, 10);
    EXPECT_FLOAT_EQ(lines[k].y2, 9);
    EXPECT_EQ(lines[k].option, 1);
  }
}

TEST_F(DivisionSubtotalsLayout, PageBreakOnADivisionSubtotalStartsTheNextPageAtZero) {
  project().Division(1, "A", "分部A", Num(999));
  project().Item(1, "a1", "甲", Num(10));
  project().Item(1, "a2", "乙", Num(20));
  project().Item(1, "a3", "丙", Num(40));
  project().Division(2, "B", "分部B", Num(5));  // its subtotal of A is record 5
  project().Item(2, "b1", "丁", Num(80));
  EXPECT_EQ(Run(kDivisionSubtotals, kFourRowPage), nullptr);

  EXPECT_EQ(Number(10, 7), 70);
  EXPECT_EQ(Text(16, 3), "小    计");
  EXPECT_EQ(Number(16, 7), 999);
  EXPECT_EQ(Text(17, 3), "分部B");
  EXPECT_EQ(Text(19, 3), "小    计");
  EXPECT_EQ(Number(19, 7), 5);
  // Filler 20, then page 2's sum (b1 alone) and the total.
  EXPECT_EQ(Number(21, 7), 80);
  EXPECT_EQ(Number(22, 7), 150);
}

TEST_F(DivisionSubtotalsLayout, LastRecordOnANewPage) {
  struct Case {
    const char* what;
    bool lastIsSubtotal;
    double page1, lastPage, total;
  };
  const Case cases[] = {
      {"a bill item", false, 150, 160, 310},
      {"a division subtotal", true, 70, 0, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewProject();
    if (c.lastIsSubtotal) {
      project().Division(1, "A", "分部A", Num(999));
      for (double amount : {10, 20, 40}) project().Item(1, "a", "甲", Num(amount));
    } else {
      for (double amount : {10, 20, 40, 80, 160}) project().Item(1, "x", "乙", Num(amount));
    }
    EXPECT_EQ(Run(kDivisionSubtotals, kFourRowPage), nullptr);
    EXPECT_EQ(sheet_->model().pageBreaks, std::vector<int>{11});
    EXPECT_EQ(Number(10, 7), c.page1);
    // The record at 16, the filler leaving 450 and 300 for the two closing rows below it.
    EXPECT_EQ(Height(17), kFourRowPage - (kHeadingHeight + 355) - 450 - 300);
    EXPECT_EQ(Text(18, 3), "本页小计");
    EXPECT_EQ(Number(18, 7), c.lastPage);
    EXPECT_EQ(Text(19, 3), "合计");
    EXPECT_EQ(Number(19, 7), c.total);
    EXPECT_EQ(sheet_->model().lines.size(), 5u);
  }
}

TEST_F(DivisionSubtotalsLayout, AHeadingNameIsFittedInItsBoldFont) {
  // Forty characters: one line of 4000 twips in the plain font, two in bold, in a name column
  // of 11520 - 7 x 725 = 6445 twips.
  std::string name;
  for (int k = 0; k < 40; ++k) name += "名";
  project().Division(1, "A", name, Num(1));
  project().Item(1, "a1", name, Num(1));
  EXPECT_EQ(Run(kDivisionSubtotals), nullptr);
  EXPECT_EQ(sheet_->model().colWidthsTwips[2], 6445);
  EXPECT_EQ(Height(6), 2 * 295 + 60 + 200);
  EXPECT_EQ(Height(7), 355);
  EXPECT_EQ(Height(8), 355);
}

TEST_F(DivisionSubtotalsLayout, EngineRefusesArgumentsItIsNotBuiltFor) {
  project().Item(1, "a1", "甲", Num(1));
  EXPECT_STREQ(kDivisionSubtotals.create(&project().db()), "");
  EXPECT_STREQ(kDivisionSubtotals.refresh(&project().db()), "");
  sheet_ = PricingSheet(kDivisionSubtotals);
  testing::TwipPrinter printer(kWidth, 9000);
  struct Args {
    const char* priceMode;
    bool autoQuantityDecimals, roundAmounts;
  };
  for (const Args& a :
       {Args{"DJ", false, false}, Args{"TB", true, false}, Args{"TB", false, true}}) {
    EXPECT_THROW(
        reports::LayoutPricingTableWithDivisionSubtotals(
            project().db(), *sheet_, printer, a.priceMode, a.autoQuantityDecimals, a.roundAmounts),
        Error);
  }
  EXPECT_EQ(sheet_->model().rows.size(), 8u);
  EXPECT_EQ(Text(3, 1), "");
}

TEST(PricingTableOptionKeys, BothLayoutsClearTheProjectsKeysAndNothingElse) {
  for (const PricingUnit* unit : {&kDivisionSubtotals, &kCostBreakdown}) {
    SCOPED_TRACE(unit->name);
    PricingProject project;
    SetHostFolder(project.folder().path());
    const std::string ini = project.folder().File("FBFXGCLQD.ini");
    const std::string section = "[" + project.db().ConnectionString() + "]\r\n";
    testing::WriteBytes(ini, section + "DWQZ=1\r\nQDBH=1\r\nHJQZ=1\r\n\r\n[other]\r\nDWQZ=1\r\n");
    project.Item(1, "a1", "甲", Num(1));
    ASSERT_STREQ(unit->create(&project.db()), "");
    ASSERT_STREQ(unit->refresh(&project.db()), "");
    auto sheet = PricingSheet(*unit);
    testing::TwipPrinter printer(11520, 9000);
    EXPECT_EQ(unit->report(&project.db(), sheet.get(), &printer), nullptr);
    SetHostFolder("");
    EXPECT_EQ(testing::ReadBytes(ini), section + "QDBH=1\r\n\r\n[other]\r\nDWQZ=1\r\n");
  }
}

}  // namespace
}  // namespace qzv::pricing_test
