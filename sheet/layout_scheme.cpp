#include "sheet/layout_scheme.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/delphi_text.h"

namespace qzv::layout {
namespace {

constexpr int kTitleRows = 3;
constexpr int kProjectNameRow = 3;
constexpr int kPageNumberRowOffset = 2;  // row 3 of a page that starts at r' is r' + 2

// The x pairs of the five strike lines of a page subtotal row: the cells of columns 1, 2, 4, 5
// and 6 (x counts column edges from 0; the first line starts just inside the outer edge).
constexpr float kStrikeColumns[][2] = {{0.01f, 1}, {1, 2}, {3, 4}, {4, 5}, {5, 6}};

int Floor(double value) { return static_cast<int>(std::floor(value)); }

std::string PageNumberText(int page, int pages) {
  return "第" + std::to_string(page) + "页 共" + std::to_string(pages) + "页";
}

void WriteContent(Sheet& sheet, const CellContent& content) {
  if (const auto* text = std::get_if<std::string>(&content)) {
    sheet.SetText(*text);
  } else if (const auto* number = std::get_if<double>(&content)) {
    sheet.SetNumber(*number);
  }
}

}  // namespace

TemplateError::TemplateError(const std::string& detail)
    : Error("report template: " + detail), detail_(detail) {}
TemplateError::~TemplateError() = default;

void Run(Connection& connection, Sheet& sheet, Printer& printer, const ParameterSheet& params) {
  PagedLayout layout(connection, sheet, printer, params);
  layout.Run();
}

PagedLayout::PagedLayout(Connection& connection, Sheet& sheet, Printer& printer,
                         const ParameterSheet& params)
    : connection_(connection), sheet_(sheet), printer_(printer), params_(params) {}

PagedLayout::~PagedLayout() = default;

// A parameter sheet that contradicts itself is a fault of the report's definition; it is
// refused before the sheet is touched.
void PagedLayout::Validate() const {
  const ParameterSheet& p = params_;
  auto fail = [](const std::string& what) { throw Error("layout parameter sheet: " + what); };
  if (p.source.workTable.empty() == p.source.sql.empty()) {
    fail("the data source needs either a work table or a query");
  }
  const int n = p.columnCount;
  if (n < 1) fail("no sheet columns");
  if (static_cast<int>(p.columns.size()) > n) fail("more written columns than sheet columns");
  if (!p.borders.empty() && p.borders.size() != p.columns.size()) {
    fail("one border tuple per written column is needed");
  }
  if (p.headingRows < kTitleRows) fail("fewer heading rows than the three title rows");
  auto inColumns = [n](int c) { return c >= 1 && c <= n; };
  if (!inColumns(p.stretch.column)) fail("stretch column outside the sheet columns");
  if (!inColumns(p.pageNumbers.firstColumn) || !inColumns(p.pageNumbers.lastColumn) ||
      p.pageNumbers.lastColumn < p.pageNumbers.firstColumn) {
    fail("page-number cells outside the sheet columns");
  }
  if (p.pageSums && !inColumns(p.pageSums->column)) fail("page sum column outside the sheet");
  for (int c : p.fit.afterColumns) {
    if (c < 1 || c > static_cast<int>(p.columns.size())) fail("row fit after an unwritten column");
  }
  if (!p.fit.afterColumns.empty() && !inColumns(p.fit.lastColumn)) {
    fail("row fit range outside the sheet columns");
  }
  for (const ColumnSpec& columnSpec : p.columns) {
    if (columnSpec.read == ReadAs::kCustom && !columnSpec.value)
      fail("a custom column without a value");
  }
}

namespace {

// The template rows the layout relies on, beyond the heading rows and the data-format row, each
// with what it is for. The row that follows the last record is the template row right below the
// data-format row, or the data-format row itself where every record is inserted above it.
std::vector<std::pair<int, std::string>> TemplateRowsNeeded(const ParameterSheet& p) {
  const int h = p.headingRows;
  const int belowLast = p.placement == Placement::kInsertAll ? h + 1 : h + 2;
  std::vector<std::pair<int, std::string>> rows;
  // Rows up to the data-format row are needed anyway; a row is named once, by its first use.
  auto need = [&rows, h](int row, std::string what) {
    if (row <= h + 1) return;
    for (const auto& named : rows) {
      if (named.first == row) return;
    }
    rows.emplace_back(row, std::move(what));
  };
  if (p.pageSums) {
    need(belowLast, "page subtotal row");
    need(belowLast + 1, "total row");
  }
  if (!p.hooks.pageEnd && p.pageEnd.kind == PageEndKind::kSubtotal) {
    need(belowLast, "page subtotal row");
  }
  if (!p.hooks.lastPageFiller && p.filler.kind == FillerKind::kFormatRowBelow) {
    need(belowLast, "last-page filler row");
  }
  for (int row : p.presetRows) need(row, "preset row");
  if (p.headingHeightRows > h) need(p.headingHeightRows, "last row of the heading height");
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace

// A template shorter or narrower than the parameter sheet relies on would be laid out without
// complaint and give a wrong report (no page subtotal row to copy, formats read from empty rows),
// so it is refused before the sheet is touched. Columns are checked only as far as the template
// itself must hold them: its rightmost sheet columns may be empty and unformatted, but the
// page-number cells of row 3 and the page sum column of the closing rows are the template's.
void PagedLayout::CheckTemplate() {
  const ParameterSheet& p = params_;
  const int h = p.headingRows;
  const auto named = TemplateRowsNeeded(p);
  int neededRows = h + 1;
  for (const auto& entry : named) neededRows = std::max(neededRows, entry.first);
  const int lastRow = sheet_.LastRow();
  if (lastRow < neededRows) {
    std::string why =
        "heading rows 1-" + std::to_string(h) + ", data-format row " + std::to_string(h + 1);
    for (const auto& [row, what] : named) why += ", " + what + " " + std::to_string(row);
    throw TemplateError(
        "the layout needs rows 1 to " + std::to_string(neededRows) + " (" + why + "); " +
        (lastRow == 0
             ? std::string("the template is empty")
             : "the template has " + std::to_string(lastRow) + (lastRow == 1 ? " row" : " rows")));
  }

  const PageNumberCells& pn = p.pageNumbers;
  int neededCols = pn.lastColumn;
  std::string why = pn.firstColumn == pn.lastColumn
                        ? "page-number cell in column " + std::to_string(pn.lastColumn)
                        : "page-number cells in columns " + std::to_string(pn.firstColumn) + "-" +
                              std::to_string(pn.lastColumn);
  if (p.pageSums) {
    neededCols = std::max(neededCols, p.pageSums->column);
    why += ", page sums in column " + std::to_string(p.pageSums->column);
  }
  const int lastCol = sheet_.LastCol();
  if (lastCol < neededCols) {
    throw TemplateError("the layout needs columns 1 to " + std::to_string(neededCols) + " (" + why +
                        "); the template has " + std::to_string(lastCol) +
                        (lastCol == 1 ? " column" : " columns"));
  }
}

void PagedLayout::Run() {
  Validate();
  CheckTemplate();
  if (!Prepare()) return;

  // B. The record count is taken once; the loop visits that many records.
  count_ = records_->RecordCount();
  if (count_ < 1 && params_.hideWhenEmpty) sheet_.SetVisible(false);
  const LayoutHooks& hooks = params_.hooks;
  bool closingRowsMove = false;
  for (index_ = 1; index_ <= count_; ++index_) {
    const Record& record = *records_;
    PlaceRecord();
    if (hooks.writeRecord) {
      hooks.writeRecord(*this, record, row_);
    } else {
      WriteRecordCells(record, row_);
    }
    if (params_.pageSums) pageSum_ += RecordAmount(record);
    if (isLastRecord()) CloseAtLastRecord(record);

    std::optional<int> height =
        hooks.measure ? hooks.measure(*this, record, row_) : sheet_.GetRowHeight(row_);
    if (height) {
      running_ += *height;
      // The page subtotal and total rows follow the last record of a report with page sums,
      // below the last-page filler: that record's page keeps at least the filler's reserve
      // free, so that the filler never comes out below zero and the two rows stay on the page.
      int reserve = params_.closingReserve;
      if (isLastRecord() && params_.pageSums) reserve = std::max(reserve, params_.filler.reserve);
      // An equal value still fits.
      if (running_ > UsableHeight() - kPageReserve - reserve) {
        BreakPage(record);
        // A last record that opened a page of its own and fits it, yet not with that reserve,
        // leaves the closing rows no room below it: they follow on a page of their own. A
        // record taller than a page keeps them on its page.
        closingRowsMove = isLastRecord() && params_.pageSums && !hooks.pageEnd &&
                          !hooks.lastPageFiller &&
                          params_.filler.kind == FillerKind::kInsertBelowLast &&
                          running_ > UsableHeight() - kPageReserve - reserve &&
                          running_ <= UsableHeight() - kPageReserve;
      } else if (hooks.onFits) {
        hooks.onFits(*this, record, row_);
      }
    }
    if (isLastRecord()) {
      if (hooks.lastPageFiller) {
        hooks.lastPageFiller(*this, record, row_);
      } else {
        const int fillerRow = StandardLastPageFiller(row_);
        if (closingRowsMove) MoveClosingRows(record, fillerRow);
      }
    }
    records_->Next();
  }

  DrawStrikeLines();
  WritePageNumbers();
}

// A. Preparation. Returns false when a hook ends the call after the project-name cell.
bool PagedLayout::Prepare() {
  const ParameterSheet& p = params_;
  const int h = p.headingRows;

  // 1. The data source and the project name.
  if (!p.source.workTable.empty()) {
    table_ = std::make_unique<db::Table>(connection_);
    table_->SetTableName(p.source.workTable);
    table_->SetIndexFieldNames("SortIndex");
    table_->Open();
    records_ = table_.get();
  } else {
    dataQuery_ = std::make_unique<db::Query>(connection_);
    dataQuery_->SetSQL(p.source.sql);
    dataQuery_->Open();
    records_ = dataQuery_.get();
  }
  query_ = std::make_unique<db::Query>(connection_);
  ReadProjectInfo(*query_);

  // 2. Column formats from the data-format row.
  columnFormats_.resize(p.columns.size());
  for (std::size_t c = 1; c <= p.columns.size(); ++c) {
    sheet_.SetActiveCell(h + 1, static_cast<int>(c));
    ReadCellFormat(sheet_, columnFormats_[c - 1]);
  }

  // 3. Page 1, the format object and the page geometry.
  pageCount_ = 1;
  pageSum_ = 0;
  AddPageNumberCell(kProjectNameRow);
  formatObject_ = sheet_.GetFormatObject();
  ReadPageGeometry(geometry_, printer_);

  // 4. The stretch column takes what the other columns leave of the usable width.
  int width = UsableWidth();
  for (int c = 1; c <= p.columnCount; ++c) {
    if (c != p.stretch.column) width -= sheet_.GetColWidth(c) + 25;
  }
  sheet_.SetColWidth(p.stretch.column, std::max(width, p.stretch.minimumTwips));

  // 5. The project-name cell.
  if (p.projectName == ProjectNameRule::kAlways || !ProjectName().empty()) {
    sheet_.SetActiveCell(kProjectNameRow, 1);
    sheet_.SetText("工程名称：" + ProjectName());
  }
  if (p.hooks.endsAfterProjectName && p.hooks.endsAfterProjectName(*this)) return false;

  // 6.-8. First record, heading height, rows preset.
  records_->First();
  const int heightRows = p.headingHeightRows > 0 ? p.headingHeightRows : h;
  headingHeight_ = 0;
  for (int k = 1; k <= heightRows; ++k) headingHeight_ += sheet_.GetRowHeight(k);
  running_ = headingHeight_;
  pageFirstRecordRow_ = h + 1;
  for (int row : p.presetRows) sheet_.SetRowHeight(row, kDataRowHeight);
  if (p.hooks.beforeRecords) p.hooks.beforeRecords(*this);
  return true;
}

int PagedLayout::UsableWidth() {
  const double left = sheet_.PrintLeftMargin();
  const double right = sheet_.PrintRightMargin();
  return Floor((geometry_.PrintableWidthInches - (left + right)) * 1440);
}

int PagedLayout::UsableHeight() {
  const double top = sheet_.PrintTopMargin();
  const double bottom = sheet_.PrintBottomMargin();
  return Floor((geometry_.PrintableHeightInches - (top + bottom)) * 1440);
}

double PagedLayout::RecordAmount(const Record& record) {
  if (params_.hooks.pageAmount) return params_.hooks.pageAmount(*this, record);
  if (!params_.pageSums) return 0;
  return record.FieldByName(params_.pageSums->field).AsFloat();
}

double PagedLayout::TotalOfPageSums() const {
  double total = 0;
  for (const std::string& text : pageSumTexts_) total += StrToFloat(text);
  return total;
}

const TCellFormat& PagedLayout::columnFormat(int column) const {
  if (column < 1 || column > static_cast<int>(columnFormats_.size())) {
    throw Error("layout: no column format for column " + std::to_string(column));
  }
  return columnFormats_[column - 1];
}

// B1. The record's row: right below the previous record (or the data-format row for record 1).
void PagedLayout::PlaceRecord() {
  const int r = index_ == 1 ? params_.headingRows + 1 : row_ + 1;
  bool insert = false;
  bool setHeight = false;
  switch (params_.placement) {
    case Placement::kFormatRowFirst:
      insert = setHeight = index_ > 1;
      break;
    case Placement::kInsertAll:
      insert = setHeight = true;
      break;
    case Placement::kFormatRowLast:
      insert = !isLastRecord();
      setHeight = true;
      break;
  }
  if (insert) {
    sheet_.SetActiveCell(r, 1);
    sheet_.InsertAtActiveCell(3);
  }
  if (setHeight) sheet_.SetRowHeight(r, kDataRowHeight);
  row_ = r;
}

void PagedLayout::WriteRecordCells(const Record& record, int row) {
  for (std::size_t c = 1; c <= params_.columns.size(); ++c) {
    WriteColumn(record, row, static_cast<int>(c));
  }
}

void PagedLayout::WriteColumn(const Record& record, int row, int column) {
  if (column < 1 || column > static_cast<int>(params_.columns.size())) {
    throw Error("layout: column " + std::to_string(column) + " is not in the column list");
  }
  const ColumnSpec& columnSpec = params_.columns[column - 1];
  CellContent content;
  switch (columnSpec.read) {
    case ReadAs::kText:
      content = record.FieldByName(columnSpec.field).AsText();
      break;
    case ReadAs::kVariantText:
      content = record.FieldByName(columnSpec.field).ToText();
      break;
    case ReadAs::kFloat:
      content = record.FieldByName(columnSpec.field).AsFloat();
      break;
    case ReadAs::kCustom:
      content = columnSpec.value(record);
      break;
    case ReadAs::kNothing:
      break;
  }
  if (columnSpec.trim) {
    if (auto* text = std::get_if<std::string>(&content)) *text = Trim(*text);
  }

  sheet_.SetActiveCell(row, column);
  if (columnSpec.order == CellOrder::kValueThenFormat) {
    WriteContent(sheet_, content);
    ApplyColumnFormat(column);
  } else {
    ApplyColumnFormat(column);
    WriteContent(sheet_, content);
  }
  if (params_.hooks.styleCell) {
    params_.hooks.styleCell(*this, record, row, column);
    sheet_.SetActiveCell(row, column);
  }
  if (!params_.borders.empty()) SetBorder(params_.borders[column - 1]);
  const std::vector<int>& fitAfter = params_.fit.afterColumns;
  if (std::find(fitAfter.begin(), fitAfter.end(), column) != fitAfter.end()) {
    FitRow(row, params_.fit.lastColumn, params_.fit.allowance);
  }
}

void PagedLayout::FitRow(int row, int lastColumn, int allowance) {
  sheet_.AutoFitRowHeights(row, 1, row, lastColumn, false);
  // A row the fit leaves at exactly the data row height gets nothing.
  const int height = sheet_.GetRowHeight(row);
  if (height > kDataRowHeight) sheet_.SetRowHeight(row, height + allowance);
}

// B6. The closing rows below the last record, written before its page test: if the record
// then opens a new page they move down with it, and the total stays the one computed here.
void PagedLayout::CloseAtLastRecord(const Record& record) {
  if (params_.pageSums) {
    const int ct = params_.pageSums->column;
    sheet_.SetActiveCell(row_ + 1, ct);
    sheet_.SetNumber(pageSum_);
    pageSumTexts_.push_back(FloatToStr(pageSum_));
    const double total = TotalOfPageSums();
    sheet_.SetActiveCell(row_ + 2, ct);
    sheet_.SetNumber(total);
    sheet_.SetRowHeight(row_ + 1, kDataRowHeight);
    sheet_.SetRowHeight(row_ + 2, kDataRowHeight);
  }
  if (params_.hooks.atLastRecord) params_.hooks.atLastRecord(*this, record, row_);
}

// C and D. The record at recordRow() does not fit: it becomes the first record of a new page.
void PagedLayout::BreakPage(const Record& record) {
  const ParameterSheet& p = params_;
  const double moved = p.pageSums ? RecordAmount(record) : 0;
  if (p.pageSums) pageSum_ -= moved;

  const int firstHeadingRow = ClosePage(record, row_, moved);

  // The new page holds the heading rows and the rows that moved onto it.
  running_ = headingHeight_;
  for (int row = firstHeadingRow + p.headingRows; row <= row_; ++row) {
    running_ += sheet_.GetRowHeight(row);
  }
  if (p.hooks.afterHeadingRepeat) p.hooks.afterHeadingRepeat(*this, record, firstHeadingRow);

  // The page subtotal row that followed the last record down shows its amount alone; the
  // total row keeps the total written before the break.
  if (isLastRecord() && p.pageSums) {
    sheet_.SetActiveCell(row_ + 1, p.pageSums->column);
    sheet_.SetNumber(pageSum_);
  }
}

// The page ends above `row`, which opens the next page below the repeated heading rows; the
// next page's sum starts at `carried`. Returns r', the new page's first heading row.
int PagedLayout::ClosePage(const Record& record, int row, double carried) {
  const ParameterSheet& p = params_;
  int firstHeadingRow;
  if (p.hooks.pageEnd) {
    firstHeadingRow = p.hooks.pageEnd(*this, record, row);
  } else if (p.pageEnd.kind == PageEndKind::kSubtotal) {
    firstHeadingRow = SubtotalPageEnd(record, row);
  } else {
    firstHeadingRow = PlainPageEnd(record, row);
  }

  if (p.pageSums) {
    pageSumTexts_.push_back(FloatToStr(pageSum_));
    pageSum_ = carried;
  }
  ++pageCount_;
  AddPageNumberCell(firstHeadingRow + kPageNumberRowOffset);
  RepeatHeadings(firstHeadingRow);
  pageFirstRecordRow_ = firstHeadingRow + p.headingRows;
  return firstHeadingRow;
}

// The last record's page ends below it, as a full page does; the filler row at `fillerRow`
// and the page subtotal and total rows under it open the last page, which holds no record:
// its page subtotal is an empty page's sum and the total row keeps the total.
void PagedLayout::MoveClosingRows(const Record& record, int fillerRow) {
  running_ += sheet_.GetRowHeight(fillerRow);
  const int firstHeadingRow = ClosePage(record, fillerRow, 0);
  const int movedFiller = firstHeadingRow + params_.headingRows;
  running_ = headingHeight_;
  sheet_.SetRowHeight(movedFiller, FillerHeight());
  sheet_.SetActiveCell(movedFiller + 1, params_.pageSums->column);
  sheet_.SetNumber(pageSum_);
}

// C1. The template's page subtotal row stands right below the record at `row`.
int PagedLayout::SubtotalPageEnd(const Record&, int row) {
  const int n = params_.columnCount;
  sheet_.SetSelection(row + 1, 1, row + 1, n);
  sheet_.CopySelection();
  InsertRow(row);
  sheet_.SetSelection(row, 1, row, n);
  sheet_.PasteToSelection();
  sheet_.SetRowHeight(row, kDataRowHeight);
  if (params_.pageEnd.border) {
    sheet_.SetSelection(row, 1, row, n);
    SetBorder(kPageSubtotalBorder);
  }
  if (params_.pageSums) {
    sheet_.SetActiveCell(row, params_.pageSums->column);
    sheet_.SetNumber(pageSum_);
  }
  if (params_.strikeLines) AddStrikeRow(row);

  const int next = row + 1;  // the record's row now
  sheet_.SetRowPageBreak(next);
  // The page subtotal row reaches the page foot: the page holds exactly U - 450.
  // A page holding a record taller than itself leaves no room below; the row still prints at
  // the data row height rather than hidden.
  running_ -= sheet_.GetRowHeight(next);
  sheet_.SetRowHeight(next - 1, std::max(kDataRowHeight, UsableHeight() - running_ - kPageReserve));
  return next;
}

// C2. The page ends with its last data row, at row - 1.
int PagedLayout::PlainPageEnd(const Record&, int row) {
  const int n = params_.columnCount;
  const PageEnd& end = params_.pageEnd;
  auto bottomEdge = [&] {
    if (!end.border) return;
    sheet_.SetSelection(row - 1, 1, row - 1, n);
    SetBorder(kThickBottomBorder);
  };
  switch (end.stretch) {
    case PlainStretch::kToPageFoot:
      sheet_.SetRowPageBreak(row);
      running_ -= sheet_.GetRowHeight(row) + sheet_.GetRowHeight(row - 1);
      StretchPageEndRow(row - 1, UsableHeight() - running_ - kPageReserve - params_.closingReserve);
      bottomEdge();
      break;
    case PlainStretch::kToFreeSpace:
      bottomEdge();
      sheet_.SetRowPageBreak(row);
      running_ -= sheet_.GetRowHeight(row);
      StretchPageEndRow(row - 1, UsableHeight() - running_);
      break;
    case PlainStretch::kNone:
      sheet_.SetRowPageBreak(row);
      bottomEdge();
      break;
  }
  return row;
}

// A page's last row takes the height that brings it to the page foot, but never gets lower than
// its text needs, and a heading row (the page holds no record: its first one was taller than a
// page and moved) keeps the template's height, which every later page repeats.
void PagedLayout::StretchPageEndRow(int row, int height) {
  if (row < pageFirstRecordRow_) return;
  if (height > sheet_.GetRowHeight(row)) sheet_.SetRowHeight(row, height);
}

// D1-D3.
void PagedLayout::RepeatHeadings(int firstRow) {
  const HeadingRepeat& repeat = params_.headingRepeat;
  const int h = params_.headingRows;
  const int n = params_.columnCount;
  const int titleLast = repeat.titleLastColumn > 0 ? repeat.titleLastColumn : n;
  for (int k = 1; k <= h; ++k) InsertRow(firstRow + k - 1);
  for (int k = 1; k <= h; ++k) sheet_.SetRowHeight(firstRow + k - 1, sheet_.GetRowHeight(k));

  auto copyRows = [&](int from, int to, int lastColumn) {
    sheet_.SetSelection(from, 1, to, lastColumn);
    sheet_.CopySelection();
    sheet_.SetSelection(firstRow + from - 1, 1, firstRow + to - 1, lastColumn);
    sheet_.PasteToSelection();
  };
  switch (repeat.kind) {
    case HeadingRepeatKind::kTitleThenBlock:
      for (int k = 1; k <= kTitleRows; ++k) copyRows(k, k, titleLast);
      for (const CellRange& m : repeat.merges) {
        Merge({firstRow + m.row1, m.col1, firstRow + m.row2, m.col2});
      }
      if (h > kTitleRows) copyRows(kTitleRows + 1, h, n);
      break;
    case HeadingRepeatKind::kOneBlock:
      copyRows(1, h, n);
      break;
    case HeadingRepeatKind::kRowByRow:
      for (int k = 1; k <= h; ++k) copyRows(k, k, k <= kTitleRows ? titleLast : n);
      break;
  }
}

// E.
int PagedLayout::StandardLastPageFiller(int row) {
  const LastPageFiller& filler = params_.filler;
  int fillerRow = 0;
  switch (filler.kind) {
    case FillerKind::kNone:
      return 0;
    case FillerKind::kInsertBelowLast:
      fillerRow = row + 1;
      InsertRow(fillerRow);
      break;
    case FillerKind::kFormatRowBelow:
      fillerRow = row + 1;
      break;
    case FillerKind::kInsertAboveLast:
      fillerRow = row;
      InsertRow(fillerRow);
      break;
  }
  sheet_.SetRowHeight(fillerRow, FillerHeight());
  for (std::size_t c = 1; c <= filler.borders.size(); ++c) {
    BorderCell(fillerRow, static_cast<int>(c), filler.borders[c - 1]);
  }
  return fillerRow;
}

int PagedLayout::FillerHeight() {
  return UsableHeight() - running_ - kPageReserve - params_.filler.reserve;
}

void PagedLayout::InsertRow(int row, int column) {
  sheet_.SetActiveCell(row, column);
  sheet_.InsertAtActiveCell(3);
  if (row <= row_) ++row_;
}

void PagedLayout::Merge(const CellRange& range) {
  sheet_.SetSelection(range.row1, range.col1, range.row2, range.col2);
  formatObject_->SetMergeCells(true);
  sheet_.ApplyFormatObject(*formatObject_);
}

void PagedLayout::Unmerge(const CellRange& range) {
  sheet_.SetSelection(range.row1, range.col1, range.row2, range.col2);
  formatObject_->SetMergeCells(false);
  sheet_.ApplyFormatObject(*formatObject_);
}

void PagedLayout::SetBorder(const BorderTuple& b) {
  if (b == kNoBorder) return;
  sheet_.SetBorder(b.outline, b.left, b.right, b.top, b.bottom, b.inside, 0, 0, 0, 0, 0);
}

void PagedLayout::BorderCell(int row, int column, const BorderTuple& border) {
  sheet_.SetActiveCell(row, column);
  SetBorder(border);
}

void PagedLayout::BorderRange(const CellRange& range, const BorderTuple& border) {
  sheet_.SetSelection(range.row1, range.col1, range.row2, range.col2);
  SetBorder(border);
}

void PagedLayout::ApplyColumnFormat(int column) { ApplyCellFormat(sheet_, columnFormat(column)); }

void PagedLayout::AddStrikeRow(int row) { strikeRows_.push_back(row); }

void PagedLayout::AddPageNumberCell(int row) {
  pageNumberCells_.push_back(
      {row, params_.pageNumbers.firstColumn, params_.pageNumbers.lastColumn});
}

// F. Every later insert lies below the recorded rows, so they still name their rows.
void PagedLayout::DrawStrikeLines() {
  for (int row : strikeRows_) {
    for (const auto& x : kStrikeColumns) {
      const int id = sheet_.AddDrawingObject(1, x[0], static_cast<float>(row), x[1],
                                             static_cast<float>(row - 1));
      sheet_.SelectDrawingObject(id);
      sheet_.SetDrawingObjectOption(1);
    }
  }
}

// G. Written after the loop, so that every page shows the final page count.
void PagedLayout::WritePageNumbers() {
  for (std::size_t k = 1; k <= pageNumberCells_.size(); ++k) {
    const PageNumberCell& cell = pageNumberCells_[k - 1];
    if (cell.firstColumn == cell.lastColumn) {
      sheet_.SetActiveCell(cell.row, cell.firstColumn);
    } else {
      sheet_.SetSelection(cell.row, cell.firstColumn, cell.row, cell.lastColumn);
    }
    sheet_.SetText(PageNumberText(static_cast<int>(k), pageCount_));
    sheet_.SetPageLabelFlag(true);
  }
}

}  // namespace qzv::layout
