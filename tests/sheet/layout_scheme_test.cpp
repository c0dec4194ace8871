#include "sheet/layout_scheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sheet/memory_sheet.h"
#include "testing/layout_fixture.h"

namespace qzv::layout {
namespace {

using sheet::MemorySheet;
using testing::CellNumber;
using testing::CellText;
using testing::TemplateShape;

// The page: 11520 x 9000 twips, no margins, so U = 9000 and a page with page subtotal rows is
// full above U - 450 - 355 = 8195.
constexpr int kU = 9000;

// The norm-line budget table's layout on a work table of the test's own.
ParameterSheet SubtotalSheet() {
  ParameterSheet p;
  p.source = DataSource::WorkTable("P_T");
  p.columnCount = 7;
  p.columns = {ColumnSpec::Text("XH"),  ColumnSpec::Text("BM"),   ColumnSpec::TrimmedText("MC"),
               ColumnSpec::Text("DW"),  ColumnSpec::Number("SL"), ColumnSpec::Number("DJ"),
               ColumnSpec::Number("JE")};
  p.headingRows = 5;
  p.placement = Placement::kFormatRowFirst;
  p.presetRows = {7, 8};
  p.fit.afterColumns = {3};
  p.fit.lastColumn = 7;
  p.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder, kInnerOutlineBorder,
               kInnerOutlineBorder, kInnerOutlineBorder, kLastColumnBorder};
  p.closingReserve = kDataRowHeight;
  p.pageEnd.kind = PageEndKind::kSubtotal;
  p.headingRepeat.kind = HeadingRepeatKind::kTitleThenBlock;
  p.headingRepeat.merges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3},
                            {3, 4, 4, 4}, {3, 5, 4, 5}, {3, 6, 3, 7}};
  p.pageNumbers.firstColumn = 6;
  p.pageNumbers.lastColumn = 7;
  p.pageSums = PageSums{"JE", 7};
  p.filler.kind = FillerKind::kInsertBelowLast;
  p.filler.reserve = 300;
  p.strikeLines = true;
  return p;
}

// A layout without page subtotal rows: every record inserted above the data-format row, which
// ends as the last page's filler.
ParameterSheet PlainSheet() {
  ParameterSheet p = SubtotalSheet();
  p.placement = Placement::kInsertAll;
  p.presetRows.clear();
  p.closingReserve = 0;
  p.pageEnd.kind = PageEndKind::kPlain;
  p.pageSums.reset();
  p.filler.kind = FillerKind::kFormatRowBelow;
  p.filler.reserve = 0;
  p.strikeLines = false;
  p.pageNumbers.firstColumn = p.pageNumbers.lastColumn = 7;
  return p;
}

TemplateShape Heights(std::vector<int> heights) {
  TemplateShape shape;
  shape.headingHeights = std::move(heights);
  return shape;
}

TemplateShape Widths(std::vector<int> widths) {
  TemplateShape shape;
  shape.columnWidths = std::move(widths);
  return shape;
}

class LayoutScheme : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }

  // A fresh project and no sheet yet, for each case of a table.
  void Reset() {
    sheet_.reset();
    db_.reset();
    folder_ = std::make_unique<testing::TempFolder>();
    db_ = testing::OpenProject(*folder_);
    db_->Execute("INSERT INTO jbxx (mc, nr) VALUES (\"工程名称\", \"测试工程\")");
    db_->Execute(
        "CREATE TABLE P_T (SortIndex Integer, XH VarChar(20), BM VarChar(20), MC LongChar, "
        "DW VarChar(10), SL Double, DJ Double, JE Double)");
  }

  // Records 1..n with the amount amount(i) and a one-line name.
  void AddRecords(
      int n, const std::function<double(int)>& amount = [](int i) { return i; }) {
    db_->BeginTransaction();
    for (int i = 1; i <= n; ++i) {
      db_->Execute("INSERT INTO P_T VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {Variant::Integer(i), Variant::Text(std::to_string(i)), Variant::Text("A-1"),
                    Variant::Text("  名称 " + std::to_string(i) + " "), Variant::Text("m3"),
                    Variant::Float(1), Variant::Float(amount(i)), Variant::Float(amount(i))});
    }
    db_->Commit();
  }

  // Record i's name of `lines` lines.
  void SetNameLines(int i, int lines) {
    std::string name = "高";
    for (int k = 1; k < lines; ++k) name += "\r\n高";
    db_->Execute("UPDATE P_T SET MC = ? WHERE SortIndex = ?",
                 {Variant::Text(name), Variant::Integer(i)});
  }

  // A one-line row fits to lineHeight + 60 twips: 295 gives exactly the data row height.
  void MakeSheet(const TemplateShape& shape = {}, int lineHeight = 295) {
    sheet_ = std::make_unique<MemorySheet>(testing::MakeTemplate(shape),
                                           sheet::MakeFixedMeasurer(100, lineHeight));
  }

  void Lay(const ParameterSheet& params) {
    if (!sheet_) MakeSheet();
    layout::Run(*db_, *sheet_, printer_, params);
  }

  int RowHeights(int first, int last) {
    int sum = 0;
    for (int r = first; r <= last; ++r) sum += sheet_->GetRowHeight(r);
    return sum;
  }

  std::unique_ptr<testing::TempFolder> folder_;
  std::unique_ptr<Connection> db_;
  std::unique_ptr<MemorySheet> sheet_;
  testing::TwipPrinter printer_{11520, kU};
};

TEST_F(LayoutScheme, AnEqualRunningHeightStillFitsOneTwipMoreBreaks) {
  // Heading rows of 432 x 5 = 2160 and seventeen rows of 355 give exactly 8195.
  struct Case {
    int row5Height;
    int firstRecordOfPage2;
    int subtotalHeight;
  };
  for (const Case& c : {Case{432, 18, 355}, Case{433, 17, 709}}) {
    SCOPED_TRACE(c.row5Height);
    Reset();
    AddRecords(20);
    MakeSheet(Heights({432, 432, 432, 432, c.row5Height}));
    Lay(SubtotalSheet());

    const int subtotalRow = 5 + c.firstRecordOfPage2;
    ASSERT_FALSE(sheet_->model().pageBreaks.empty());
    EXPECT_EQ(sheet_->model().pageBreaks.front(), subtotalRow + 1);
    EXPECT_EQ(CellText(*sheet_, subtotalRow, 1), "本页小计");
    EXPECT_EQ(sheet_->GetRowHeight(subtotalRow), c.subtotalHeight);
    // The subtotal row reaches the page foot: the page holds exactly U - 450.
    EXPECT_EQ(RowHeights(1, subtotalRow), kU - 450);
    EXPECT_EQ(CellText(*sheet_, subtotalRow + 1 + 5, 1), std::to_string(c.firstRecordOfPage2));
  }
}

TEST_F(LayoutScheme, FitAllowanceOnlyAboveTheDataRowHeight) {
  struct Case {
    int lineHeight;
    int rowHeight;
  };
  for (const Case& c : {Case{295, 355}, Case{296, 556}, Case{200, 260}}) {
    SCOPED_TRACE(c.lineHeight);
    Reset();
    AddRecords(2);
    MakeSheet({}, c.lineHeight);
    Lay(SubtotalSheet());
    EXPECT_EQ(sheet_->GetRowHeight(6), c.rowHeight);  // the data-format row, fitted too
    EXPECT_EQ(sheet_->GetRowHeight(7), c.rowHeight);
  }
}

TEST_F(LayoutScheme, StretchColumnTakesTheRestOfTheWidthButNeverLessThanItsMinimum) {
  struct Case {
    int otherWidth;
    int stretched;
  };
  // Six other columns, each counted with 25 twips more: 11520 - 6 x (w + 25).
  for (const Case& c :
       {Case{1000, 5370}, Case{1728, 1002}, Case{1729, 1000}, Case{3000, 1000}, Case{1700, 1170}}) {
    SCOPED_TRACE(c.otherWidth);
    Reset();
    const int w = c.otherWidth;
    MakeSheet(Widths({w, w, 500, w, w, w, w}));
    Lay(SubtotalSheet());
    EXPECT_EQ(sheet_->GetColWidth(3), c.stretched);
  }
}

TEST_F(LayoutScheme, EmptyWorkTableHidesTheSheetAndStillNumbersPageOne) {
  MakeSheet();
  const std::size_t rows = sheet_->model().rows.size();
  Lay(SubtotalSheet());
  EXPECT_FALSE(sheet_->Visible());
  EXPECT_EQ(sheet_->model().rows.size(), rows);
  EXPECT_TRUE(sheet_->model().pageBreaks.empty());
  EXPECT_TRUE(sheet_->model().lines.empty());
  EXPECT_EQ(CellText(*sheet_, 3, 6), "第1页 共1页");
  EXPECT_TRUE(testing::CellStyleAt(*sheet_, 3, 6).pageLabel);
  EXPECT_EQ(CellText(*sheet_, 3, 1), "工程名称：测试工程");
  EXPECT_EQ(sheet_->GetRowHeight(7), 355);
  EXPECT_EQ(sheet_->GetRowHeight(8), 355);
}

TEST_F(LayoutScheme, ProjectNameCellByRule) {
  struct Case {
    const char* name;  // nullptr: no jbxx row
    ProjectNameRule rule;
    const char* cell;
  };
  const Case cases[] = {
      {"测试工程", ProjectNameRule::kWhenNotEmpty, "工程名称：测试工程"},
      {nullptr, ProjectNameRule::kWhenNotEmpty, ""},
      {nullptr, ProjectNameRule::kAlways, "工程名称："},
  };
  for (const Case& c : cases) {
    Reset();
    if (c.name == nullptr) db_->Execute("DELETE FROM jbxx");
    sheet_.reset();
    ParameterSheet p = SubtotalSheet();
    p.projectName = c.rule;
    Lay(p);
    EXPECT_EQ(CellText(*sheet_, 3, 1), c.cell);
  }
}

TEST_F(LayoutScheme, LastRecordOpeningANewPage) {
  AddRecords(18);
  MakeSheet(Heights({432, 432, 432, 432, 432}));
  Lay(SubtotalSheet());

  // Page 1: records 1 to 17 in rows 6 to 22, the inserted subtotal row 23 with their sum.
  EXPECT_EQ(sheet_->model().pageBreaks, std::vector<int>{24});
  EXPECT_EQ(CellNumber(*sheet_, 23, 7), 153);
  // Page 2: headings 24 to 28, record 18, the filler, the last page's subtotal row with the
  // record's amount alone and the total row with the total computed before the break.
  EXPECT_EQ(CellText(*sheet_, 29, 1), "18");
  EXPECT_EQ(CellText(*sheet_, 30, 1), "");
  EXPECT_EQ(sheet_->GetRowHeight(30), kU - (2160 + 355) - 450 - 300);
  EXPECT_EQ(CellText(*sheet_, 31, 1), "本页小计");
  EXPECT_EQ(CellNumber(*sheet_, 31, 7), 18);
  EXPECT_EQ(CellText(*sheet_, 32, 1), "合计");
  EXPECT_EQ(CellNumber(*sheet_, 32, 7), 171);
  EXPECT_EQ(sheet_->GetRowHeight(31), 355);
  EXPECT_EQ(sheet_->GetRowHeight(32), 355);
  // The last page ends 40 twips above U.
  EXPECT_EQ(RowHeights(24, 32), kU - 40);

  EXPECT_EQ(CellText(*sheet_, 3, 6), "第1页 共2页");
  EXPECT_EQ(CellText(*sheet_, 26, 6), "第2页 共2页");
  // Strike lines on the inserted subtotal row only, over columns 1, 2, 4, 5 and 6.
  const auto& lines = sheet_->model().lines;
  ASSERT_EQ(lines.size(), 5u);
  const float x[][2] = {{0.01f, 1}, {1, 2}, {3, 4}, {4, 5}, {5, 6}};
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_FLOAT_EQ(lines[k].x1, x[k][0]);
    EXPECT_FLOAT_EQ(lines[k].x2, x[k][1]);
    EXPECT_FLOAT_EQ(lines[k].y1, 23);
    EXPECT_FLOAT_EQ(lines[k].y2, 22);
    EXPECT_EQ(lines[k].option, 1);
  }
}

TEST_F(LayoutScheme, EverythingOnOnePage) {
  AddRecords(3);
  MakeSheet();
  Lay(SubtotalSheet());
  EXPECT_TRUE(sheet_->Visible());
  EXPECT_TRUE(sheet_->model().pageBreaks.empty());
  // Records in 6 to 8, the filler in 9, then the page subtotal and total rows.
  EXPECT_EQ(CellText(*sheet_, 8, 1), "3");
  EXPECT_EQ(CellText(*sheet_, 6, 3), "名称 1");  // trimmed
  EXPECT_EQ(CellNumber(*sheet_, 10, 7), 6);
  EXPECT_EQ(CellNumber(*sheet_, 11, 7), 6);
  EXPECT_EQ(RowHeights(1, 11), kU - 40);
  EXPECT_EQ(CellText(*sheet_, 3, 6), "第1页 共1页");
  EXPECT_TRUE(sheet_->model().lines.empty());
}

TEST_F(LayoutScheme, TotalIsTheSumOfThePageSumTextsReadBack) {
  // One record per page: 7500 + 355 fits, 7500 + 710 does not. Each amount has more digits
  // than the fifteen a page sum text keeps.
  const double amount = 1000000000000000.25;
  AddRecords(3, [&](int) { return amount; });
  MakeSheet(Heights({1500, 1500, 1500, 1500, 1500}));
  Lay(SubtotalSheet());
  ASSERT_EQ(sheet_->model().pageBreaks.size(), 2u);
  // The subtotal rows show the page sums themselves; the total row the sum of "1E15" and
  // "2E15" (page 2 as it stood before the last record moved on).
  EXPECT_EQ(CellNumber(*sheet_, 7, 7), amount);
  EXPECT_EQ(CellNumber(*sheet_, 14, 7), amount);
  EXPECT_EQ(CellText(*sheet_, 20, 1), "3");
  EXPECT_EQ(CellNumber(*sheet_, 22, 7), amount);
  EXPECT_EQ(CellNumber(*sheet_, 23, 7), 3e15);
  EXPECT_NE(3e15, amount + amount + amount);
}

TEST_F(LayoutScheme, HeadingRepeatKinds) {
  struct Case {
    HeadingRepeatKind kind;
    bool headingMergesOnPage2;  // the merges spanning both column-heading rows
  };
  // A page break after 17 records: page 2's headings stand in rows 24 to 28.
  for (const Case& c :
       {Case{HeadingRepeatKind::kTitleThenBlock, true}, Case{HeadingRepeatKind::kOneBlock, true},
        Case{HeadingRepeatKind::kRowByRow, false}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Reset();
    AddRecords(18);
    const TemplateShape shape = Heights({432, 431, 433, 430, 434});
    MakeSheet(shape);
    sheet_->model().merges.insert(sheet_->model().merges.begin(), sheet::Merge{1, 1, 1, 7});
    ParameterSheet p = SubtotalSheet();
    p.headingRepeat.kind = c.kind;
    if (c.kind != HeadingRepeatKind::kTitleThenBlock) p.headingRepeat.merges.clear();
    Lay(p);

    ASSERT_EQ(sheet_->model().pageBreaks, std::vector<int>{24});
    for (int k = 1; k <= 5; ++k) {
      EXPECT_EQ(sheet_->GetRowHeight(23 + k), shape.headingHeights[k - 1]);
      EXPECT_EQ(CellText(*sheet_, 23 + k, 1), CellText(*sheet_, k, 1));
      EXPECT_EQ(CellText(*sheet_, 23 + k, 7), CellText(*sheet_, k, 7));
    }
    const auto& merges = sheet_->model().merges;
    auto has = [&](sheet::Merge m) {
      return std::find(merges.begin(), merges.end(), m) != merges.end();
    };
    EXPECT_TRUE(has({24, 1, 24, 7}));
    for (int col = 1; col <= 5; ++col) EXPECT_EQ(has({27, col, 28, col}), c.headingMergesOnPage2);
    // A merge within one heading row comes with every kind of copy.
    EXPECT_TRUE(has({27, 6, 27, 7}));
    EXPECT_EQ(CellText(*sheet_, 29, 1), "18");
  }
}

TEST_F(LayoutScheme, PlainPageEndStretchesTheLastRowToThePageFoot) {
  AddRecords(20);
  MakeSheet();
  Lay(PlainSheet());
  // 2000 + 18 x 355 = 8390 fits U - 450; record 19 in row 24 does not.
  EXPECT_EQ(sheet_->model().pageBreaks, std::vector<int>{24});
  EXPECT_EQ(CellText(*sheet_, 23, 1), "18");
  EXPECT_EQ(sheet_->GetRowHeight(23), kU - (2000 + 17 * 355) - 450);
  EXPECT_EQ(RowHeights(1, 23), kU - 450);
  for (int col = 1; col <= 7; ++col) {
    EXPECT_EQ(testing::CellStyleAt(*sheet_, 23, col).border.bottom, 2);
  }
  // Page 2: headings 24 to 28, records 19 and 20, then the data-format row as the filler.
  EXPECT_EQ(CellText(*sheet_, 29, 1), "19");
  EXPECT_EQ(CellText(*sheet_, 30, 1), "20");
  EXPECT_EQ(sheet_->GetRowHeight(31), kU - (2000 + 2 * 355) - 450);
  EXPECT_EQ(CellText(*sheet_, 3, 7), "第1页 共2页");
  EXPECT_EQ(CellText(*sheet_, 26, 7), "第2页 共2页");
}

TEST_F(LayoutScheme, ARecordTallerThanAPageMovesOnceAndHasThatPageToItself) {
  // Record 2's name has 22 lines: 22 x 295 + 60 + 200 = 6750 twips, more than a page holds
  // below the headings (8195 - 2000).
  AddRecords(3);
  SetNameLines(2, 22);
  MakeSheet();
  Lay(SubtotalSheet());

  // Page 1: record 1 and its subtotal row; page 2: record 2 alone, tested once when it was
  // written, not again after it moved; page 3: record 3.
  EXPECT_EQ(sheet_->model().pageBreaks, (std::vector<int>{8, 15}));
  EXPECT_EQ(CellText(*sheet_, 6, 1), "1");
  EXPECT_EQ(CellText(*sheet_, 13, 1), "2");
  EXPECT_EQ(sheet_->GetRowHeight(13), 6750);
  EXPECT_EQ(CellText(*sheet_, 20, 1), "3");
  // Page 2's subtotal row would need 9000 - (2000 + 6750) - 450 = -200 twips: it prints at
  // the data row height instead of hidden.
  EXPECT_EQ(CellText(*sheet_, 14, 1), "本页小计");
  EXPECT_EQ(CellNumber(*sheet_, 14, 7), 2);
  EXPECT_EQ(sheet_->GetRowHeight(14), 355);
  EXPECT_EQ(CellNumber(*sheet_, 22, 7), 3);
  EXPECT_EQ(CellNumber(*sheet_, 23, 7), 6);
  EXPECT_EQ(CellText(*sheet_, 17, 6), "第3页 共3页");
}

TEST_F(LayoutScheme, MovedLastRecordLeavingNoRoomForTheClosingRowsSendsThemToAPageOfTheirOwn) {
  // Record 2, the last, moves to page 2: 2000 + 355 + its height is more than 8195. There it
  // takes 2000 + 21 x 295 + 260 = 8455 twips, more than the 8195 that leave the filler its
  // reserve yet no more than U - 450: its page ends below it with a subtotal row, and the
  // filler and the closing rows make page 3, whose page sum is an empty page's.
  AddRecords(2);
  SetNameLines(2, 21);
  MakeSheet();
  Lay(SubtotalSheet());

  EXPECT_EQ(sheet_->model().pageBreaks, (std::vector<int>{8, 15}));
  EXPECT_EQ(CellText(*sheet_, 13, 1), "2");
  EXPECT_EQ(sheet_->GetRowHeight(13), 6455);
  EXPECT_EQ(CellText(*sheet_, 14, 1), "本页小计");
  EXPECT_EQ(CellNumber(*sheet_, 14, 7), 2);
  EXPECT_EQ(RowHeights(8, 14), 2000 + 6455 + 355);
  // Page 3: headings 15 to 19, the filler, the page subtotal row and the total row.
  EXPECT_EQ(CellText(*sheet_, 20, 1), "");
  EXPECT_EQ(sheet_->GetRowHeight(20), kU - 2000 - 450 - 300);
  EXPECT_EQ(CellText(*sheet_, 21, 1), "本页小计");
  EXPECT_EQ(CellNumber(*sheet_, 21, 7), 0);
  EXPECT_EQ(CellText(*sheet_, 22, 1), "合计");
  EXPECT_EQ(CellNumber(*sheet_, 22, 7), 3);
  EXPECT_EQ(RowHeights(15, 22), kU - 40);
  EXPECT_EQ(CellText(*sheet_, 17, 6), "第3页 共3页");
  // Strike lines on both inserted subtotal rows.
  ASSERT_EQ(sheet_->model().lines.size(), 10u);
  EXPECT_FLOAT_EQ(sheet_->model().lines[5].y1, 14);
}

TEST_F(LayoutScheme, FillerHeightBelowZeroBecomesZero) {
  // A plain page end leaves no room for the reserve of 300: 2000 + 18 x 355 = 8390 fits, and
  // the filler would be 9000 - 8390 - 450 - 300 = -140.
  AddRecords(18);
  MakeSheet();
  ParameterSheet p = PlainSheet();
  p.filler.kind = FillerKind::kInsertBelowLast;
  p.filler.reserve = 300;
  Lay(p);
  EXPECT_TRUE(sheet_->model().pageBreaks.empty());
  EXPECT_EQ(CellText(*sheet_, 23, 1), "18");
  EXPECT_EQ(CellText(*sheet_, 24, 1), "");
  EXPECT_EQ(sheet_->GetRowHeight(24), 0);
}

TEST_F(LayoutScheme, UsableHeightIsTakenAfreshAtEachPageTest) {
  AddRecords(20);
  MakeSheet();
  ParameterSheet p = SubtotalSheet();
  // From record 3 on the page is 720 twips shorter: U = 8280, full above 7475.
  p.hooks.onFits = [this](PagedLayout& layout, const Record&, int) {
    if (layout.recordIndex() == 3) sheet_->model().page.bottomMarginInches = 0.5;
  };
  Lay(p);
  // 2000 + 15 x 355 = 7325 fits, record 16 does not.
  ASSERT_FALSE(sheet_->model().pageBreaks.empty());
  EXPECT_EQ(sheet_->model().pageBreaks.front(), 5 + 16 + 1);
}

TEST_F(LayoutScheme, PageSumsLeaveOutWhatTheReportExcludes) {
  AddRecords(18);
  MakeSheet(Heights({432, 432, 432, 432, 432}));
  ParameterSheet p = SubtotalSheet();
  // Even records are subtotal rows of the report's own: they show their amount but add 0.
  p.hooks.pageAmount = [](PagedLayout&, const Record& r) {
    const double v = r.FieldByName("JE").AsFloat();
    return static_cast<int>(v) % 2 == 0 ? 0.0 : v;
  };
  Lay(p);
  EXPECT_EQ(CellNumber(*sheet_, 23, 7), 81);  // 1 + 3 + ... + 17
  EXPECT_EQ(CellNumber(*sheet_, 31, 7), 0);   // record 18 alone
  EXPECT_EQ(CellNumber(*sheet_, 32, 7), 81);
  EXPECT_EQ(CellNumber(*sheet_, 29, 7), 18);
}

TEST_F(LayoutScheme, ContradictoryParameterSheetIsRefusedBeforeTheSheetIsTouched) {
  MakeSheet();
  ParameterSheet p = SubtotalSheet();
  p.borders.pop_back();
  EXPECT_THROW(Lay(p), Error);
  EXPECT_EQ(CellText(*sheet_, 3, 6), "");
  EXPECT_TRUE(sheet_->Visible());
}

// A template cut to its first `rows` rows (merges reaching below them dropped).
sheet::SheetModel CutTemplate(sheet::SheetModel m, int rows) {
  m.rows.resize(rows);
  std::erase_if(m.merges, [rows](const sheet::Merge& merge) { return merge.row2 > rows; });
  return m;
}

TEST_F(LayoutScheme, ShortNarrowOrEmptyTemplateIsRefusedBeforeTheSheetIsTouched) {
  TemplateShape narrow = Widths({600, 1200, 3000, 600, 900});
  narrow.headingMerges = false;
  struct Case {
    const char* name;
    ParameterSheet params;
    sheet::SheetModel model;
    std::string error;  // empty: laid out
  };
  const Case cases[] = {
      {"no page subtotal and total rows", SubtotalSheet(), CutTemplate(testing::MakeTemplate(), 5),
       "report template: the layout needs rows 1 to 8 (heading rows 1-5, data-format row 6, "
       "page subtotal row 7, total row 8); the template has 5 rows"},
      {"no total row", SubtotalSheet(), CutTemplate(testing::MakeTemplate(), 7),
       "report template: the layout needs rows 1 to 8 (heading rows 1-5, data-format row 6, "
       "page subtotal row 7, total row 8); the template has 7 rows"},
      {"empty", SubtotalSheet(), sheet::SheetModel{},
       "report template: the layout needs rows 1 to 8 (heading rows 1-5, data-format row 6, "
       "page subtotal row 7, total row 8); the template is empty"},
      {"no data-format row", PlainSheet(), CutTemplate(testing::MakeTemplate(), 5),
       "report template: the layout needs rows 1 to 6 (heading rows 1-5, data-format row 6); "
       "the template has 5 rows"},
      {"narrower than the page-number and page-sum cells", SubtotalSheet(),
       testing::MakeTemplate(narrow),
       "report template: the layout needs columns 1 to 7 (page-number cells in columns 6-7, page "
       "sums in column 7); the template has 5 columns"},
      {"exactly the rows without page sums", PlainSheet(), CutTemplate(testing::MakeTemplate(), 6),
       ""},
      {"exactly the rows with page sums", SubtotalSheet(), testing::MakeTemplate(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    AddRecords(3);
    sheet_ = std::make_unique<MemorySheet>(c.model, sheet::MakeFixedMeasurer(100, 295));
    if (c.error.empty()) {
      EXPECT_NO_THROW(Lay(c.params));
      EXPECT_EQ(CellText(*sheet_, 3, 1), "工程名称：测试工程");
      continue;
    }
    try {
      Lay(c.params);
      ADD_FAILURE() << "laid out";
    } catch (const TemplateError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
    // Nothing written: no project name, no row inserted, no column stretched.
    EXPECT_EQ(CellText(*sheet_, 3, 1), "");
    EXPECT_EQ(sheet_->model().rows.size(), c.model.rows.size());
    EXPECT_EQ(sheet_->model().colWidthsTwips, c.model.colWidthsTwips);
  }
}

}  // namespace
}  // namespace qzv::layout
