// The paginated layout scheme: the one record loop every report layout runs.
//
// The sheet arrives holding the report template: title rows 1 to 3 (row 3 holds the
// project-name cell (3, 1) and the page-number cells), column-heading rows 4 to H, the
// data-format row H + 1 and, by report, a page subtotal row and a total row (or a total row
// alone, or a footer row) below it. The scheme fills it with one sheet row per record, measures
// the rows against the printable height of the printer's page and paginates by hand: at every
// page break it closes the full page so that it reaches the page foot, sets a manual page break
// and repeats the heading rows above the first record of the new page; after the last record it
// pushes the closing rows to the foot of the last page, draws the strike lines and writes
// "第k页 共n页" into every page's page-number cells.
//
// A report states its layout as a ParameterSheet: eighteen items, in the order below, as data.
// What a report does beyond or instead of the scheme it adds through the hooks of LayoutHooks;
// a hook gets the running PagedLayout and may call its building blocks (the standard cell
// writer, the standard page ends, the heading repeat, the standard filler) so that it only
// writes what differs. The record loop itself is written once, here.
//
// A report fills its ParameterSheet item by item (p.filler.kind = ...; p.filler.reserve = 300;):
// the build warns about brace initialisers that leave members out. reports/budget/CTJJ_YSB1.cpp
// is the plainest example, a report without rules of its own.
//
// Units: twips (1440 to the inch). Page quantities are computed as int; row heights pass to the
// sheet as int and the sheet clamps them into 0..32767, so a filler height that comes out
// negative (a page fuller than its reserves allow) gives a row of height 0, and one beyond the
// 16-bit range gives 32767, never a wrapped-around value. Page ends never hide or squeeze a
// row: a page subtotal row gets at least kDataRowHeight, and a stretched last row is never
// made lower than it was.
//
// Nothing is caught: a failing sheet, printer or database call ends the layout with the sheet
// laid out up to that step, and the error reaches the caller.
#ifndef QZV_SHEET_LAYOUT_SCHEME_H_
#define QZV_SHEET_LAYOUT_SCHEME_H_

#include <qzv/qzv.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/report_services.h"
#include "platform/db/query.h"

namespace qzv::layout {

// The current record of the data source; fields are read through qzv::Variant.
using Record = db::RecordCursor;

inline constexpr int kDataRowHeight = 355;  // every inserted data row, subtotal and total row
inline constexpr int kPageReserve = 450;    // kept free at the foot of every page
inline constexpr int kFitAllowance = 200;   // added to a fitted row higher than kDataRowHeight

// ---------------------------------------------------------------------------------------------
// Building blocks of the parameter sheet
// ---------------------------------------------------------------------------------------------

// The arguments of SetBorder: outline, left, right, top, bottom, inside; -1 keep, 1 thin,
// 2 thick. The five colours are always 0.
struct BorderTuple {
  std::int16_t outline, left, right, top, bottom, inside;
  friend bool operator==(const BorderTuple&, const BorderTuple&) = default;
};
inline constexpr BorderTuple kFirstColumnBorder{-1, 2, 1, 1, 1, 0};  // thick outer left edge
inline constexpr BorderTuple kLastColumnBorder{-1, 1, 2, 1, 1, 0};   // thick outer right edge
inline constexpr BorderTuple kInnerBorder{-1, 1, 1, 1, 1, 0};
inline constexpr BorderTuple kInnerOutlineBorder{1, 1, 1, 1, 1, 0};
inline constexpr BorderTuple kThickBottomBorder{-1, -1, -1, -1, 2, 0};
inline constexpr BorderTuple kPageSubtotalBorder{-1, -1, -1, 1, 2, 0};  // thin top, thick bottom
// No SetBorder call at all for the cell.
inline constexpr BorderTuple kNoBorder{-1, -1, -1, -1, -1, -1};

// A range of cells. In HeadingRepeat::merges the rows count from the new page's first heading
// row r' (0 is r', 3 is r' + 3); everywhere else they are sheet rows.
struct CellRange {
  int row1, col1, row2, col2;
};

// Item 1: the records and their order.
struct DataSource {
  std::string workTable;  // a table object on it, IndexFieldNames "SortIndex"
  std::string sql;        // or a query, opened on a query object of the layout
  static DataSource WorkTable(std::string table) { return {std::move(table), {}}; }
  static DataSource Query(std::string sql) { return {{}, std::move(sql)}; }
};

// What a custom column writes: nothing, a Text or a Number.
using CellContent = std::variant<std::monostate, std::string, double>;

// Item 2: how one sheet column's cell of a record is written.
enum class ReadAs {
  kText,         // the field read as text (NULL gives ""), written as Text
  kVariantText,  // the field's variant turned into text (NULL fails), written as Text
  kFloat,        // the field read as a float (NULL gives 0), written as Number
  kCustom,       // `value` computes the content from the record
  kNothing,      // no value; the cell still gets its column format and border
};
enum class CellOrder { kValueThenFormat, kFormatThenValue };

struct ColumnSpec {
  std::string field;
  ReadAs read = ReadAs::kText;
  bool trim = false;  // Trim of common/delphi_text: every character <= ' ' off both ends
  CellOrder order = CellOrder::kValueThenFormat;
  std::function<CellContent(const Record&)> value;  // for kCustom

  static ColumnSpec Text(std::string field) { return Make(std::move(field), ReadAs::kText); }
  static ColumnSpec TrimmedText(std::string field) {
    return Make(std::move(field), ReadAs::kText).Trimmed();
  }
  static ColumnSpec Number(std::string field) { return Make(std::move(field), ReadAs::kFloat); }
  static ColumnSpec VariantText(std::string field) {
    return Make(std::move(field), ReadAs::kVariantText);
  }
  static ColumnSpec FormatOnly() { return Make({}, ReadAs::kNothing); }
  static ColumnSpec Custom(std::function<CellContent(const Record&)> value) {
    ColumnSpec columnSpec = Make({}, ReadAs::kCustom);
    columnSpec.value = std::move(value);
    return columnSpec;
  }
  // The same column with its format applied before its value.
  ColumnSpec FormatFirst() && {
    order = CellOrder::kFormatThenValue;
    return std::move(*this);
  }
  ColumnSpec Trimmed() && {
    trim = true;
    return std::move(*this);
  }

 private:
  static ColumnSpec Make(std::string field, ReadAs read) {
    ColumnSpec columnSpec;
    columnSpec.field = std::move(field);
    columnSpec.read = read;
    return columnSpec;
  }
};

// Item 4.
enum class Placement {
  kFormatRowFirst,  // record 1 into the data-format row, each later one into a row inserted
                    // below the previous record
  kInsertAll,       // every record into a row inserted above the data-format row
  kFormatRowLast,   // records 1 to n - 1 as kInsertAll, record n into the data-format row
};

// Item 5.
struct StretchColumn {
  int column = 3;
  int minimumTwips = 1000;
};

// Item 6.
enum class ProjectNameRule {
  kWhenNotEmpty,  // "工程名称：" + ProjectName only when the name is not empty
  kAlways,        // always; the label alone when the name is empty
};

// Item 9: AutoFitRowHeights(r, 1, r, lastColumn, false) right after each listed column's cell,
// then `allowance` more when the row is higher than kDataRowHeight. No columns: no fit.
struct RowFit {
  std::vector<int> afterColumns;
  int lastColumn = 0;
  int allowance = kFitAllowance;
};

// Item 12.
enum class PageEndKind {
  kSubtotal,  // a copy of the page subtotal row (right below the record) closes the full page
  kPlain,     // the page's last data row is stretched to the page foot
};
// A stretch only ever makes the last row taller, and never touches a heading row (when a
// page's first record moves, the page ends with its heading rows).
enum class PlainStretch {
  kToPageFoot,   // the last row gets U - (running height without it and the moving row)
                 // - 450 - closing reserve
  kToFreeSpace,  // the last row gets U - (running height without the moving row): the free
                 // space that was left below it
  kNone,         // the last row keeps its height
};
struct PageEnd {
  PageEndKind kind = PageEndKind::kSubtotal;
  // kSubtotal: SetBorder kPageSubtotalBorder over the inserted copy; kPlain: kThickBottomBorder
  // over the page's last row. False: no border is set.
  bool border = true;
  PlainStretch stretch = PlainStretch::kToPageFoot;  // kPlain only
};

// Item 13.
enum class HeadingRepeatKind {
  kTitleThenBlock,  // title rows 1 to 3 one by one, the merges, then rows 4 to H as one block
  kOneBlock,        // rows 1 to H as one block; no merges
  kRowByRow,        // rows 1 to H one by one; no merges
};
struct HeadingRepeat {
  HeadingRepeatKind kind = HeadingRepeatKind::kTitleThenBlock;
  std::vector<CellRange> merges;  // rows relative to r', made in this order
  int titleLastColumn = 0;        // the title rows are copied over 1..this; 0: N
};

// Item 14: the page-number cell, or the pair of cells, in row 3 of each page (first == last:
// one cell, made active; otherwise the pair, selected together).
struct PageNumberCells {
  int firstColumn = 0;
  int lastColumn = 0;
};

// Item 15: the field summed per page and the column Ct of the page subtotal and total cells.
struct PageSums {
  std::string field;
  int column = 0;
};

// Item 16.
enum class FillerKind {
  kNone,
  kInsertBelowLast,  // a row inserted right below the last record
  kFormatRowBelow,   // the row right below the last record (the pushed-down data-format row),
                     // without an insert
  kInsertAboveLast,  // a row inserted at the last record's row, which moves down one
};
struct LastPageFiller {
  FillerKind kind = FillerKind::kInsertBelowLast;
  int reserve = 0;                   // its height is U - running height - 450 - reserve
  std::vector<BorderTuple> borders;  // per column from 1, set cell by cell; empty: none
};

class PagedLayout;

// The extension points. Every hook is optional; an empty one leaves the scheme's own step.
// `row` is always the record's current row.
struct LayoutHooks {
  // Right after ApplyCellFormat of a cell of the standard writer, before its border and fit:
  // a font or alignment of the report's own (for example a bold name on a heading row).
  std::function<void(PagedLayout&, const Record&, int row, int column)> styleCell;
  // Writes the record's cells in place of the standard writer (every listed column with its
  // format, border and fit). It may call PagedLayout::WriteColumn for the plain columns.
  std::function<void(PagedLayout&, const Record&, int row)> writeRecord;
  // The record's part of the page sum; default: the page sum field read as a float. A row
  // kind that must not add to the page sums returns 0.
  std::function<double(PagedLayout&, const Record&)> pageAmount;
  // At the last record, after the standard closing rows and before its page test: the
  // report's own closing rows (a total row's label and total, a total in words).
  std::function<void(PagedLayout&, const Record&, int row)> atLastRecord;
  // What the record adds to the running height before its page test; default
  // GetRowHeight(row). nullopt: the record is tested with a later one (inside a block kept
  // together), no height is added and no page test is made after it.
  std::function<std::optional<int>(PagedLayout&, const Record&, int row)> measure;
  // After a page test that the record passed.
  std::function<void(PagedLayout&, const Record&, int row)> onFits;
  // Closes the full page in place of item 12 and returns r', the row where the new page's
  // heading rows go (the moving rows stand at r' then). The scheme then counts the page, adds
  // its page-number cells in row r' + 2, repeats the headings at r' and restarts the running
  // height. Page sums are kept around the hook as around the standard page ends: pageSum()
  // already lacks the moving record's amount. Rows a hook inserts go through
  // PagedLayout::InsertRow, so that recordRow() stays on the moving record.
  std::function<int(PagedLayout&, const Record&, int row)> pageEnd;
  // After the heading rows were repeated at r' and the running height restarted (heading
  // height + the heights of the moved rows); may change the running height.
  std::function<void(PagedLayout&, const Record&, int firstHeadingRow)> afterHeadingRepeat;
  // Lays the last-page filler in place of item 16.
  std::function<void(PagedLayout&, const Record&, int row)> lastPageFiller;
  // After the rows preset and before the empty-table test: the report's own cells written
  // before the data (also when there are no records).
  std::function<void(PagedLayout&)> beforeRecords;
  // Right after the project-name cell: true ends the call there (no record, no page-number
  // text).
  std::function<bool(PagedLayout&)> endsAfterProjectName;
};

// ---------------------------------------------------------------------------------------------
// The layout parameter sheet
// ---------------------------------------------------------------------------------------------

struct ParameterSheet {
  DataSource source;                // 1
  int columnCount = 0;              // 2: N, the width of selections, copies and stretch
  std::vector<ColumnSpec> columns;  // 2: the written columns 1, 2, ...; their formats
                                    //    are read from the data-format row
  int headingRows = 5;              // 3: H; the data-format row is H + 1
  int headingHeightRows = 0;        // 3: rows whose heights start every page; 0: H
  Placement placement = Placement::kFormatRowFirst;              // 4
  StretchColumn stretch;                                         // 5
  ProjectNameRule projectName = ProjectNameRule::kWhenNotEmpty;  // 6
  std::vector<int> presetRows;       // 7: set to kDataRowHeight before the record loop
  bool hideWhenEmpty = true;         // 8: Visible := false without records
  RowFit fit;                        // 9
  std::vector<BorderTuple> borders;  // 10: per written column
  int closingReserve = 0;            // 11: full when running > U - 450 - closingReserve;
                                     //     with page sums the last record's reserve is at
                                     //     least the filler's; a last record that moved and
                                     //     still leaves less than that free (yet no more
                                     //     than U - 450 with its headings) ends its page as
                                     //     a full page, and the filler and the closing rows
                                     //     make a page of their own
  PageEnd pageEnd;                   // 12
  HeadingRepeat headingRepeat;       // 13
  PageNumberCells pageNumbers;       // 14
  std::optional<PageSums> pageSums;  // 15
  LastPageFiller filler;             // 16
  bool strikeLines = false;          // 17: on the page subtotal rows of page breaks
  // 18, the result text, is the unit's (frame::UnitDef::result).
  LayoutHooks hooks;
};

// The template in the sheet lacks rows or columns that the parameter sheet relies on. Thrown by
// Run before anything is written into the sheet; detail() says what is needed and what the
// template has, so that the caller can name the report in front of it.
class TemplateError : public Error {
 public:
  explicit TemplateError(const std::string& detail);
  ~TemplateError() override;
  const std::string& detail() const { return detail_; }

 private:
  std::string detail_;
};

// Lays the data source out into the sheet by the parameter sheet (steps A to H). The template
// must hold the heading rows, the data-format row and the rows below it that the parameter
// sheet names (page subtotal and total rows, the pushed-down filler row, preset rows), and
// reach the page-number cells and the page sum column; else TemplateError.
void Run(Connection& connection, Sheet& sheet, Printer& printer, const ParameterSheet& params);

// ---------------------------------------------------------------------------------------------
// The running layout, as the hooks see it
// ---------------------------------------------------------------------------------------------

class PagedLayout {
 public:
  PagedLayout(Connection& connection, Sheet& sheet, Printer& printer, const ParameterSheet& params);
  ~PagedLayout();
  PagedLayout(const PagedLayout&) = delete;
  PagedLayout& operator=(const PagedLayout&) = delete;

  // Steps A to H. Call once.
  void Run();

  Connection& connection() { return connection_; }
  Sheet& sheet() { return sheet_; }
  const ParameterSheet& params() const { return params_; }

  // The record loop: i from 1, n taken once before the loop.
  int recordIndex() const { return index_; }
  int recordCount() const { return count_; }
  bool isLastRecord() const { return index_ == count_; }
  // The current record's row. Rows inserted through InsertRow at or above it move it down.
  int recordRow() const { return row_; }

  // The usable width and height U in twips, from the page geometry and the sheet's print
  // margins as they are now (each call reads the margins again).
  int UsableWidth();
  int UsableHeight();

  int headingHeight() const { return headingHeight_; }
  // The row below the current page's heading rows: where its first record went.
  int pageFirstRecordRow() const { return pageFirstRecordRow_; }
  int runningHeight() const { return running_; }
  void setRunningHeight(int twips) { running_ = twips; }
  int pageCount() const { return pageCount_; }

  double pageSum() const { return pageSum_; }
  void setPageSum(double sum) { pageSum_ = sum; }
  // The record's part of the page sum (the pageAmount hook or the page sum field).
  double RecordAmount(const Record& record);
  // The sum of the page sums kept so far, each as its FloatToStr text read back.
  double TotalOfPageSums() const;

  const TCellFormat& columnFormat(int column) const;

  // --- building blocks for hooks -------------------------------------------------------------

  // SetActiveCell(row, column) and InsertAtActiveCell(3); keeps recordRow() on its record.
  void InsertRow(int row, int column = 1);
  // SetSelection of the range, MergeCells true (false), ApplyFormatObject.
  void Merge(const CellRange& range);
  void Unmerge(const CellRange& range);
  // SetBorder with the tuple on the current selection (nothing for kNoBorder).
  void SetBorder(const BorderTuple& border);
  void BorderCell(int row, int column, const BorderTuple& border);
  void BorderRange(const CellRange& range, const BorderTuple& border);
  // ApplyCellFormat with the column's format on the current selection.
  void ApplyColumnFormat(int column);
  // AutoFitRowHeights(row, 1, row, lastColumn, false); then, when the row is higher than
  // kDataRowHeight, `allowance` more.
  void FitRow(int row, int lastColumn, int allowance = kFitAllowance);

  // One cell of the column list (value and format in its order, styleCell, border, and the row
  // fit when the column is one the fit follows).
  void WriteColumn(const Record& record, int row, int column);
  // Every listed column in order: the standard writer.
  void WriteRecordCells(const Record& record, int row);

  // The page ends of item 12, for a page that the record at `row` does not fit; they return r'.
  // SubtotalPageEnd writes pageSum() into the inserted copy's page-sum cell.
  int SubtotalPageEnd(const Record& record, int row);
  int PlainPageEnd(const Record& record, int row);
  // Brings the page's last row at `row` to `height` when that makes it taller; a row of the
  // page's heading rows is left as it is.
  void StretchPageEndRow(int row, int height);
  // Inserts the heading rows at firstRow and copies the template's heading rows into them
  // (item 13, with its merges).
  void RepeatHeadings(int firstRow);
  // Item 16 for the last record at `row`; returns the filler row (0 for kNone).
  int StandardLastPageFiller(int row);

  // A row to get strike lines after the loop.
  void AddStrikeRow(int row);

 private:
  struct PageNumberCell {
    int row, firstColumn, lastColumn;
  };

  void Validate() const;
  void CheckTemplate();
  bool Prepare();
  void PlaceRecord();
  void CloseAtLastRecord(const Record& record);
  void BreakPage(const Record& record);
  int ClosePage(const Record& record, int row, double carried);
  void MoveClosingRows(const Record& record, int fillerRow);
  int FillerHeight();
  void DrawStrikeLines();
  void WritePageNumbers();
  void AddPageNumberCell(int row);

  Connection& connection_;
  Sheet& sheet_;
  Printer& printer_;
  const ParameterSheet& params_;

  std::unique_ptr<db::Query> query_;      // ReadProjectInfo's
  std::unique_ptr<db::Table> table_;      // the data source: a work table
  std::unique_ptr<db::Query> dataQuery_;  // or a query
  Record* records_ = nullptr;
  std::unique_ptr<FormatObject> formatObject_;
  std::vector<TCellFormat> columnFormats_;
  TPageGeometry geometry_;

  int index_ = 0;
  int count_ = 0;
  int row_ = 0;
  int headingHeight_ = 0;
  int running_ = 0;
  int pageFirstRecordRow_ = 0;  // the row below the current page's heading rows
  int pageCount_ = 1;
  double pageSum_ = 0;
  std::vector<PageNumberCell> pageNumberCells_;
  std::vector<std::string> pageSumTexts_;
  std::vector<int> strikeRows_;
};

}  // namespace qzv::layout

#endif  // QZV_SHEET_LAYOUT_SCHEME_H_
