// The in-memory sheet: the library's default Sheet, over a SheetModel.
//
// What the operations promise (beyond the comments of qzv::Sheet):
//
// Addressing. Rows 1..1048576 and columns 1..16384; any other row or column fails with an Error
// naming the operation and the value. A selection given bottom-right first is normalised. Reading
// a cell that was never written gives an empty cell with the default style; writing one creates
// it. Row heights and column widths set outside 0..32767 are clamped into it, never wrapped. A
// row or column never set reads as the model's default height or width.
//
// Values. SetText stores the text as a text (also "12"); an empty text empties the cell.
// SetNumber stores a number (not a finite number: Error). Text reads the active cell: a number as
// its FloatToStr text, an empty cell as "". Number reads the active cell: an empty cell or a text
// of blanks gives 0, a text that reads as a number (StrToFloat) gives that number, any other text
// fails with an Error naming the cell. Text and Number written with a selection of several cells
// go into its top-left cell only. A cell covered by a merge keeps its own value (hidden, as in a
// spreadsheet program); Text and Number address the cell itself, not the merge's top-left cell.
//
// Formats. SetFont (whole points, stored as twentieths), SetAlignment, SetNumberFormat,
// SetMultiLineFlag and SetPageLabelFlag change every cell of the selection; GetFont, GetAlignment
// and NumberFormat read the active cell; an empty number format is stored as "General". Formats
// are interned in the model's StylePool.
//
// Borders. SetBorder(outline, left, right, top, bottom, inside, colours...), each edge code -1
// keep, 0 none, 1 thin, 2 thick (anything else: Error), applied in this order:
//   1. left, right, top, bottom: that edge of every cell of the selection (so on a one-cell
//      selection the cell's own four edges, on a one-row selection the top and bottom of the whole
//      row and the left and right edges of every cell in it);
//   2. outline, unless -1: the outer edges of the selection only;
//   3. inside, when 1 or 2: the edges between two cells of the selection. 0 and -1 leave the
//      inside edges as steps 1 and 2 made them (callers pass 0 for "no inside lines of their
//      own").
// Edges are stored per cell, so the edge two neighbouring cells share is two values; a writer
// uses each cell's own edges. Colours are not kept (every edge is black).
//
// Insert. InsertAtActiveCell(3) inserts an empty row (default height, default style) at the
// active row. Every row at or below it moves down one; a merge whose first row is at or below it
// moves down one, a merge that spans it (first row above, last row at or below) grows by one row;
// a page break below the inserted row moves down one, while a break on the inserted row itself
// stays there, so that the new row starts the page (rows inserted at a break row later stay below
// the break); a line point at or below the inserted row's top edge moves down one, except that a
// line reaching from above that edge into it keeps its upper point (it stretches). The cost is
// proportional to the rows, merges and breaks below the inserted row (plus the merges of at most
// the tallest merge's height above it), not to the size of the sheet. Other kinds, and an insert
// that would push anything beyond the last row: Error.
//
// Copy and paste. CopySelection takes a snapshot of the selection's values, styles (fonts,
// alignment, number formats, borders, flags) and the merges lying wholly inside it; not row
// heights, column widths, page breaks or lines. PasteToSelection writes the snapshot over a
// selection of the same number of rows and columns (else Error; also without a snapshot): every
// merge overlapping the target is split, then the snapshot's merges are made in the target. The
// snapshot stays and may be pasted again.
//
// Merges. ApplyFormatObject with MergeCells true splits every merge the selection overlaps and
// merges the selection (a one-cell selection is no merge and makes none); false splits every merge
// the selection touches. Values stay where they are (the top-left cell's text is the merge's).
// GetFormatObject gives an object whose MergeCells tells whether the active cell lies in a merge.
// model().merges stays sorted by first row, then first column.
//
// Fit. AutoFitRowHeights(r1, c1, r2, c2, keepLarger) sets each row of r1..r2 to the height the
// non-empty cells of columns c1..c2 in it need, smaller as well as larger:
//   height = max over those cells of (lines x line height of the cell's font + kFitPaddingTwips)
// A text is broken into lines at CR LF, LF and CR (a break at the very end opens an empty last
// line, as a spreadsheet program draws one);
// when the cell's word-wrap or multi-line flag is set, each line is also wrapped at the width of
// its column (of its merged columns, for a merge within one row) less 2 x kCellMarginTwips: a
// word of Latin letters and digits wraps whole at a blank (and is broken by characters only when
// it is wider than the cell), a CJK character may wrap before or after itself, and blanks at a
// wrap take no room. A number is one line. Cells covered by a merge other than its top-left cell,
// and every cell of a merge spanning several rows, do not count. A row with no counting cell gets
// the model's default height. With keepLarger a row higher than its need keeps its height.
// Heights are clamped to 32767.
//
// Lines. AddDrawingObject(1, x1, y1, x2, y2) keeps a line with the sheet (ids from 1, after any
// already in the model); other kinds or negative or not finite coordinates: Error.
// SelectDrawingObject selects a line by id (unknown id: Error); SetDrawingObjectOption sets the
// selected line's option (none selected: Error).
//
// Margins are the model's page setup, in inches; Visible is model().visible.
//
// Extent. LastRow and LastCol look at the model as it is: a cell counts when it holds a value or
// a style other than index 0 of the pool (the default style), a row also when its height is set
// (not -1), and every merge counts over its whole range. Rows and cells that were only created
// (a cell emptied again, a row vector grown by a read) do not count. The cost is proportional to
// the rows and merges (LastRow scans from the last row up and stops at the first used one; LastCol
// scans each row from its last cell down to its last used one).
#ifndef QZV_PLATFORM_SHEET_MEMORY_SHEET_H_
#define QZV_PLATFORM_SHEET_MEMORY_SHEET_H_

#include <qzv/qzv.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/sheet/sheet_model.h"
#include "platform/sheet/text_measure.h"

namespace qzv::sheet {

class MemorySheet : public Sheet {
 public:
  static constexpr int kMaxRows = 1048576;
  static constexpr int kMaxCols = 16384;
  // Space above and below the lines of a fitted cell, in all.
  static constexpr int kFitPaddingTwips = 60;
  // Space between a cell's text and its left and right edges, each.
  static constexpr int kCellMarginTwips = 30;

  // measurer null: the Pango measurer with the bundled CJK font, made at the first fit.
  explicit MemorySheet(SheetModel model = {}, std::shared_ptr<TextMeasurer> measurer = nullptr);
  ~MemorySheet() override;
  // Not copied: the sheet keeps pointers into its own memos.
  MemorySheet(const MemorySheet&) = delete;
  MemorySheet& operator=(const MemorySheet&) = delete;
  SheetModel& model();
  const SheetModel& model() const;

  void SetActiveCell(int row, int col) override;
  void SetSelection(int row1, int col1, int row2, int col2) override;

  std::int16_t GetColWidth(int col) override;
  void SetColWidth(int col, int widthTwips) override;
  std::int16_t GetRowHeight(int row) override;
  void SetRowHeight(int row, int heightTwips) override;

  void InsertAtActiveCell(int kind) override;
  void CopySelection() override;
  void PasteToSelection() override;
  void SetRowPageBreak(int row) override;
  void AutoFitRowHeights(int row1, int col1, int row2, int col2, bool keepLarger) override;

  void SetBorder(std::int16_t outline, std::int16_t left, std::int16_t right, std::int16_t top,
                 std::int16_t bottom, std::int16_t inside, std::int32_t outlineColor,
                 std::int32_t leftColor, std::int32_t rightColor, std::int32_t topColor,
                 std::int32_t bottomColor) override;

  void SetFont(const std::string& name, std::int32_t charSet, std::int16_t sizePoints, bool bold,
               bool italic, bool underline, bool strikeout, std::int32_t color, bool outline,
               bool shadow) override;
  void GetFont(std::string& name, std::int32_t& charSet, std::int16_t& sizeTwentieths, bool& bold,
               bool& italic, bool& underline, bool& strikeout, std::int32_t& color, bool& outline,
               bool& shadow) override;
  void SetAlignment(std::int16_t hAlign, bool wordWrap, std::int16_t vAlign,
                    std::int16_t orientation) override;
  void GetAlignment(std::int16_t& hAlign, bool& wordWrap, std::int16_t& vAlign,
                    std::int16_t& orientation) override;

  std::unique_ptr<FormatObject> GetFormatObject() override;
  void ApplyFormatObject(const FormatObject& format) override;

  int AddDrawingObject(int kind, float x1, float y1, float x2, float y2) override;
  void SelectDrawingObject(int id) override;
  void SetDrawingObjectOption(std::int16_t option) override;

  std::string Text() override;
  void SetText(std::string_view text) override;
  double Number() override;
  void SetNumber(double value) override;

  std::string NumberFormat() override;
  void SetNumberFormat(std::string_view format) override;
  void SetMultiLineFlag(bool multiLine) override;
  void SetPageLabelFlag(bool pageLabel) override;

  double PrintLeftMargin() override;
  double PrintTopMargin() override;
  double PrintRightMargin() override;
  double PrintBottomMargin() override;

  bool Visible() override;
  void SetVisible(bool visible) override;

  int LastRow() override;
  int LastCol() override;

 private:
  struct Range {
    int row1, col1, row2, col2;
  };
  struct Snapshot {
    int rows = 0, cols = 0;
    std::vector<Cell> cells;    // row by row
    std::vector<Merge> merges;  // relative: row and column offsets from the top-left
  };
  const Cell* FindCell(int row, int col) const;
  Cell& CellAt(int row, int col);
  const CellStyle& ActiveStyle() const;
  enum class StyleChange { kBorder, kFont, kAlignment, kNumberFormat, kMultiLine, kPageLabel };
  // What a style change with given arguments did: the style a cell had, with its place in the
  // selection when that matters (<< 4 | place), to the new style.
  using StyleMemo = std::unordered_map<std::uint64_t, std::uint32_t>;
  struct ArgsHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view args) const {
      return std::hash<std::string_view>{}(args);
    }
  };
  using StyleMemos = std::unordered_map<std::string, StyleMemo, ArgsHash, std::equal_to<>>;
  template <typename Change>
  void ChangeSelectionStyle(StyleChange kind, std::string_view args, bool byPlace, Change change);
  // Indices into model_.merges of the merges overlapping the range.
  std::vector<std::size_t> MergesOverlapping(const Range& range) const;
  void EraseMerges(const std::vector<std::size_t>& indices);
  void AddMerge(const Merge& merge);
  int CellNeedTwips(const Cell& cell, int widthTwips);
  int LineCount(const FontStyle& font, std::string_view text, bool wrap, int widthTwips);
  int WrappedLineCount(const FontStyle& font, std::string_view line, int widthTwips);
  TextMeasurer& Measurer();

  SheetModel model_;
  std::shared_ptr<TextMeasurer> measurer_;
  int activeRow_ = 1, activeCol_ = 1;
  Range selection_{1, 1, 1, 1};
  std::optional<Snapshot> snapshot_;
  int selectedLine_ = 0;  // id; 0 none
  int nextLineId_ = 1;
  int maxMergeSpan_ = 0;                  // the most rows below its first that any merge has had
  float maxLineY_ = -1;                   // no line point lies lower
  std::array<StyleMemos, 6> styleMemos_;  // by kind of change, then by its arguments
  std::size_t memoPoolSize_ = 0;          // the style pool's size when they were last used
  struct RecentMemo {
    std::string args;
    StyleMemo* memo = nullptr;  // into styleMemos_; null for none
  };
  struct RecentMemos {
    std::array<RecentMemo, 8> entries;
    std::size_t next = 0;  // the entry the next new arguments take
  };
  std::array<RecentMemos, 6> recentMemos_;  // by kind: the memos of the latest arguments
  static void ForgetRecent(RecentMemos& recent);
  std::string fontArgs_;       // SetFont's arguments as bytes, kept for its capacity
  std::size_t widestRow_ = 0;  // the most cells any row has been given
  // Fitted needs of texts, by style, width and text: a report fits the same texts in the same
  // cells again and again. Emptied when it grows large.
  std::unordered_map<std::string, int> fitNeeds_;
  std::string fitKey_;
};

}  // namespace qzv::sheet

#endif  // QZV_PLATFORM_SHEET_MEMORY_SHEET_H_
