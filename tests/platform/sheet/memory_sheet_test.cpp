/*
 * Checks the in-memory sheet through its public calls and through the model it exposes. The shared
 * fixture measures text with fixed sizes, so a fitted row height is plain arithmetic. Calls count
 * rows and columns from 1, while the model's vectors count from 0. Formatting, reading and pasting
 * act on the active cell or the selection, and the fixture's helpers move it, so a test has to
 * select again after using them. Tests that need a prepared model build their own sheet, and the
 * Pango tests check bounds instead of exact sizes.
 */
#include "platform/sheet/memory_sheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qzv::sheet {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

}  // namespace

// Readable failures for merges and borders.
void PrintTo(const Merge& m, std::ostream* os) {
  *os << "(" << m.row1 << ", " << m.col1 << ")-(" << m.row2 << ", " << m.col2 << ")";
}
// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads stand in the namespace
// of the types and outside the unnamed one. The order is left, right, top, bottom, the same as in
// the brace initialisers of the tests.
void PrintTo(const BorderStyle& b, std::ostream* os) {
  *os << "{" << int{b.left} << ", " << int{b.right} << ", " << int{b.top} << ", " << int{b.bottom}
      << "}";
}

namespace {

// One character is 100 twips, so a column's inner width divided by 100 is the number of characters
// a line takes.
constexpr int kCharWidth = 100;
constexpr int kLineHeight = 200;
// Added once to a fitted row, however many lines it has: three lines give 3 * 200 + kPad.
constexpr int kPad = MemorySheet::kFitPaddingTwips;
// The left and the right margin of a cell together. A column of 300 + kMargins therefore has room
// for exactly three characters.
constexpr int kMargins = 2 * MemorySheet::kCellMarginTwips;

// A sheet measured by the fixed measurer: every character 100 twips wide, every line 200 high.
class SheetTest : public ::testing::Test {
 protected:
  // Starts from an empty model. GoogleTest builds a new fixture for each test, so no cells, ids or
  // copied range pass from one test to the next.
  SheetTest() : sheet_(SheetModel{}, MakeFixedMeasurer(kCharWidth, kLineHeight)) {}

  // Leaves (row, col) as the active cell, which lets a test go on formatting the cell it has just
  // written.
  void Put(int row, int col, std::string_view text) {
    sheet_.SetActiveCell(row, col);
    sheet_.SetText(text);
  }
  // Reading moves the active cell too. A test that formats after TextAt must select its target
  // again.
  std::string TextAt(int row, int col) {
    sheet_.SetActiveCell(row, col);
    return sheet_.Text();
  }
  // Merging goes through a format object: take it from the selection, change its merge flag, apply
  // it to the same selection. With merge false the same path splits. The range stays selected
  // afterwards.
  void MergeRange(int r1, int c1, int r2, int c2, bool merge = true) {
    sheet_.SetSelection(r1, c1, r2, c2);
    auto format = sheet_.GetFormatObject();
    format->SetMergeCells(merge);
    sheet_.ApplyFormatObject(*format);
  }
  // Reads the stored style instead of asking the sheet, so the active cell stays where it is. at()
  // throws for a row or cell that the model does not hold, so it suits only cells that were
  // written or formatted.
  BorderStyle BorderAt(int row, int col) {
    const Row& r = sheet_.model().rows.at(row - 1);
    return sheet_.model().styles.Get(r.cells.at(col - 1).style).border;
  }
  // A value of -1 leaves that edge as it is, and 0 clears it. The outline acts on the outer edges
  // of the selection and the last argument on the lines between its cells.
  void Border(std::int16_t outline, std::int16_t left, std::int16_t right, std::int16_t top,
              std::int16_t bottom, std::int16_t inside) {
    sheet_.SetBorder(outline, left, right, top, bottom, inside, 0, 0, 0, 0, 0);
  }
  // Passes false for keepLarger, so the result is the height the contents need, even when the row
  // was higher before.
  int Fit(int row, int col1, int col2) {
    sheet_.AutoFitRowHeights(row, col1, row, col2, false);
    return sheet_.GetRowHeight(row);
  }

  MemorySheet sheet_;
};

// Covers what an inserted row has to shift: values, heights, merges, page breaks and drawn lines.
// Each kind has one item above row 5 and one at or below it, and merges and lines also have one
// that spans it.
TEST_F(SheetTest, InsertMovesRowsMergesBreaksAndLinesAtOrBelowTheRow) {
  for (int r = 1; r <= 8; ++r) Put(r, 1, "row " + std::to_string(r));
  sheet_.SetRowHeight(5, 500);
  sheet_.SetActiveCell(5, 2);
  sheet_.SetNumber(7);
  MergeRange(2, 1, 3, 2);  // above: stays
  MergeRange(4, 3, 6, 3);  // spans row 5 from above: grows
  MergeRange(5, 1, 5, 2);  // starts at row 5: moves
  MergeRange(7, 1, 8, 1);  // below: moves
  sheet_.SetRowPageBreak(3);
  sheet_.SetRowPageBreak(5);
  sheet_.SetRowPageBreak(7);
  // Line ends are boundaries, not rows: y 4 is the bottom edge of row 4, so a line from y 4 to y 3
  // lies in row 4. The same boundary 4 is also the top of row 5, where the next line ends.
  const int above = sheet_.AddDrawingObject(1, 0, 4, 1, 3);   // row 4
  const int at = sheet_.AddDrawingObject(1, 0.01f, 5, 1, 4);  // row 5
  const int across = sheet_.AddDrawingObject(1, 2, 3, 3, 6);  // rows 4 to 6

  sheet_.SetActiveCell(5, 1);
  // Kind 3 inserts a whole row at the active cell's row and pushes that row down.
  sheet_.InsertAtActiveCell(3);

  const SheetModel& m = sheet_.model();
  EXPECT_EQ(TextAt(4, 1), "row 4");
  EXPECT_EQ(TextAt(5, 1), "");
  EXPECT_EQ(TextAt(6, 1), "row 5");
  EXPECT_EQ(TextAt(9, 1), "row 8");
  sheet_.SetActiveCell(6, 2);
  EXPECT_EQ(sheet_.Number(), 7);
  // The new row takes nothing from the row it displaced: the 500 set on row 5 is now found on row
  // 6.
  EXPECT_EQ(sheet_.GetRowHeight(5), m.defaultRowHeightTwips);
  EXPECT_EQ(sheet_.GetRowHeight(6), 500);
  // A stored height of -1 means that none was set, and GetRowHeight then answers with the default.
  EXPECT_EQ(m.rows[4].heightTwips, -1);
  EXPECT_TRUE(m.rows[4].cells.empty());
  // (4, 3)-(6, 3) keeps its top and gets one row longer, while (5, 1)-(5, 2) moves whole to row 6.
  // The list is ordered by top row.
  EXPECT_THAT(m.merges, ElementsAre(Merge{2, 1, 3, 2}, Merge{4, 3, 7, 3}, Merge{6, 1, 6, 2},
                                    Merge{8, 1, 9, 1}));
  // The break on the inserted row stays, so the new row opens that page.
  EXPECT_THAT(m.pageBreaks, ElementsAre(3, 5, 8));
  ASSERT_EQ(m.lines.size(), 3u);
  EXPECT_EQ(m.lines[0].id, above);
  // Boundary 4 stays here because it is the foot of row 4. In the next line it was the head of row
  // 5 and became 5, so a boundary number alone does not decide whether an end moves.
  EXPECT_EQ(m.lines[0].y1, 4);
  EXPECT_EQ(m.lines[0].y2, 3);
  EXPECT_EQ(m.lines[1].id, at);
  EXPECT_EQ(m.lines[1].y1, 6);
  EXPECT_EQ(m.lines[1].y2, 5);
  EXPECT_EQ(m.lines[2].id, across);
  // A line across the inserted row stretches: its upper end stays at 3 and its lower end goes from
  // 6 to 7.
  EXPECT_EQ(m.lines[2].y1, 3);
  EXPECT_EQ(m.lines[2].y2, 7);
}

// An insert below the used rows has nothing to shift, so the model must not grow to row 10 for it.
// Kinds other than 3 are refused with an error that names the call.
TEST_F(SheetTest, InsertBelowTheLastRowAndOtherKinds) {
  Put(2, 1, "x");
  sheet_.SetActiveCell(10, 1);
  sheet_.InsertAtActiveCell(3);
  EXPECT_EQ(sheet_.model().rows.size(), 2u);
  EXPECT_EQ(TextAt(2, 1), "x");
  for (int kind : {0, 1, 2, 4}) {
    EXPECT_THAT([&] { sheet_.InsertAtActiveCell(kind); },
                ::testing::ThrowsMessage<Error>(HasSubstr("InsertAtActiveCell")));
  }
}

// An insert would move the break from the last row to kMaxRows + 1. The model is filled before the
// sheet is built, so no fixture is used.
TEST(MemorySheetInsert, NeverPushesAnythingBeyondTheLastRow) {
  SheetModel model;
  model.pageBreaks = {MemorySheet::kMaxRows};
  MemorySheet sheet(std::move(model), MakeFixedMeasurer(kCharWidth, kLineHeight));
  sheet.SetActiveCell(5, 1);
  EXPECT_THAT([&] { sheet.InsertAtActiveCell(3); },
              ::testing::ThrowsMessage<Error>(HasSubstr("the sheet is full")));
  // The refusal has to come before anything is moved, so the break is still where it was.
  EXPECT_THAT(sheet.model().pageBreaks, ElementsAre(MemorySheet::kMaxRows));
}

TEST_F(SheetTest, InsertsKeepTheHeadingRowsBelowABreakSetBeforeThem) {
  // A page end: the break goes on the record's row r, then the heading rows are inserted at r.
  Put(10, 1, "record");
  // The order matters. The first insert hits the break's own row and leaves the break there, and
  // the next four happen below it, so the break stays at 10 while the record goes from row 10 to
  // 15.
  sheet_.SetRowPageBreak(10);
  for (int k = 0; k < 5; ++k) {
    sheet_.SetActiveCell(10 + k, 1);
    sheet_.InsertAtActiveCell(3);
  }
  EXPECT_THAT(sheet_.model().pageBreaks, ElementsAre(10));
  EXPECT_EQ(TextAt(15, 1), "record");
}

TEST_F(SheetTest, PasteCarriesValuesFormatsBordersAndInnerMergesNotHeights) {
  Put(7, 1, "小计");
  sheet_.SetActiveCell(7, 3);
  sheet_.SetNumber(12.5);
  sheet_.SetSelection(7, 1, 7, 4);
  // The size goes in as 12 points and comes back from GetFont in twentieths of a point, as 240.
  sheet_.SetFont("黑体", 134, 12, true, false, false, false, 0, false, false);
  sheet_.SetNumberFormat("0.00");
  Border(-1, 1, 1, 1, 2, 0);
  MergeRange(7, 1, 7, 2);  // inside the copied range
  MergeRange(6, 4, 7, 4);  // reaches outside it: not carried
  sheet_.SetRowHeight(7, 700);
  // The merges and the value written above changed the selection, so the range to copy is selected
  // again.
  sheet_.SetSelection(7, 1, 7, 4);
  sheet_.CopySelection();

  // The target holds a value and a merge of its own, both replaced.
  Put(20, 3, "old");
  // This merge would overlap the pasted cells. It is missing from the list checked below, since a
  // paste clears the target's own merges.
  MergeRange(20, 3, 20, 4);
  sheet_.SetSelection(20, 1, 20, 4);
  sheet_.PasteToSelection();

  EXPECT_EQ(TextAt(20, 1), "小计");
  EXPECT_EQ(TextAt(20, 3), "12.5");
  std::string name;
  std::int32_t charSet, color;
  std::int16_t size;
  bool bold, italic, underline, strike, outline, shadow;
  // Column 4 has no value in the copied row, so this shows that formats are carried for blank
  // cells as well.
  sheet_.SetActiveCell(20, 4);
  sheet_.GetFont(name, charSet, size, bold, italic, underline, strike, color, outline, shadow);
  EXPECT_EQ(name, "黑体");
  EXPECT_EQ(size, 240);
  EXPECT_TRUE(bold);
  EXPECT_EQ(sheet_.NumberFormat(), "0.00");
  EXPECT_EQ(BorderAt(20, 2).bottom, 2);
  EXPECT_EQ(sheet_.GetRowHeight(20), sheet_.model().defaultRowHeightTwips);
  // The merge at (7, 1) reappears 13 rows lower at (20, 1). The one at (6, 4) begins above the
  // copied row, so it gets no counterpart.
  EXPECT_THAT(sheet_.model().merges,
              ElementsAre(Merge{6, 4, 7, 4}, Merge{7, 1, 7, 2}, Merge{20, 1, 20, 2}));

  // The copy stays for a second paste; a target of another shape is refused.
  sheet_.SetSelection(30, 1, 30, 4);
  sheet_.PasteToSelection();
  EXPECT_EQ(TextAt(30, 1), "小计");
  // The shape is compared before pasting: two rows by four columns do not match the copied one row
  // by four, and the message gives both sizes.
  sheet_.SetSelection(40, 1, 41, 4);
  EXPECT_THAT([&] { sheet_.PasteToSelection(); },
              ::testing::ThrowsMessage<Error>(HasSubstr("2 x 4 cells, the copy 1 x 4")));
}

TEST_F(SheetTest, PasteOfHeadingRowsOntoANewPage) {
  Put(4, 1, "序号");
  Put(4, 2, "金额");
  MergeRange(4, 1, 5, 1);
  MergeRange(4, 2, 4, 3);
  sheet_.SetSelection(1, 1, 5, 3);
  sheet_.CopySelection();
  // The target starts 50 rows below the source, so a heading at row 4 must land on row 54, with
  // its merges shifted by the same 50 rows.
  sheet_.SetSelection(51, 1, 55, 3);
  sheet_.PasteToSelection();
  EXPECT_EQ(TextAt(54, 1), "序号");
  EXPECT_THAT(sheet_.model().merges, ElementsAre(Merge{4, 1, 5, 1}, Merge{4, 2, 4, 3},
                                                 Merge{54, 1, 55, 1}, Merge{54, 2, 54, 3}));
}

TEST_F(SheetTest, PasteWithoutCopyFails) { EXPECT_THROW(sheet_.PasteToSelection(), Error); }

TEST_F(SheetTest, MergeReplacesOverlappedMergesAndSplitRemovesTouchedOnes) {
  Put(1, 1, "top-left");
  Put(2, 1, "below");
  MergeRange(1, 1, 1, 2);
  MergeRange(3, 1, 3, 2);
  // The new range swallows (1, 1)-(1, 2). The merge in row 3 does not touch it and stays, so the
  // list never holds two merges that share a cell.
  MergeRange(1, 1, 2, 3);  // overlaps the first
  EXPECT_THAT(sheet_.model().merges, ElementsAre(Merge{1, 1, 2, 3}, Merge{3, 1, 3, 2}));

  // (2, 2) is covered by the merge but is not its top-left cell, and the format object still
  // reports it as merged.
  sheet_.SetActiveCell(2, 2);
  EXPECT_TRUE(sheet_.GetFormatObject()->MergeCells());
  sheet_.SetActiveCell(4, 1);
  EXPECT_FALSE(sheet_.GetFormatObject()->MergeCells());

  // The range cuts through one cell of each merge. A split removes a touched merge as a whole and
  // does not leave a smaller rest.
  MergeRange(2, 2, 3, 2, false);  // touches both
  EXPECT_TRUE(sheet_.model().merges.empty());
  EXPECT_EQ(TextAt(1, 1), "top-left");
  // This text was covered by the merge. Merging leaves the values of covered cells in place, so it
  // can be read again after the split.
  EXPECT_EQ(TextAt(2, 1), "below");

  MergeRange(5, 1, 5, 1);  // one cell is no merge
  EXPECT_TRUE(sheet_.model().merges.empty());
  MergeRange(6, 1, 6, 3, false);  // nothing to split
  EXPECT_TRUE(sheet_.model().merges.empty());
}

TEST_F(SheetTest, SetBorderOnOneCellOneRowAndABlock) {
  sheet_.SetActiveCell(1, 1);
  Border(-1, 2, 1, 1, 1, 0);
  EXPECT_EQ(BorderAt(1, 1), (BorderStyle{2, 1, 1, 1}));

  // A one-row range: thin top and thick bottom across the row, the cells' sides kept.
  sheet_.SetSelection(3, 1, 3, 3);
  Border(1, 1, 1, 1, 1, 0);
  sheet_.SetSelection(3, 1, 3, 3);
  // Outline and sides are -1 and keep their thin lines. Only top and bottom are written, which
  // turns {1, 1, 1, 1} into {1, 1, 1, 2}.
  Border(-1, -1, -1, 1, 2, 0);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(BorderAt(3, c), (BorderStyle{1, 1, 1, 2}));

  // A block: each cell's edges, then the outline on the outer edges, then the inside lines.
  sheet_.SetSelection(5, 1, 6, 2);
  // The cells' own edges are cleared first and the outline is drawn over them. The top-left cell
  // therefore ends with 2 on its left and top and 0 on the two inner edges.
  Border(2, 0, 0, 0, 0, -1);
  EXPECT_EQ(BorderAt(5, 1), (BorderStyle{2, 0, 2, 0}));
  EXPECT_EQ(BorderAt(6, 2), (BorderStyle{0, 2, 0, 2}));
  sheet_.SetSelection(5, 1, 6, 2);
  // Only the inside lines are given. Both cells beside an inner line store it: (5, 1) on its right
  // and bottom, (6, 2) on its left and top.
  Border(-1, -1, -1, -1, -1, 1);
  EXPECT_EQ(BorderAt(5, 1), (BorderStyle{2, 1, 2, 1}));
  EXPECT_EQ(BorderAt(6, 2), (BorderStyle{1, 2, 1, 2}));

  // An edge style of 3 is out of range, and the error says which edge had it.
  EXPECT_THAT([&] { Border(-1, 3, 1, 1, 1, 0); },
              ::testing::ThrowsMessage<Error>(HasSubstr("left edge")));
}

// Each case writes one text into cell (1, 1) and compares the fitted height with a number of
// lines.
TEST_F(SheetTest, FitSetsTheHeightTheContentsNeed) {
  struct Case {
    const char* what;
    std::string text;
    bool wrap;
    int width;  // of column 1
    int lines;
  };
  const int inner = kMargins;  // room lost to the cell margins
  // With room for three characters, seven CJK characters give 3 + 3 + 1, so three lines, and
  // "abcdefgh" breaks into 3 + 3 + 2. With room for five, "ab cd" fills the first line and "ef"
  // goes to the second. A break at the end opens one more line, so n breaks without wrapping make
  // n + 1 lines.
  const std::vector<Case> cases = {
      {"one line", "工程名称", false, 500, 1},
      {"no wrap keeps a long line", "一二三四五六七八九十", false, 500, 1},
      {"CR LF breaks", "甲\r\n乙\r\n丙", false, 500, 3},
      {"LF and CR break alone", "甲\n乙\r丙", false, 500, 3},
      {"a break at the end opens an empty line", "甲\r\n乙\r\n", false, 500, 3},
      {"a lone break is two empty lines", "\r\n", false, 500, 2},
      {"a lone LF at the end counts too", "甲\n", true, 500, 2},
      {"an empty line between breaks counts", "甲\r\n\r\n乙", false, 500, 3},
      {"CJK wraps by characters", "一二三四五六七", true, 300 + inner, 3},
      {"exact fit stays on one line", "一二三", true, 300 + inner, 1},
      {"Latin words wrap at blanks", "ab cd ef", true, 500 + inner, 2},
      {"blanks at a wrap take no room", "abc   de", true, 300 + inner, 2},
      {"a word wider than the cell breaks", "abcdefgh", true, 300 + inner, 3},
      {"wrap inside each logical line", "一二三四\r\n五", true, 300 + inner, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sheet_.SetColWidth(1, c.width);
    sheet_.SetActiveCell(1, 1);
    // The wrap flag is written for each case, because the same cell is used again and would keep
    // the setting of the case before.
    sheet_.SetAlignment(1, c.wrap, 2, 0);
    sheet_.SetText(c.text);
    EXPECT_EQ(Fit(1, 1, 3), c.lines * kLineHeight + kPad);
  }
}

TEST_F(SheetTest, FitGrowsShrinksAndTakesTheTallestCell) {
  // Less the margins, this column still takes three characters but not four, so eight characters
  // need 3 + 3 + 2.
  sheet_.SetColWidth(2, 400);
  sheet_.SetRowHeight(1, 3000);
  Put(1, 1, "一");
  EXPECT_EQ(Fit(1, 1, 3), kLineHeight + kPad);  // shrinks

  sheet_.SetActiveCell(1, 2);
  sheet_.SetMultiLineFlag(true);  // the multi-line flag wraps too
  sheet_.SetText("一二三四五六七八");
  EXPECT_EQ(Fit(1, 1, 3), 3 * kLineHeight + kPad);  // 3 characters a line
  // Column 2 still holds its three lines, but a fit looks at the columns from col1 to col2 and at
  // no others.
  EXPECT_EQ(Fit(1, 1, 1), kLineHeight + kPad);      // only the columns asked for

  sheet_.SetActiveCell(1, 3);
  sheet_.SetNumber(123456789);  // a number is one line
  EXPECT_EQ(Fit(1, 3, 3), kLineHeight + kPad);

  sheet_.SetRowHeight(1, 3000);
  sheet_.AutoFitRowHeights(1, 1, 1, 3, true);  // keepLarger
  EXPECT_EQ(sheet_.GetRowHeight(1), 3000);

  sheet_.SetRowHeight(2, 900);  // an empty row gets the default height
  EXPECT_EQ(Fit(2, 1, 3), sheet_.model().defaultRowHeightTwips);

  // Heights stop at the 16-bit limit.
  std::string many;
  // 200 breaks make 201 lines, and 201 * 200 is 40200 twips, more than a 16-bit height can hold.
  for (int i = 0; i < 200; ++i) many += "行\r\n";
  Put(3, 1, many);
  EXPECT_EQ(Fit(3, 1, 1), 32767);
}

// Lines as high as the font's size, characters as wide: shows which font a fit measured.
class SizeMeasurer : public TextMeasurer {
 public:
  // A twentieth of a point is one twip, so the font size serves directly as the line height: 9
  // points give 180.
  int LineHeightTwips(const FontStyle& font) override { return font.sizeTwentieths; }
  int TextWidthTwips(const FontStyle& font, std::string_view text) override {
    // Counts characters as bytes divided by 3, which holds for the CJK texts used here and not for
    // Latin ones.
    return font.sizeTwentieths * static_cast<int>(text.size() / 3);  // CJK: 3 bytes each
  }
};

TEST(MemorySheetFit, MeasuresEachCellInItsOwnFont) {
  MemorySheet sheet(SheetModel{}, std::make_shared<SizeMeasurer>());
  // Room for exactly four characters at 9 points, each 180 twips wide.
  sheet.SetColWidth(2, 4 * 180 + kMargins);
  sheet.SetActiveCell(1, 1);
  sheet.SetText("分部");
  sheet.SetFont("宋体", 134, 14, true, false, false, false, 0, false, false);
  sheet.SetActiveCell(1, 2);
  sheet.SetText("一二三四五六七八");  // 9 points, wrapped at 4 characters: 2 lines
  sheet.SetFont("宋体", 134, 9, false, false, false, false, 0, false, false);
  sheet.SetAlignment(1, true, 2, 0);
  // Column 1 needs one line of 280 and column 2 two lines of 180. The row takes the larger need,
  // 360, which shows that each cell was measured in its own font.
  sheet.AutoFitRowHeights(1, 1, 1, 2, false);
  EXPECT_EQ(sheet.GetRowHeight(1), 2 * 180 + kPad);
  // The fit left (1, 2) active, so the font changes there. At 20 points a character is 400 wide
  // and the room of 720 takes one a line.
  sheet.SetFont("宋体", 134, 20, false, false, false, false, 0, false, false);  // now 8 lines
  sheet.AutoFitRowHeights(1, 1, 1, 2, false);
  EXPECT_EQ(sheet.GetRowHeight(1), 8 * 400 + kPad);
}

TEST_F(SheetTest, FitOfMergedCells) {
  sheet_.SetColWidth(1, 300 + kMargins);
  sheet_.SetColWidth(2, 300);
  // Merged across two columns: wrapped at their total width.
  Put(1, 1, "一二三四五六");
  sheet_.SetAlignment(1, true, 2, 0);
  // Together the columns have room for 600 twips, exactly six characters. Column 1 alone would
  // take three and need two lines.
  MergeRange(1, 1, 1, 2);
  EXPECT_EQ(Fit(1, 1, 2), kLineHeight + kPad);
  // The covered cell's own text does not count.
  Put(1, 2, "甲\r\n乙\r\n丙");
  EXPECT_EQ(Fit(1, 1, 2), kLineHeight + kPad);

  // A merge over several rows does not count in any of them.
  Put(3, 1, "甲\r\n乙\r\n丙\r\n丁");
  Put(3, 2, "一");
  MergeRange(3, 1, 5, 1);
  // Each row is fitted for itself. Row 3 gets its height from the single character in column 2,
  // and row 4 has nothing that counts, so it falls back to the default.
  sheet_.AutoFitRowHeights(3, 1, 5, 2, false);
  EXPECT_EQ(sheet_.GetRowHeight(3), kLineHeight + kPad);
  EXPECT_EQ(sheet_.GetRowHeight(4), sheet_.model().defaultRowHeightTwips);
}

TEST_F(SheetTest, MeasuringATextByWritingItAndSettingTheRowBack) {
  // The layouts measure a name by writing it, fitting, reading the height and undoing both.
  sheet_.SetColWidth(3, 200 + kMargins);
  sheet_.SetRowHeight(8, 355);
  // The height is read before the fit overwrites it, since this value is what the last step writes
  // back.
  const std::int16_t h0 = sheet_.GetRowHeight(8);
  sheet_.SetActiveCell(8, 3);
  sheet_.SetMultiLineFlag(true);
  sheet_.SetText("一二三四\r\n");  // two wrapped lines and the empty one after the break
  sheet_.AutoFitRowHeights(8, 1, 8, 11, false);
  EXPECT_EQ(sheet_.GetRowHeight(8), 3 * kLineHeight + kPad);
  // Emptying the cell does not bring the old height back, so both the text and the height have to
  // be restored.
  sheet_.SetText("");
  sheet_.SetRowHeight(8, h0);
  EXPECT_EQ(sheet_.Text(), "");
  EXPECT_EQ(sheet_.GetRowHeight(8), 355);
}

TEST_F(SheetTest, SizesAreClampedToSixteenBits) {
  struct Case {
    int set;
    int read;
  };
  // Values are limited, not cut to their low 16 bits: 70000 becomes 32767, where a plain
  // conversion would leave 4464. Negative sizes become 0.
  for (const Case& c : std::vector<Case>{
           {40000, 32767}, {32767, 32767}, {-5, 0}, {0, 0}, {355, 355}, {70000, 32767}}) {
    SCOPED_TRACE(c.set);
    sheet_.SetRowHeight(9, c.set);
    EXPECT_EQ(sheet_.GetRowHeight(9), c.read);
    sheet_.SetColWidth(4, c.set);
    EXPECT_EQ(sheet_.GetColWidth(4), c.read);
  }
  EXPECT_EQ(sheet_.GetRowHeight(100), sheet_.model().defaultRowHeightTwips);
  EXPECT_EQ(sheet_.GetColWidth(100), sheet_.model().defaultColWidthTwips);
}

TEST_F(SheetTest, TextAndNumberOfASelectionGoToItsTopLeftCell) {
  // The corners are put in order first, so the top-left cell is (3, 7) and not the first one
  // given.
  sheet_.SetSelection(3, 8, 3, 7);  // given right to left
  sheet_.SetText("第1页 共2页");
  sheet_.SetPageLabelFlag(true);
  EXPECT_EQ(sheet_.Text(), "第1页 共2页");
  EXPECT_EQ(TextAt(3, 7), "第1页 共2页");
  EXPECT_EQ(TextAt(3, 8), "");
  const auto& m = sheet_.model();
  EXPECT_TRUE(m.styles.Get(m.rows[2].cells[6].style).pageLabel);
  // A flag is a format and reaches each cell of the selection, while the text went to the top-left
  // cell alone.
  EXPECT_TRUE(m.styles.Get(m.rows[2].cells[7].style).pageLabel);

  sheet_.SetSelection(5, 2, 6, 4);
  sheet_.SetNumber(42);
  EXPECT_EQ(sheet_.Number(), 42);
  sheet_.SetActiveCell(6, 4);
  EXPECT_EQ(sheet_.Number(), 0);
}

TEST_F(SheetTest, ValuesReadBack) {
  sheet_.SetActiveCell(2, 2);
  EXPECT_EQ(sheet_.Text(), "");
  EXPECT_EQ(sheet_.Number(), 0);
  sheet_.SetNumber(12.3);
  EXPECT_EQ(sheet_.Text(), "12.3");
  EXPECT_EQ(sheet_.Number(), 12.3);
  // The text is kept with its blanks, and Number() ignores them when it reads 7.5 from it. A text
  // of blanks alone counts as 0, like an empty cell.
  sheet_.SetText("  7.5 ");
  EXPECT_EQ(sheet_.Text(), "  7.5 ");
  EXPECT_EQ(sheet_.Number(), 7.5);
  sheet_.SetText("  ");
  EXPECT_EQ(sheet_.Number(), 0);
  sheet_.SetText("小  计");
  EXPECT_EQ(sheet_.Text(), "小  计");
  // A text that is no number is an error and not 0, and the message gives the cell and its text so
  // that the cause can be found.
  EXPECT_THAT([&] { sheet_.Number(); },
              ::testing::ThrowsMessage<Error>(HasSubstr("cell (2, 2) holds the text '小  计'")));
  EXPECT_THROW(sheet_.SetNumber(std::numeric_limits<double>::infinity()), Error);
}

TEST_F(SheetTest, FormatsReadBackFromTheActiveCell) {
  sheet_.SetSelection(6, 1, 6, 3);
  sheet_.SetFont("宋体", 134, 10, true, true, false, true, 255, false, true);
  sheet_.SetAlignment(3, true, 1, 0);
  sheet_.SetNumberFormat("#,##0.00");
  sheet_.SetActiveCell(6, 3);
  // Starts with a value the sheet does not hold, so an output that was never written would show.
  std::string name = "was";
  std::int32_t charSet = 0, color = 0;
  std::int16_t size = 0;
  bool bold, italic, underline, strike, outline, shadow;
  sheet_.GetFont(name, charSet, size, bold, italic, underline, strike, color, outline, shadow);
  EXPECT_EQ(name, "宋体");
  EXPECT_EQ(charSet, 134);
  EXPECT_EQ(size, 200);
  EXPECT_TRUE(bold && italic && strike && shadow);
  EXPECT_FALSE(underline || outline);
  EXPECT_EQ(color, 255);
  std::int16_t h, v, o;
  bool wrap;
  sheet_.GetAlignment(h, wrap, v, o);
  EXPECT_EQ(h, 3);
  EXPECT_TRUE(wrap);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(o, 0);
  EXPECT_EQ(sheet_.NumberFormat(), "#,##0.00");

  // A cell never written has the default format.
  sheet_.SetActiveCell(9, 9);
  EXPECT_EQ(sheet_.NumberFormat(), "General");
  sheet_.GetFont(name, charSet, size, bold, italic, underline, strike, color, outline, shadow);
  EXPECT_EQ(size, 200);

  // Cells with the same format share one interned style.
  const auto& row = sheet_.model().rows[5];
  // Equal formats give equal style ids, so comparing ids is enough to compare formats within one
  // model.
  EXPECT_EQ(row.cells[0].style, row.cells[2].style);

  EXPECT_THROW(sheet_.SetFont("宋体", 134, 0, false, false, false, false, 0, false, false), Error);
  EXPECT_THROW(sheet_.SetAlignment(9, false, 2, 0), Error);
}

// A layout formats cell after cell with a few changes taking turns; each cell gets the change
// made on it, also once the sheet's model (and with it its style pool) was replaced.
TEST_F(SheetTest, StyleChangesTakingTurnsReachEachCell) {
  auto fontSizeAt = [this](int row, int col) {
    return sheet_.model()
        .styles.Get(sheet_.model().rows.at(row - 1).cells.at(col - 1).style)
        .font.sizeTwentieths;
  };
  // The second pass runs on a new model with an empty style pool. A style id remembered from the
  // first pool would point to nothing or to a wrong style there.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    for (int row = 1; row <= 3; ++row) {
      for (int col = 1; col <= 4; ++col) {
        sheet_.SetActiveCell(row, col);
        const std::int16_t points = col % 2 == 1 ? 9 : 12;
        sheet_.SetFont("宋体", 134, points, col == 4, false, false, false, 0, false, false);
        sheet_.SetNumberFormat(col % 2 == 1 ? "0.00" : "General");
      }
    }
    for (int row = 1; row <= 3; ++row) {
      for (int col = 1; col <= 4; ++col) {
        EXPECT_EQ(fontSizeAt(row, col), col % 2 == 1 ? 180 : 240);
        sheet_.SetActiveCell(row, col);
        EXPECT_EQ(sheet_.NumberFormat(), col % 2 == 1 ? "0.00" : "General");
      }
    }
    // Columns 2 and 4 differ in bold alone, and that is enough to need two styles.
    EXPECT_NE(sheet_.model().rows[0].cells[1].style, sheet_.model().rows[0].cells[3].style);
    sheet_.model() = SheetModel{};
  }
}

TEST_F(SheetTest, PageBreaksAreAscendingAndUnique) {
  // Rows 10 and 40 come twice and out of order, and five calls leave three breaks.
  for (int row : {40, 10, 25, 10, 40}) sheet_.SetRowPageBreak(row);
  EXPECT_THAT(sheet_.model().pageBreaks, ElementsAre(10, 25, 40));
}

TEST_F(SheetTest, DrawingObjects) {
  const int first = sheet_.AddDrawingObject(1, 0.01f, 9, 1, 8);
  const int second = sheet_.AddDrawingObject(1, 1, 9, 2, 8);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  // An option is set on the selected line, so SelectDrawingObject has to come first.
  EXPECT_THROW(sheet_.SetDrawingObjectOption(1), Error);  // none selected
  sheet_.SelectDrawingObject(first);
  sheet_.SetDrawingObjectOption(1);
  EXPECT_EQ(sheet_.model().lines[0].option, 1);
  EXPECT_EQ(sheet_.model().lines[1].option, 0);
  EXPECT_THROW(sheet_.SelectDrawingObject(3), Error);
  EXPECT_THROW(sheet_.AddDrawingObject(2, 0, 0, 1, 1), Error);
  EXPECT_THROW(sheet_.AddDrawingObject(1, -1, 0, 1, 1), Error);

  // Ids continue after the lines a loaded sheet already holds.
  SheetModel model;
  // The loaded line has id 7, so the next id is 8. Starting again at 1 could give two lines the
  // same id.
  model.lines.push_back({7, 0, 1, 1, 0, 1});
  MemorySheet loaded(std::move(model), MakeFixedMeasurer(kCharWidth, kLineHeight));
  EXPECT_EQ(loaded.AddDrawingObject(1, 0, 2, 1, 1), 8);
}

TEST_F(SheetTest, MarginsAndVisibilityComeFromTheModel) {
  SheetModel model;
  model.page.leftMarginInches = 0.5;
  model.page.rightMarginInches = 0.6;
  model.page.topMarginInches = 0.7;
  model.page.bottomMarginInches = 0.8;
  MemorySheet sheet(std::move(model), MakeFixedMeasurer(kCharWidth, kLineHeight));
  EXPECT_EQ(sheet.PrintLeftMargin(), 0.5);
  EXPECT_EQ(sheet.PrintRightMargin(), 0.6);
  EXPECT_EQ(sheet.PrintTopMargin(), 0.7);
  EXPECT_EQ(sheet.PrintBottomMargin(), 0.8);
  EXPECT_TRUE(sheet.Visible());
  sheet.SetVisible(false);
  EXPECT_FALSE(sheet.model().visible);
}

TEST(MemorySheetExtent, LastRowAndColumnAreTheLastUsedOnes) {
  struct Case {
    const char* name;
    std::function<void(MemorySheet&)> make;
    int lastRow, lastCol;
  };
  auto select = [](MemorySheet& s, int row, int col) { s.SetActiveCell(row, col); };
  // The last two numbers of each case are the expected row and column. A value, a format, a set
  // height and a merge count as use, even a value of 0. A row height alone uses no column, hence 9
  // and 0.
  const Case cases[] = {
      {"empty", [](MemorySheet&) {}, 0, 0},
      {"a value",
       [&](MemorySheet& s) {
         select(s, 4, 3);
         s.SetNumber(0);
       },
       4, 3},
      {"a format alone",
       [&](MemorySheet& s) {
         select(s, 2, 5);
         s.SetNumberFormat("0.00");
       },
       2, 5},
      {"a row height alone", [](MemorySheet& s) { s.SetRowHeight(9, 400); }, 9, 0},
      {"a merge of empty cells",
       [&](MemorySheet& s) {
         s.SetSelection(2, 2, 6, 4);
         auto format = s.GetFormatObject();
         format->SetMergeCells(true);
         s.ApplyFormatObject(*format);
       },
       6, 4},
      {"a value moved down by an insert",
       [&](MemorySheet& s) {
         select(s, 4, 3);
         s.SetText("x");
         select(s, 2, 1);
         s.InsertAtActiveCell(3);
       },
       5, 3},
      // Cells and rows that exist in the model but hold nothing of their own.
      {"emptied again, default format, reads and widths",
       [&](MemorySheet& s) {
         select(s, 7, 6);
         s.SetText("x");
         s.SetText("");
         select(s, 8, 8);
         s.SetNumberFormat("0.00");
         // Setting the default format again makes the cell count as unused, though it still exists
         // in the model. Column widths and reading a height do not count either, so (3, 2) remains
         // the last cell.
         s.SetNumberFormat("General");
         s.SetColWidth(12, 2000);
         s.GetRowHeight(30);
         select(s, 3, 2);
         s.SetText("kept");
       },
       3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySheet sheet(SheetModel{}, MakeFixedMeasurer(kCharWidth, kLineHeight));
    c.make(sheet);
    EXPECT_EQ(sheet.LastRow(), c.lastRow);
    EXPECT_EQ(sheet.LastCol(), c.lastCol);
  }
}

TEST_F(SheetTest, RowsAndColumnsOutsideTheSheetFail) {
  struct Case {
    int row, col;
    const char* message;
  };
  // The row and column limits are those of the .xlsx format. The cases stand one step outside each
  // end: 0 and 1048577, 0 and 16385.
  for (const Case& c : std::vector<Case>{{0, 1, "SetActiveCell: row 0 is outside 1..1048576"},
                                         {1048577, 1, "row 1048577"},
                                         {1, 0, "column 0 is outside 1..16384"},
                                         {1, 16385, "column 16385"}}) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT([&] { sheet_.SetActiveCell(c.row, c.col); },
                ::testing::ThrowsMessage<Error>(HasSubstr(c.message)));
  }
  EXPECT_THAT([&] { sheet_.SetRowHeight(-3, 100); },
              ::testing::ThrowsMessage<Error>(HasSubstr("SetRowHeight: row -3")));
  EXPECT_THAT([&] { sheet_.AutoFitRowHeights(1, 1, 1, 20000, false); },
              ::testing::ThrowsMessage<Error>(HasSubstr("AutoFitRowHeights: column 20000")));
  EXPECT_THROW(sheet_.GetColWidth(0), Error);
  EXPECT_THROW(sheet_.SetRowPageBreak(0), Error);
}

TEST(MemorySheetModel, LoadedMergesAndBreaksAreSortedAndInsertsUseThem) {
  SheetModel model;
  // Out of order on purpose. The constructor sorts the merges by top row and drops the repeated
  // break, so later calls can count on both lists being ordered.
  model.merges = {{9, 1, 9, 2}, {2, 1, 4, 1}, {6, 1, 6, 3}};
  model.pageBreaks = {30, 10, 30};
  MemorySheet sheet(std::move(model), MakeFixedMeasurer(kCharWidth, kLineHeight));
  EXPECT_THAT(sheet.model().merges,
              ElementsAre(Merge{2, 1, 4, 1}, Merge{6, 1, 6, 3}, Merge{9, 1, 9, 2}));
  EXPECT_THAT(sheet.model().pageBreaks, ElementsAre(10, 30));
  // Row 4 is the last row of the merge (2, 1)-(4, 1), which grows to row 5, while the merges in
  // rows 6 and 9 move down by one.
  sheet.SetActiveCell(4, 1);
  sheet.InsertAtActiveCell(3);  // inside the tall merge loaded with the model
  EXPECT_THAT(sheet.model().merges,
              ElementsAre(Merge{2, 1, 5, 1}, Merge{7, 1, 7, 3}, Merge{10, 1, 10, 2}));
}

// The Pango measurer with the bundled CJK font.
TEST(PangoMeasurer, GivesPlausibleDeterministicHeights) {
  FontStyle font;  // 宋体, 10 points
  // Two separate measurers must agree, otherwise the same report would get other row heights on
  // the next run.
  auto a = MakePangoMeasurer();
  auto b = MakePangoMeasurer();
  const int line = a->LineHeightTwips(font);
  EXPECT_GT(line, 200);  // at least the font size
  EXPECT_LT(line, 400);
  EXPECT_EQ(b->LineHeightTwips(font), line);
  const int width = a->TextWidthTwips(font, "工程名称");
  EXPECT_NEAR(width, 4 * 200, 40);  // CJK characters are about one em wide
  EXPECT_EQ(b->TextWidthTwips(font, "工程名称"), width);
  EXPECT_LT(a->TextWidthTwips(font, "abc"), width);

  // Every family name measures as the one bundled font.
  FontStyle arial = font;
  arial.name = "Arial";
  FontStyle simsun = font;
  simsun.name = "SimSun";
  // The font name has no effect on the width, so a layout does not depend on the fonts installed
  // on a machine.
  EXPECT_EQ(a->TextWidthTwips(arial, "Total 合计"), a->TextWidthTwips(font, "Total 合计"));
  EXPECT_EQ(a->TextWidthTwips(simsun, "Total 合计"), a->TextWidthTwips(font, "Total 合计"));

  FontStyle big = font;
  // Twice the size must give clearly higher lines. The bound is one and a half times, which leaves
  // room for rounding.
  big.sizeTwentieths = 400;
  EXPECT_GT(a->LineHeightTwips(big), line * 3 / 2);
}

// A Linux spreadsheet program draws the Latin letters, digits and signs of a 宋体 cell with DejaVu
// Sans, whose advances and line height are larger than the CJK face's: the measurer never gives
// less. DejaVu Sans, in 2048ths of an em: digits 1303, "W" 2025, "C" 1430, "m" 1995, blank 651;
// ascent + descent 2384.
TEST(PangoMeasurer, MeasuresLatinTextNoNarrowerThanTheWesternFace) {
  auto m = MakePangoMeasurer();
  struct Case {
    const char* text;
    double ems;  // DejaVu Sans advance of the text
  };
  for (std::int16_t size : {180, 200, 240}) {
    FontStyle font;
    font.sizeTwentieths = size;
    SCOPED_TRACE(size);
    // "C30 1000m3" is one C, seven digits, a blank and an m: 1430 + 9121 + 651 + 1995 = 13197
    // units or 6.44 em. At 10 points, which is 200 twips, the measured width must be at least
    // 1288.
    for (const Case& c :
         std::vector<Case>{{"0123456789", 10 * 1303 / 2048.0},
                           {"WWWW", 4 * 2025 / 2048.0},
                           {"C30 1000m3", (1430 + 7 * 1303 + 651 + 1995) / 2048.0}}) {
      SCOPED_TRACE(c.text);
      EXPECT_GE(m->TextWidthTwips(font, c.text), static_cast<int>(c.ems * size));
    }
    // 2384 / 2048 is 1.164 em, so a 10-point line must be at least 232 twips high.
    EXPECT_GE(m->LineHeightTwips(font), static_cast<int>(2384 / 2048.0 * size));
    // CJK characters keep their own width, about one em.
    EXPECT_NEAR(m->TextWidthTwips(font, "工程名称"), 4 * size, size / 5);
  }
  FontStyle bold;
  bold.bold = true;
  // Bold digits are wider, 1391 units against 1303, so bold text needs a bound of its own.
  EXPECT_GE(m->TextWidthTwips(bold, "0123456789"), 10 * 1391 / 2048.0 * 200);  // DejaVu Sans Bold
}

TEST(PangoMeasurer, FitsTwoLinesTallerThanOne) {
  MemorySheet sheet;  // the default measurer
  sheet.SetColWidth(1, 2000);
  sheet.SetActiveCell(1, 1);
  sheet.SetText("现浇混凝土矩形柱");
  sheet.AutoFitRowHeights(1, 1, 1, 1, false);
  const int one = sheet.GetRowHeight(1);
  EXPECT_GT(one, 200);
  EXPECT_LT(one, 450);
  sheet.SetText("现浇混凝土矩形柱\r\nC30 商品混凝土");
  sheet.AutoFitRowHeights(1, 1, 1, 1, false);
  const int two = sheet.GetRowHeight(1);
  // The second line must add a real line height. 150 twips is below the 200 of the font size, so
  // the check does not depend on exact font metrics.
  EXPECT_GT(two, one + 150);
  // Wrapped at the column width: a long name in a narrow wrapped cell takes several lines.
  sheet.SetColWidth(1, 1000);
  // Sixteen characters of about 200 twips need some 3200, and the column is 1000 wide, so the text
  // takes at least four lines and must be higher than the two lines before.
  sheet.SetAlignment(1, true, 2, 0);
  sheet.SetText("现浇混凝土矩形柱现浇混凝土矩形柱");
  sheet.AutoFitRowHeights(1, 1, 1, 1, false);
  EXPECT_GT(sheet.GetRowHeight(1), two);
}

}  // namespace
}  // namespace qzv::sheet
