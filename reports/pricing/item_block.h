// Item blocks: the rows of one bill item in the composite unit-price analysis tables
// (FBFXGCLQDZHDJFXB, FBFXGCLQDZHDJFXB5, FBFXGCLQDZHDJFXB6). A block is a run of detail lines
// closed by its item subtotal row (BZ "0", GCNR or DEZM "小  计"); in the laid-out sheet the
// block's number, code, composed item name and price text stand in cells merged over its rows.
//
// What lives here is what the three tables share. Their refreshes build the blocks by one rule
// (ItemBlockRefresh): only the kind of QD row that makes the detail lines differs. Their
// layouts share the name text and the price text as the block holds them, the measuring of the
// height a text gives a row, and the steps of closing a block part (the merges of the number,
// code, name and price columns) and of its filler rows; each layout keeps its own order of
// these steps and its own page rules.
#ifndef QZV_REPORTS_PRICING_ITEM_BLOCK_H_
#define QZV_REPORTS_PRICING_ITEM_BLOCK_H_

#include <qzv/qzv.h>

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/item_names.h"
#include "platform/db/query.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {

// Row kind of an analysis work table: the item subtotal row that closes a block.
inline constexpr std::string_view kItemSubtotalKind = "0";
// GCNR (DEZM) of the item subtotal row, with two blanks.
inline constexpr std::string_view kItemSubtotalCaption = "小  计";

// The QD row kind `lbbz` of the analysis tables' bill query, compared as the host compares a
// field value with a one-character text: a text by its characters, a number by its value; NULL
// matches no kind. IsQdRowKind(lbbz, '2') is a bill item.
bool IsQdRowKind(const Variant& lbbz, char kind);

// ---- refresh ---------------------------------------------------------------------------------

// The bill item whose lines are being read, as its QD row holds it: numbers read as floats, so a
// NULL is 0. Empty at the start, so that lines ahead of the first bill item gather under an
// item without code, name or quantity.
struct HeldBillItem {
  std::string id;  // "QD ID 57", for messages; empty for the item of the start
  std::string code;
  std::string plainName;  // XMMC as read: the closing test uses it
  std::string name;       // composed by the item-name mode: the block prints it
  std::string unit;
  double gcl = 0, rgf = 0, clf = 0, zcf = 0, jxf = 0, glf = 0, lrf = 0, zhdj = 0;
  int detailLines = 0;  // detail lines written for it
  int otherLines = 0;   // its named lines of the kind that writes no row

  // The closing test: an item that has none of these gets no block and uses no item number.
  bool HasBlock() const {
    return detailLines > 0 || otherLines != 0 || !code.empty() || !plainName.empty();
  }
};

// Fills an analysis work table with the item blocks of the bill. The bill query's rows (bill
// items, content lines and norm lines of key0 1 in key order) are read once, as many as its
// record count gave: a bill item is held until the next bill item or the end of the bill closes
// it by appending its item subtotal row; the lines of the detail kind in between become its
// detail lines as they come, and the named lines of the other kind only count for the closing
// test. The item number grows with every closed block, so the blocks are numbered 1, 2, 3
// without gaps. A failure names the QD row it happened at (or, for an item subtotal row, the
// bill item it closes).
class ItemBlockRefresh {
 public:
  struct Rules {
    char detailKind;                // the QD row kind whose lines are detail lines: '3' or '4'
    std::string_view captionField;  // GCNR or DEZM: "小  计" on the item subtotal row
    // Appends the detail line of a line of the detail kind (StartRow, its own fields, Post) and
    // returns true, or returns false for a line that makes no detail line.
    std::function<bool(ItemBlockRefresh&, const db::RecordCursor& line)> detailLine;
    // The item subtotal row's fields beyond the item's costs, its caption and its row kind.
    std::function<void(db::Table&, const HeldBillItem&)> subtotalFields;
  };

  ItemBlockRefresh(db::Table& table, ItemNamer& namer, Rules rules);

  // Opens `billQuery` on `query` and appends the blocks of its rows.
  void Run(db::Query& query, std::string_view billQuery);

  db::Table& table() { return table_; }
  const HeldBillItem& held() const { return held_; }
  // Appends a row with the fields every row of the held item's block shares: SortIndex, XH,
  // XMBM, XMMC and DW.
  void StartRow();

 private:
  void Row(const db::RecordCursor& row);
  void HoldBillItem(const db::RecordCursor& row);
  void CloseHeldItem();

  db::Table& table_;
  ItemNamer& namer_;
  Rules rules_;
  HeldBillItem held_;
  int itemNumber_ = 1;
  int sortIndex_ = 1;
};

// ---- layout ----------------------------------------------------------------------------------

// A text split into lines the way a string list takes a text: a line ends at CR LF, at CR or at
// LF; a line break at the very end opens no further line, so "" gives no line and "a\r\n" one.
std::vector<std::string> SplitLines(std::string_view text);

// The lines read back as one text, every line followed by CR LF, the last one included (the
// empty text for no lines). "a\nb" gives "a\r\nb\r\n".
std::string JoinLines(const std::vector<std::string>& lines);

// The name text of a block from its record's XMMC: SplitLines, then JoinLines.
std::string ItemNameText(std::string_view xmmc);

// FloatToStr(RoundTo(x, -2)): 1234.5678 gives "1234.57".
std::string PriceNumber(double price);
// The price text: the price number, " 元/" and the unit, for example "12.3 元/m3".
std::string PriceText(std::string_view priceNumber, std::string_view unit);

// The height `text` gives row `row` when written into (row, column): the row's height is kept,
// `prepareCell` runs on the active cell (row, column) (a format, flags), the text is written,
// AutoFitRowHeights(row, 1, row, fitLastColumn, false) measures the row, then the cell is
// emptied and the row set back to its former height. Every other cell of the row counts in the
// fit, as it does in any fit of that row.
int MeasureTextHeight(Sheet& sheet, int row, int column, std::string_view text, int fitLastColumn,
                      const std::function<void()>& prepareCell = {});

// Merges (first, column)-(last, column), applies the column's format to the merge and sets
// `border` on it. The selection stays on the merge, so a Text written next goes into its
// top-left cell.
void MergeBlockColumn(layout::PagedLayout& layout, int first, int last, int column,
                      const layout::BorderTuple& border);

// Makes the rows first to last of a block part give its merged name cell the height the name
// needs (nameHeight, as MeasureTextHeight gave it on one row; share is its part of one row).
// When the share is above the data row height, or the rows together give less than the name
// needs, every row lower than `raiseBelow` is raised to `raiseTo`; a row is never lowered, and
// rows that still fall short (by less than a twip a row) are topped up on the last row.
// Beyond what the name needs, the rows grow by at most `maxGrowth` in all (the room a page has
// left): the raised rows nearest the end go back towards their former heights first.
// Returns what the rows grew by in all.
int RaiseRowsForName(Sheet& sheet, int first, int last, int nameHeight, int share, int raiseBelow,
                     int raiseTo, int maxGrowth = std::numeric_limits<int>::max());

// A block part whose code cell (first, column) is empty takes the text of the cell right below
// it (the next row of the part, or for a one-row part the row under it).
void TakeCodeFromBelow(Sheet& sheet, int first, int column);

// The cells of a filler row over columns 1 to `columns`, one by one: thick outer left and
// right edges, thin lines inside and a thick bottom edge.
void BorderFillerRow(layout::PagedLayout& layout, int row, int columns);

}  // namespace qzv::reports

#endif  // QZV_REPORTS_PRICING_ITEM_BLOCK_H_
