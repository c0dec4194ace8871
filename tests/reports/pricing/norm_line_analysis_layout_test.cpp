// The layouts of the composite unit-price analysis tables by norm line, on work rows written
// straight into their tables and a template whose heights are known to the twip: every line of
// text is 295 twips and a fitted one-line row 355 (295 + the fit padding of 60). A name text ends
// in a line end, which opens an empty last line: a one-line name needs 2 x 295 + 60 = 650, and a
// block of one row is raised to that share + 50.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/sheet/memory_sheet.h"
#include "testing/layout_fixture.h"
#include "tests/reports/pricing/norm_line_analysis_fixture.h"

namespace qzv::testing {
namespace {

constexpr int kHeading = 2000;     // heading rows 1 to 5, 400 each
constexpr int kRow = 355;          // a fitted row of one line
constexpr int kOneLineName = 650;  // a row fitted to a one-line name and its empty last line
constexpr int kOneRowBlock = kOneLineName + 50;
constexpr int kNameWidth = 3000;

// Title rows 1 to 3, column-heading rows 4 and 5 (merged over both rows where the layout merges
// them on later pages), the data-format row 6 and the template row 7 below it; no margins.
sheet::SheetModel AnalysisTemplate(const AnalysisTwin& twin) {
  const int n = twin.columns;
  sheet::SheetModel m;
  m.page.leftMarginInches = m.page.rightMarginInches = 0;
  m.page.topMarginInches = m.page.bottomMarginInches = 0;
  m.colWidthsTwips.assign(n, 900);
  m.colWidthsTwips[0] = 600;
  m.colWidthsTwips[1] = 1500;
  m.colWidthsTwips[2] = 1000;  // the stretch column, widened to kNameWidth
  m.colWidthsTwips[3] = 800;
  m.colWidthsTwips[4] = 2000;
  m.colWidthsTwips[n - 1] = 1500;
  m.rows.resize(7);
  for (int k = 0; k < 5; ++k) m.rows[k].heightTwips = 400;
  m.rows[5].heightTwips = 300;
  m.rows[6].heightTwips = 300;
  auto put = [&](int row, int col, std::string text) {
    auto& cells = m.rows[row - 1].cells;
    if (static_cast<int>(cells.size()) < col) cells.resize(col);
    cells[col - 1].value = std::move(text);
  };
  put(1, 1, "综合单价分析表");
  for (int c = 1; c <= n; ++c) put(4, c, "列" + std::to_string(c));
  sheet::CellStyle number;
  number.numberFormat = "0.00";
  number.hAlign = kHAlignRight;
  const std::uint32_t numberStyle = m.styles.Intern(number);
  m.rows[5].cells.resize(n);
  for (int c = 6; c < n; ++c) m.rows[5].cells[c - 1].style = numberStyle;
  if (n == 11) {
    for (int c : {1, 2, 3, 4, 11}) m.merges.push_back({4, c, 5, c});
  } else {
    for (int c = 1; c <= 6; ++c) m.merges.push_back({4, c, 5, c});
    m.merges.push_back({4, 12, 5, 13});
  }
  return m;
}

// The printer width that leaves exactly kNameWidth to the name column.
int PageWidth(const sheet::SheetModel& m) {
  int width = kNameWidth;
  for (std::size_t c = 0; c < m.colWidthsTwips.size(); ++c) {
    if (c != 2) width += m.colWidthsTwips[c] + 25;
  }
  return width;
}

class NormLineAnalysisLayout : public ::testing::Test {
 protected:
  // A new project with the twin's empty work table.
  void Reset(const AnalysisTwin& twin) {
    bill_ = std::make_unique<AnalysisBill>();
    sortIndex_ = 0;
    twin_ = &twin;
    ASSERT_STREQ(twin.create(bill_->get()), "");
  }
  // One work row; the fields not given keep the table's defaults.
  void AddRow(Fields fields) {
    fields["SortIndex"] = Int(++sortIndex_);
    bill_->Insert(twin_->table, fields);
  }
  // An item block: a detail line per norm name (codes 1-1, 1-2, ...), then its subtotal row.
  void AddBlock(const std::string& number, const std::string& name,
                const std::vector<std::string>& norms, double price = 12.3,
                const std::string& unit = "m3") {
    const Fields shared = {{"XH", Str(number)}, {"XMBM", Str("0101" + number)},
                           {"XMMC", Str(name)}, {"ZHDJ", Num(price)},
                           {"DW", Str(unit)},   {"RGF", Num(1.5)}};
    for (std::size_t k = 0; k < norms.size(); ++k) {
      Fields line = shared;
      line["DEH"] = Str("1-" + std::to_string(k + 1));
      line["DEZM"] = Str(norms[k]);
      line["DW1"] = Str("100m3");
      line["GCL"] = Num(0.25);
      AddRow(line);
    }
    Fields subtotal = shared;
    subtotal["DEZM"] = Str("小  计");
    subtotal["BZ"] = Str("0");
    AddRow(subtotal);
  }
  // Lays the table out on a page U twips high.
  void Run(int usableHeight) {
    sheet::SheetModel m = AnalysisTemplate(*twin_);
    const int width = PageWidth(m);
    sheet_ = std::make_unique<sheet::MemorySheet>(std::move(m), sheet::MakeFixedMeasurer(100, 295));
    TwipPrinter printer(width, usableHeight);
    EXPECT_STREQ(twin_->report(bill_->get(), sheet_.get(), &printer), "");
  }

  int Height(int row) { return sheet_->GetRowHeight(row); }
  std::string Text(int row, int col) const { return CellText(*sheet_, row, col); }
  const sheet::BorderStyle& Border(int row, int col) const {
    return CellStyleAt(*sheet_, row, col).border;
  }
  bool Merged(int row1, int col1, int row2, int col2) const {
    const auto& merges = sheet_->model().merges;
    return std::find(merges.begin(), merges.end(), sheet::Merge{row1, col1, row2, col2}) !=
           merges.end();
  }
  bool AnyMergeAt(int row, int col) const {
    for (const sheet::Merge& m : sheet_->model().merges) {
      if (m.row1 <= row && row <= m.row2 && m.col1 <= col && col <= m.col2) return true;
    }
    return false;
  }
  const std::vector<int>& PageBreaks() const { return sheet_->model().pageBreaks; }
  // The number, code, name and price cells of a block part that starts at `first`.
  void ExpectPartCells(int first, int last, const std::string& number, const std::string& name,
                       const std::string& price) {
    SCOPED_TRACE("block part at row " + std::to_string(first));
    const int p = twin_->columns;
    EXPECT_EQ(Text(first, 1), number);
    EXPECT_EQ(Text(first, 2), "0101" + number);
    EXPECT_EQ(Text(first, 3), name);
    EXPECT_EQ(Text(first, p), price);
    for (int c : {1, 2, 3, p}) {
      if (last > first) {
        EXPECT_TRUE(Merged(first, c, last, c)) << "column " << c;
      } else {
        EXPECT_FALSE(AnyMergeAt(first, c)) << "column " << c;
      }
    }
  }

  std::unique_ptr<AnalysisBill> bill_;
  const AnalysisTwin* twin_ = nullptr;
  int sortIndex_ = 0;
  std::unique_ptr<sheet::MemorySheet> sheet_;
};

TEST_F(NormLineAnalysisLayout, OnePageOfBlocksWithMergedNumberCodeNameAndPrice) {
  for (const AnalysisTwin* twin : kTwins) {
    SCOPED_TRACE(twin->name);
    Reset(*twin);
    AddBlock("1", "平整场地", {"人工平整", "机械平整"}, 1234.5678, "m2");
    AddBlock("2", "挖土方", {}, 12.3, "t");
    Run(7020);

    const int n = twin->columns;
    EXPECT_TRUE(sheet_->Visible());
    EXPECT_EQ(Text(3, 1), "工程名称：测试工程");
    EXPECT_EQ(Text(3, twin->pageNumberColumn), "第1页 共1页");
    EXPECT_EQ(sheet_->GetColWidth(3), kNameWidth);
    EXPECT_TRUE(PageBreaks().empty());

    ExpectPartCells(6, 8, "1", "平整场地\r\n", "1234.57 元/m2");
    ExpectPartCells(9, 9, "2", "挖土方\r\n", "12.3 元/t");
    EXPECT_EQ(Text(6, 4), "1-1");
    EXPECT_EQ(Text(7, 4), "1-2");
    EXPECT_EQ(Text(7, 5), "机械平整");
    EXPECT_EQ(Text(8, 4), "");
    for (int row : {8, 9}) {
      EXPECT_EQ(Text(row, 5), "小  计");
      const sheet::CellStyle& style = CellStyleAt(*sheet_, row, 5);
      EXPECT_EQ(style.hAlign, kHAlignCenter);
      EXPECT_EQ(style.vAlign, kVAlignCenter);
    }
    EXPECT_EQ(CellNumber(*sheet_, 6, twin->firstCostColumn), 1.5);
    EXPECT_EQ(CellStyleAt(*sheet_, 6, twin->firstCostColumn).numberFormat, "0.00");
    if (n == 13) {
      EXPECT_EQ(Text(6, 6), "100m3");
      EXPECT_EQ(CellNumber(*sheet_, 6, 7), 0.25);
    }

    // Three rows of one line and the one-row block raised for its name, then the template row
    // below them takes the rest of the page.
    for (int row = 6; row <= 8; ++row) EXPECT_EQ(Height(row), kRow) << row;
    EXPECT_EQ(Height(9), kOneRowBlock);
    EXPECT_EQ(Height(10), 7020 - kHeading - 3 * kRow - kOneRowBlock - 450);
    EXPECT_EQ(Border(10, 1), (sheet::BorderStyle{2, 1, 1, 2}));
    EXPECT_EQ(Border(10, 5), (sheet::BorderStyle{1, 1, 1, 2}));
    EXPECT_EQ(Border(10, n), (sheet::BorderStyle{1, 2, 1, 2}));
  }
}

TEST_F(NormLineAnalysisLayout, AnEmptyTableHidesTheSheetAndNumbersPageOne) {
  for (const AnalysisTwin* twin : kTwins) {
    SCOPED_TRACE(twin->name);
    Reset(*twin);
    bill_->db().Execute("DELETE FROM jbxx");
    Run(7020);
    EXPECT_FALSE(sheet_->Visible());
    EXPECT_EQ(Text(3, 1), "工程名称：");
    EXPECT_EQ(Text(3, twin->pageNumberColumn), "第1页 共1页");
    EXPECT_EQ(sheet_->model().rows.size(), 7u);
    EXPECT_EQ(Height(6), 300);
    EXPECT_EQ(Height(7), 300);
  }
}

// Two blocks of two rows: 2000 + 4 x 355 = 3420 twips.
TEST_F(NormLineAnalysisLayout, TheLastRowFitsToTheTwipAndTheFillerNeedsMoreThan450) {
  struct Case {
    int usableHeight;
    int pages;
    int fillerRow;  // 0: none
    int fillerHeight;
    bool thickTopBelow;  // no filler, the row below the last record gets a thick top edge
  };
  const Case cases[] = {
      {3871, 1, 10, 1, false},  // 451 left: a filler row of 1 twip
      {3870, 1, 0, 0, true},    // exactly U - 450: fits; 450 left: no filler
      // One twip less: the last row moves; 3869 - (2000 + 355) = 1514 left on page 2.
      {3869, 2, 15, 3869 - (2000 + kOneLineName + 200) - 450, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("U = " + std::to_string(c.usableHeight));
    Reset(kTwin5);
    AddBlock("1", "甲", {"一"});
    AddBlock("2", "乙", {"二"});
    Run(c.usableHeight);
    EXPECT_EQ(static_cast<int>(PageBreaks().size()) + 1, c.pages);
    if (c.fillerRow > 0) {
      EXPECT_EQ(Height(c.fillerRow), c.fillerHeight);
      EXPECT_EQ(Border(c.fillerRow, 1).bottom, 2);
      EXPECT_EQ(Border(c.fillerRow - 1, 6).bottom, 1);
    }
    if (c.thickTopBelow) {
      EXPECT_EQ(Height(10), 300);
      for (int col = 1; col <= 11; ++col) EXPECT_EQ(Border(10, col).top, 2) << col;
    }
    if (c.pages == 2) {
      // The first row of the second block stays on page 1 as a block part of its own and
      // takes the page's rest of 354; the item subtotal row opens page 2 and is closed alone.
      EXPECT_EQ(PageBreaks(), std::vector<int>{9});
      EXPECT_EQ(Height(8), kOneLineName + 200);
      for (int col = 1; col <= 11; ++col) EXPECT_EQ(Border(8, col).bottom, 2) << col;
      ExpectPartCells(8, 8, "2", "乙\r\n", "12.3 元/m3");
      ExpectPartCells(14, 14, "2", "乙\r\n", "12.3 元/m3");
      EXPECT_EQ(Text(14, 5), "小  计");
      EXPECT_EQ(Text(9, 1), "综合单价分析表");
      EXPECT_TRUE(Merged(12, 1, 13, 1));
      EXPECT_EQ(Text(3, 10), "第1页 共2页");
      EXPECT_EQ(Text(11, 10), "第2页 共2页");
    }
  }
}

// After a block of 3 x 355, a detail line of three norm-name lines (945 twips) does not fit.
TEST_F(NormLineAnalysisLayout, APageRestAbove600BecomesAFillerRowElseTheLastRowTakesIt) {
  struct Case {
    int rest;
    int breakRow;
  };
  const Case cases[] = {{600, 9}, {601, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE("rest " + std::to_string(c.rest));
    Reset(kTwin5);
    AddBlock("1", "甲", {"一", "二"});
    AddBlock("2", "乙", {"一\r\n二\r\n三"});
    const int u = kHeading + 3 * kRow + 450 + c.rest;
    Run(u);
    ASSERT_EQ(PageBreaks(), std::vector<int>{c.breakRow});
    if (c.rest <= 600) {
      EXPECT_EQ(Height(8), kRow + c.rest);
    } else {
      EXPECT_EQ(Height(8), kRow);
      EXPECT_EQ(Height(9), c.rest);
      EXPECT_EQ(Text(9, 1), "");
      EXPECT_EQ(Border(9, 1), (sheet::BorderStyle{2, 1, 1, 2}));
      EXPECT_EQ(Border(9, 11), (sheet::BorderStyle{1, 2, 1, 2}));
    }
    for (int col = 1; col <= 11; ++col) EXPECT_EQ(Border(c.breakRow - 1, col).bottom, 2) << col;
    // The moved block on page 2: the detail line of 945 and the subtotal row raised to the
    // name's share of that row, 945 / 2 = 472 + 50; 2000 + 945 + 522 fits, and the filler takes
    // what is left.
    const int first = c.breakRow + 5;
    ExpectPartCells(first, first + 1, "2", "乙\r\n", "12.3 元/m3");
    EXPECT_EQ(Height(first), 945);
    EXPECT_EQ(Height(first + 1), 522);
    EXPECT_EQ(Height(first + 2), u - (kHeading + 945 + 522) - 450);
  }
}

// A page that holds a run of one-row blocks (700 each, raised for their names), then k - 1 rows of
// 355 of a block of three detail lines and its subtotal row, with 50 twips to spare (345 for
// k = 2, so that the block's first row, tested at its name's 650, fits): row k no longer fits.
TEST_F(NormLineAnalysisLayout, ABlockSplitAtAPageBreakIsClosedOnBothPages) {
  for (int k = 2; k <= 4; ++k) {
    SCOPED_TRACE("row " + std::to_string(k) + " of the block moves");
    Reset(kTwin5);
    const int before = 6 - k;  // one-row blocks ahead of it
    for (int b = 1; b <= before; ++b) AddBlock(std::to_string(b), "单行", {});
    const std::string number = std::to_string(before + 1);
    AddBlock(number, "分页项目", {"一", "二", "三"}, 7.5, "t");
    const int spare = k == 2 ? 345 : 50;
    const int u = kHeading + before * kOneRowBlock + (k - 1) * kRow + 450 + spare;
    Run(u);

    ASSERT_EQ(PageBreaks(), std::vector<int>{11});
    // Page 1: the block's first k - 1 rows end at row 10, which takes the page's rest. A part
    // of one row is fitted to its name with the fit allowance, which takes more than the rest.
    ExpectPartCells(12 - k, 10, number, "分页项目\r\n", "7.5 元/t");
    EXPECT_EQ(Height(10), k == 2 ? kOneLineName + 200 : kRow + 50);
    // Page 2: headings at rows 11 to 15, the rest of the block from row 16; the subtotal row
    // alone is fitted to the name with the fit allowance.
    const int last = 20 - k;
    ExpectPartCells(16, last, number, "分页项目\r\n", "7.5 元/t");
    EXPECT_EQ(Text(last, 5), "小  计");
    EXPECT_EQ(Text(16, 4), k == 4 ? "" : "1-" + std::to_string(k));
    EXPECT_EQ(Text(13, 10), "第2页 共2页");
    const int page2 = k == 4 ? kOneLineName + 200 : (last - 15) * kRow;
    EXPECT_EQ(Height(last + 1), u - kHeading - page2 - 450);
  }
}

// A block of two rows whose three-line name (945 twips on one row) gives each row a share of
// 620 (1240 twips on one row, with the empty line after the name's line end): both are raised to
// 670 when the subtotal row is tested, 630 twips more than the rows' own 2 x 355.
TEST_F(NormLineAnalysisLayout, TheRaisesOfTheNameCountInTheSubtotalRowsPageTest) {
  const int raised = kHeading + 2 * kRow + 630;
  for (int u : {raised + 450, raised + 449}) {
    SCOPED_TRACE("U = " + std::to_string(u));
    Reset(kTwin5);
    AddBlock("1", "甲\r\n乙\r\n丙", {"一"});
    Run(u);
    if (u == raised + 450) {
      EXPECT_TRUE(PageBreaks().empty());
      EXPECT_EQ(Height(7), 670);
      continue;
    }
    // It would fit at its own height; raised, it moves to page 2 and is closed there alone.
    ASSERT_EQ(PageBreaks(), std::vector<int>{7});
    ExpectPartCells(6, 6, "1", "甲\r\n乙\r\n丙\r\n", "12.3 元/m3");
    ExpectPartCells(12, 12, "1", "甲\r\n乙\r\n丙\r\n", "12.3 元/m3");
    EXPECT_EQ(Text(12, 5), "小  计");
    EXPECT_EQ(Text(9, 10), "第2页 共2页");
  }
}

TEST_F(NormLineAnalysisLayout, RowsLowerThanTheNameShareAreRaisedToItPlus50) {
  struct Case {
    std::string name;
    int raisedTo;  // 0: nothing raised
  };
  // Over three rows, with the empty line after the name's line end: five lines (1830 twips) give
  // a share of 610; two lines (945) give 315.
  const Case cases[] = {{"一\r\n二\r\n三\r\n四\r\n五", 660}, {"一\r\n二", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(kTwin5);
    AddBlock("1", c.name, {"甲", "乙"});
    Run(7020);
    // The first row keeps its raise when the price is merged and fitted.
    for (int row : {6, 7, 8}) EXPECT_EQ(Height(row), c.raisedTo ? c.raisedTo : kRow) << row;
  }
}

// After a one-row block, the first row of the next block is tested at the height its two-line
// name needs (945 with its empty last line) rather than its own 355; once it fits the page keeps
// its own height.
TEST_F(NormLineAnalysisLayout, ALaterBlocksFirstRowIsTestedAtItsNameHeight) {
  struct Case {
    int usableHeight;
    int firstBreak;  // 0: one page
  };
  // After the one-row block (2000 + 700), 2700 + 945 (the two-line name with its empty last
  // line) does not fit into 3749 - 450; the block at its rows' own heights fills
  // 4215 - 450 = 2700 + 3 x 355 exactly.
  const Case cases[] = {{3749, 7}, {4215, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("U = " + std::to_string(c.usableHeight));
    Reset(kTwin5);
    AddBlock("1", "甲", {});
    AddBlock("2", "乙\r\n丁", {"一", "二"});
    Run(c.usableHeight);
    if (c.firstBreak == 0) {
      EXPECT_TRUE(PageBreaks().empty());
      ExpectPartCells(7, 9, "2", "乙\r\n丁\r\n", "12.3 元/m3");
      continue;
    }
    ASSERT_FALSE(PageBreaks().empty());
    EXPECT_EQ(PageBreaks().front(), c.firstBreak);
    EXPECT_EQ(Height(6), kOneRowBlock + 599);  // the page's last row takes the rest of 599
    EXPECT_EQ(Text(12, 1), "2");
    EXPECT_EQ(Text(12, 4), "1-1");
  }
}

TEST_F(NormLineAnalysisLayout, AnEmptyNameKeepsTheBlocksNameAndANullNameFails) {
  Reset(kTwin6);
  AddRow({{"XH", Str("1")}, {"XMMC", Str("甲")}, {"DEH", Str("1-1")}, {"ZHDJ", Num(2)}});
  AddRow({{"XH", Str("1")},
          {"XMMC", Str("")},
          {"DEZM", Str("小  计")},
          {"BZ", Str("0")},
          {"ZHDJ", Num(2)}});
  AddRow({{"XH", Str("2")}, {"XMMC", Str("")}, {"DEZM", Str("小  计")}, {"BZ", Str("0")}});
  Run(7020);
  EXPECT_EQ(Text(6, 3), "甲\r\n");
  EXPECT_EQ(Text(6, 13), "2 元/");
  EXPECT_EQ(Text(8, 1), "2");
  EXPECT_EQ(Text(8, 3), "");  // the name lines were emptied by the first block's close

  AddRow({{"XH", Str("3")}, {"XMMC", Variant()}, {"BZ", Str("0")}});
  try {
    Run(7020);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("XMMC"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace qzv::testing
