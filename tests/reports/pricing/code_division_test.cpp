// The layout of the pricing table by code division: work rows of the test's own laid out into a
// seven-column template with exact text metrics on a page whose usable height is 9000 twips
// (five heading rows of 400, so a page holds the headings and 18 rows of 355).
#include "reports/pricing/code_division.h"

#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/sheet/memory_sheet.h"
#include "testing/layout_fixture.h"
#include "tests/reports/pricing/code_division_fixture.h"

namespace qzv::testing {
namespace {

constexpr int kUsableHeight = 9000;

class CodeDivisionLayout : public CodeDivisionTest {
 protected:
  void SetUp() override {
    CodeDivisionTest::SetUp();
    ASSERT_STREQ(GB_FBFXGCLQDJJB_HFB_ef_Create(db_.get()), "");
    sheet::SheetModel model = MakeTemplate();
    model.rows.resize(6);  // nothing below the data-format row
    sheet_ =
        std::make_unique<sheet::MemorySheet>(std::move(model), sheet::MakeFixedMeasurer(100, 295));
  }

  void AddRow(const std::string& xh, const std::string& xmbm, const std::string& xmmc,
              const std::string& bz, double hj = 0, const std::string& jldw = "", double gcsl = 0,
              double zhdj = 0) {
    db_->Execute(
        "INSERT INTO P_GB_FBFXGCLQDJJB_FB_2 (SortIndex, XH, XMBM, XMMC, JLDW, GCSL, ZHDJ, HJ, BZ) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {Variant::Integer(++rows_), Variant::Text(xh), Variant::Text(xmbm), Variant::Text(xmmc),
         Variant::Text(jldw), Variant::Float(gcsl), Variant::Float(zhdj), Variant::Float(hj),
         Variant::Text(bz)});
  }
  // Bill items numbered 1, 2, 3 ...
  void AddItems(int count) {
    for (int k = 1; k <= count; ++k) {
      AddRow(std::to_string(k), "010101001001", "项目" + std::to_string(k), "4", k, "m3", 1, k);
    }
  }
  void AddTotal(double hj = 0) { AddRow("", "", "合计", "0", hj); }

  void Report() {
    EXPECT_EQ(GB_FBFXGCLQDJJB_HFB_ef_Report(db_.get(), sheet_.get(), &printer_), nullptr);
  }

  int Height(int row) { return sheet_->GetRowHeight(row); }
  int HeightOfRows(int first, int last) {
    int sum = 0;
    for (int row = first; row <= last; ++row) sum += Height(row);
    return sum;
  }
  void ExpectThickBottom(int row) {
    for (int c = 1; c <= 7; ++c) EXPECT_EQ(CellStyleAt(*sheet_, row, c).border.bottom, 2) << c;
  }
  bool HasMerge(const sheet::Merge& m) {
    const auto& merges = sheet_->model().merges;
    return std::find(merges.begin(), merges.end(), m) != merges.end();
  }
  // The repeated column headings of the page whose heading rows start at `first`.
  void ExpectHeadingsAt(int first) {
    EXPECT_EQ(CellText(*sheet_, first, 1), "定额预算表");
    EXPECT_EQ(CellText(*sheet_, first + 3, 1), "列1");
    EXPECT_EQ(CellText(*sheet_, first + 4, 7), "下7");
    for (int c = 1; c <= 5; ++c) EXPECT_TRUE(HasMerge({first + 3, c, first + 4, c})) << c;
    EXPECT_TRUE(HasMerge({first + 3, 6, first + 3, 7}));
    EXPECT_EQ(HeightOfRows(first, first + 4), 2000);
  }

  std::unique_ptr<sheet::MemorySheet> sheet_;
  TwipPrinter printer_{11520, kUsableHeight};
  int rows_ = 0;
};

TEST_F(CodeDivisionLayout, EmptyWorkTableHidesTheSheetAndNumbersPageOne) {
  Report();
  EXPECT_FALSE(sheet_->Visible());
  EXPECT_EQ(sheet_->model().rows.size(), 6u);
  EXPECT_EQ(CellText(*sheet_, 3, 1), "工程名称：办公楼");
  EXPECT_EQ(CellText(*sheet_, 3, 6), "第1页 共1页");
  EXPECT_TRUE(CellStyleAt(*sheet_, 3, 6).pageLabel);
  EXPECT_TRUE(CellStyleAt(*sheet_, 3, 7).pageLabel);
}

// The total row alone is written into row 6, the filler inserted above it: it ends at row 7,
// 450 twips above the page foot, with a thick bottom edge.
TEST_F(CodeDivisionLayout, TotalRowAloneIsPushedToTheFootOfThePage) {
  AddTotal();
  Report();
  EXPECT_TRUE(sheet_->Visible());
  ASSERT_EQ(sheet_->model().rows.size(), 7u);
  EXPECT_EQ(CellText(*sheet_, 6, 3), "");
  EXPECT_EQ(Height(6), kUsableHeight - 2000 - 355 - 450);
  EXPECT_EQ(CellText(*sheet_, 7, 3), "合计");
  EXPECT_EQ(HeightOfRows(1, 7), kUsableHeight - 450);
  ExpectThickBottom(7);
  EXPECT_TRUE(sheet_->model().pageBreaks.empty());
}

TEST_F(CodeDivisionLayout, EveryRowKindPrintsItsCellsAndOnlyTwoCharacterHeadingsAreBold) {
  AddRow("", "01", "  房屋建筑与装饰工程 ", "1");
  AddRow("", "A", "土石方工程", "2");
  AddRow("1", "010101001001", " 平整场地\t", "4", 10, " m2 ", 4, 2.5);
  AddRow("", "", "分部小计[土石方工程]", "0", 10);
  AddRow("", "", "补充清单", "1");
  AddTotal(10);
  Report();

  EXPECT_EQ(CellText(*sheet_, 6, 2), "01");
  EXPECT_EQ(CellText(*sheet_, 6, 3), "房屋建筑与装饰工程");
  EXPECT_EQ(CellText(*sheet_, 8, 1), "1");
  EXPECT_EQ(CellText(*sheet_, 8, 3), "平整场地");
  EXPECT_EQ(CellText(*sheet_, 8, 4), " m2 ");  // the unit as stored
  EXPECT_EQ(CellNumber(*sheet_, 8, 5), 4);
  EXPECT_EQ(CellNumber(*sheet_, 8, 6), 2.5);
  EXPECT_EQ(CellNumber(*sheet_, 8, 7), 10);
  EXPECT_EQ(CellNumber(*sheet_, 9, 7), 10);
  // Heading and subtotal rows show their zeros in the column's format.
  for (int c = 5; c <= 7; ++c) {
    EXPECT_EQ(CellNumber(*sheet_, 6, c), 0);
    EXPECT_EQ(CellStyleAt(*sheet_, 6, c).numberFormat, "0.00");
  }

  for (int row : {6, 10}) {  // kind "1": bold 9 pt, left, wrapped, centred vertically
    SCOPED_TRACE(row);
    const sheet::CellStyle& name = CellStyleAt(*sheet_, row, 3);
    EXPECT_TRUE(name.font.bold);
    EXPECT_EQ(name.font.sizeTwentieths, 180);
    EXPECT_EQ(name.hAlign, kHAlignLeft);
    EXPECT_TRUE(name.wordWrap);
    EXPECT_EQ(name.vAlign, kVAlignCenter);
  }
  for (int row : {7, 8, 9, 12}) {  // every other kind keeps the column format
    SCOPED_TRACE(row);
    const sheet::CellStyle& name = CellStyleAt(*sheet_, row, 3);
    EXPECT_FALSE(name.font.bold);
    EXPECT_EQ(name.font.sizeTwentieths, 200);
    EXPECT_EQ(name.hAlign, kHAlignGeneral);
  }
  // Thick outer edges, thin lines inside.
  EXPECT_EQ(CellStyleAt(*sheet_, 8, 1).border.left, 2);
  EXPECT_EQ(CellStyleAt(*sheet_, 8, 1).border.right, 1);
  EXPECT_EQ(CellStyleAt(*sheet_, 8, 4).border, (sheet::BorderStyle{1, 1, 1, 1}));
  EXPECT_EQ(CellStyleAt(*sheet_, 8, 7).border.right, 2);
  // Filler at row 11, the total row at 12.
  EXPECT_EQ(CellText(*sheet_, 12, 3), "合计");
  ExpectThickBottom(12);
}

TEST_F(CodeDivisionLayout, NameOfSeveralLinesGetsAFittedRowAndTheAllowance) {
  AddRow("1", "010101001001", "平整场地\r\n二类土", "4", 1);
  AddTotal(1);
  Report();
  EXPECT_EQ(Height(6), 2 * 295 + 60 + 200);
  EXPECT_EQ(Height(8), 355);  // the total row, one line
}

// 44 items and the total over three pages. A row that does not fit opens the next page: the row
// above it gets a thick bottom edge and the height of the free space left below it, the heading
// rows are repeated with their merges, and that page's page-number pair lies in its row 3.
TEST_F(CodeDivisionLayout, RowsThatNoLongerFitOpenNewPagesNumberedOfAll) {
  AddItems(44);
  AddTotal(990);
  Report();

  EXPECT_EQ(sheet_->model().pageBreaks, (std::vector<int>{24, 47}));
  for (int end : {23, 46}) {
    SCOPED_TRACE(end);
    EXPECT_EQ(Height(end), kUsableHeight - 2000 - 18 * 355);
    ExpectThickBottom(end);
  }
  EXPECT_EQ(CellText(*sheet_, 23, 1), "18");
  ExpectHeadingsAt(24);
  EXPECT_EQ(CellText(*sheet_, 29, 1), "19");
  ExpectHeadingsAt(47);
  EXPECT_EQ(CellText(*sheet_, 52, 1), "37");
  EXPECT_EQ(CellText(*sheet_, 59, 1), "44");
  // The last page: nine rows, the filler, the total 450 twips above the foot.
  EXPECT_EQ(HeightOfRows(47, 61), kUsableHeight - 450);
  EXPECT_EQ(CellText(*sheet_, 61, 3), "合计");
  EXPECT_EQ(CellNumber(*sheet_, 61, 7), 990);
  ExpectThickBottom(61);
  EXPECT_EQ(sheet_->model().rows.size(), 61u);

  EXPECT_EQ(CellText(*sheet_, 3, 6), "第1页 共3页");
  EXPECT_EQ(CellText(*sheet_, 26, 6), "第2页 共3页");
  EXPECT_EQ(CellText(*sheet_, 49, 6), "第3页 共3页");
  EXPECT_TRUE(CellStyleAt(*sheet_, 49, 7).pageLabel);
}

TEST_F(CodeDivisionLayout, TotalRowThatOpensTheLastPageStandsBelowItsHeadingsAndFiller) {
  AddItems(18);
  AddTotal(171);
  Report();
  EXPECT_EQ(sheet_->model().pageBreaks, std::vector<int>{24});
  ExpectHeadingsAt(24);
  EXPECT_EQ(Height(29), kUsableHeight - 2000 - 355 - 450);
  EXPECT_EQ(CellText(*sheet_, 30, 3), "合计");
  EXPECT_EQ(HeightOfRows(24, 30), kUsableHeight - 450);
  ExpectThickBottom(30);
  EXPECT_EQ(CellText(*sheet_, 26, 6), "第2页 共2页");
}

// The free space below a page's last row can be lower than that row when its name took two
// lines; the row keeps its height then, and the page still ends within the page.
TEST_F(CodeDivisionLayout, PageEndNeverMakesATallRowLower) {
  AddItems(16);
  AddRow("17", "010101001017", "平整场地\r\n二类土", "4", 17);  // 850 high, ends at 8530
  AddRow("18", "010101001018", "挖土", "4", 18);
  AddTotal();
  Report();
  EXPECT_EQ(sheet_->model().pageBreaks, std::vector<int>{23});
  EXPECT_EQ(Height(22), 850);
  ExpectThickBottom(22);
  EXPECT_LE(HeightOfRows(1, 22), kUsableHeight);
  EXPECT_EQ(CellText(*sheet_, 28, 1), "18");
}

TEST_F(CodeDivisionLayout, ReportClearsTheProjectsOptionKeysFirst) {
  WriteBytes(folder_.File("FBFXGCLQD.ini"),
             "[" + db_->ConnectionString() + "]\r\nDWQZ=1\r\nQDBH=2\r\nHJQZ=1\r\n");
  Report();
  EXPECT_EQ(ReadBytes(folder_.File("FBFXGCLQD.ini")),
            "[" + db_->ConnectionString() + "]\r\nQDBH=2\r\n");
}

TEST_F(CodeDivisionLayout, EngineRefusesParametersItDoesNotLayOut) {
  struct Case {
    const char* mode;
    bool autoDecimals, round;
  };
  for (const Case& c :
       {Case{"XX", false, false}, Case{"TB", true, false}, Case{"TB", false, true}}) {
    EXPECT_THROW(reports::LayoutPricingTableByCodeDivision(*db_, *sheet_, printer_, c.mode,
                                                           c.autoDecimals, c.round),
                 Error);
  }
  EXPECT_EQ(CellText(*sheet_, 3, 1), "");
  EXPECT_EQ(reports::LayoutPricingTableByCodeDivision(*db_, *sheet_, printer_, "TB", false, false),
            nullptr);
}

}  // namespace
}  // namespace qzv::testing
