#include "reports/pricing/norm_line_analysis.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/item_names.h"
#include "reports/pricing/item_block.h"
#include "reports/units.h"

namespace qzv::reports {

// ---- work table ------------------------------------------------------------------------------

const std::vector<frame::ColumnDef>& NormLineAnalysisColumns() {
  static const std::vector<frame::ColumnDef> columns = {
      {"SortIndex", "Integer", "0"},
      {"XH", "VarChar(10)", kEmptyDefault},
      {"XMBM", "VarChar(20)", kEmptyDefault},
      {"XMMC", "LongChar", kEmptyDefault},
      {"DEH", "Varchar(20)", kEmptyDefault},
      {"DEZM", "LongChar", kEmptyDefault},
      {"DW1", "VarChar(20)", kEmptyDefault},
      {"GCL", "Double", "0"},
      {"RGF", "Double", "0"},
      {"CLF", "Double", "0"},
      {"JXSYF", "Double", "0"},
      {"GLF", "Double", "0"},
      {"LR", "Double", "0"},
      {"ZHDJ", "Double", "0"},
      {"DW", "VarChar(10)", kEmptyDefault},
      {"BZ", "VarChar(1)", kEmptyDefault},
  };
  return columns;
}

// ---- refresh ---------------------------------------------------------------------------------

namespace {

constexpr std::string_view kBillQuery =
    "Select * from QD where (((LBBZ=2) or (LBBZ=3) or (lbbz=4)) and (key0=1)) order by "
    "key0,key1,key2,key3,key4";

// A named norm line is a detail line. Its costs are spread over one unit of the bill item:
// divided by f = item quantity / line quantity, so f is formed first and each cost divided by
// it, as the host's own figures are. Without both quantities there is no factor and the five
// costs keep their default 0. Ahead of the first bill item the held quantity is 0.
bool NormLine(ItemBlockRefresh& refresh, const db::RecordCursor& line) {
  const std::string code = line.FieldByName("code").AsText();
  const std::string name = line.FieldByName("xmmc").AsText();
  if (code.empty() && name.empty()) return false;
  const HeldBillItem& item = refresh.held();
  const std::string unit = line.FieldByName("DW").AsText();
  const double quantity = line.FieldByName("GCL").AsFloat();
  // The factor's quantity is the field's value converted to a float: a NULL does not convert.
  const double lineQuantity = line.FieldByName("gcl").ToDouble();

  db::Table& table = refresh.table();
  refresh.StartRow();
  table.SetField("DEH", Variant::Text(code));
  table.SetField("DEZM", Variant::Text(name));
  table.SetField("GCL", Variant::Float(quantity));
  table.SetField("DW1", Variant::Text(unit));
  if (lineQuantity != 0 && item.gcl != 0) {
    const double f = item.gcl / lineQuantity;
    auto perUnit = [&line, f](const char* field) {
      return Variant::Float(line.FieldByName(field).AsFloat() / f);
    };
    table.SetField("RGF", perUnit("rgf"));
    table.SetField(
        "CLF", Variant::Float(
                   (line.FieldByName("clf").AsFloat() + line.FieldByName("zcf").AsFloat()) / f));
    table.SetField("JXSYF", perUnit("jxf"));
    table.SetField("GLF", perUnit("glf"));
    table.SetField("LR", perUnit("lrf"));
  }
  table.SetField("ZHDJ", Variant::Float(item.zhdj));
  table.Post();
  return true;
}

}  // namespace

void AppendNormLineAnalysisRows(Connection& connection, db::Query& query, db::Table& table,
                                std::int32_t itemNameMode) {
  ItemNamer namer(connection, itemNameMode, ItemNameModes::kOneToSeven);
  // The item subtotal row's DEH is empty; its DW1 and GCL keep their defaults.
  ItemBlockRefresh refresh(table, namer,
                           {.detailKind = '4',
                            .captionField = "DEZM",
                            .detailLine = &NormLine,
                            .subtotalFields = [](db::Table& t, const HeldBillItem&) {
                              t.SetField("DEH", Variant::Text(""));
                            }});
  refresh.Run(query, kBillQuery);
}

// ---- layout ----------------------------------------------------------------------------------

namespace {

using layout::BorderTuple;
using layout::CellRange;
using layout::PagedLayout;
using layout::Record;

constexpr int kNameColumn = 3;
constexpr int kNormNameColumn = 5;       // DEZM
constexpr int kNormNameAllowance = 100;  // after the fit of the norm columns, in place of 200
constexpr int kRaiseMargin = 50;         // a row raised to a name share gets this much more
constexpr int kFillerThreshold = 600;    // a page rest above it becomes a filler row

constexpr BorderTuple kThinBottomBorder{-1, -1, -1, -1, 1, 0};
constexpr BorderTuple kThickTopBorder{-1, -1, -1, 2, -1, 0};

// The three kinds of close of a block part after its page test, and the tentative close made
// before it (see Close).
enum class CloseKind { kTentative, kFinal, kPageEnd, kContinuation };

// The layout of one call: the scheme's record loop with the hooks below.
//
// Block parts. A block part is the run of rows of one item block on one page: it opens with the
// report's first record, with the record after an item subtotal row, and with a record that moves
// to a new page; it ends at its item subtotal row, or at a page break that leaves some of its rows
// on the full page. Closing a part merges its number, code, name and price cells over its rows
// and raises its rows so that the merged name has room.
//
// Page test. Every row is tested once, after it has been written and measured. The first row of a
// block after a closed one is tested at the larger of its own height and its name height (the
// height its whole item name needs on that row); when it fits, the page keeps its own height
// only. An item subtotal row is tested with its part closed tentatively first, so that the rows
// the name raises count: a part that fits at its rows' own heights but not once raised is split
// before its item subtotal row.
class NormLineLayout {
 public:
  explicit NormLineLayout(const NormLineAnalysisTwin& twin) : twin_(twin) {}

  layout::ParameterSheet Parameters();

 private:
  int columns() const { return twin_.columns; }
  int priceColumn() const { return twin_.columns; }
  std::string NameText() const { return JoinLines(nameLines_); }
  std::string Price() const { return PriceText(priceNumber_, unit_); }
  static bool IsSubtotal(const Record& record) {
    return record.FieldByName("BZ").AsText() == kItemSubtotalKind;
  }

  void WriteRecord(PagedLayout& layout, const Record& record, int row);
  std::optional<int> Measure(PagedLayout& layout, const Record& record, int row);
  void Fits(PagedLayout& layout, const Record& record, int row);
  int PageEnd(PagedLayout& layout, int row);
  void AfterHeadingRepeat(PagedLayout& layout, const Record& record);
  void LastPageFiller(PagedLayout& layout, int row);
  void Close(PagedLayout& layout, CloseKind kind, int a, int b, int divisor);
  // The height of the current page from its top down to lastRow, as its rows stand.
  static int PageHeightTo(PagedLayout& layout, int lastRow);
  // The height the record's row is tested at, before any close of its own.
  int TestedHeight(Sheet& sheet, int row) const {
    const int own = sheet.GetRowHeight(row);
    return blockClosed_ ? std::max(nameHeight_, own) : own;
  }

  const NormLineAnalysisTwin& twin_;
  std::vector<std::string> nameLines_;
  int partRows_ = 0;          // rows of the current block part written so far
  bool blockClosed_ = false;  // the latest record closed its part as an item subtotal row
  int nameHeight_ = 0;        // of the current record
  std::string priceNumber_;   // and the unit of the price text, of the latest record written
  std::string unit_;
  bool lastMoved_ = false;  // the last record opened a new page
};

layout::ParameterSheet NormLineLayout::Parameters() {
  using namespace layout;
  const int n = columns();
  ParameterSheet p;
  p.source = DataSource::WorkTable(twin_.workTable);
  p.columnCount = n;
  // Column 3, the name, is written by the closes only; the writer below skips it.
  p.columns = {ColumnSpec::Text("XH"), ColumnSpec::Text("XMBM"), ColumnSpec::FormatOnly(),
               ColumnSpec::Text("DEH"), ColumnSpec::Text("DEZM")};
  p.borders = {kNoBorder, kInnerOutlineBorder, kNoBorder, kInnerOutlineBorder, kInnerOutlineBorder};
  for (const NormLineAnalysisTwin::ValueColumn& value : twin_.valueColumns) {
    p.columns.push_back(value.text ? ColumnSpec::Text(value.field).FormatFirst()
                                   : ColumnSpec::Number(value.field).FormatFirst());
    p.borders.push_back(kInnerBorder);
  }
  p.columns.push_back(ColumnSpec::Number("ZHDJ").FormatFirst());
  p.borders.push_back(kLastColumnBorder);
  if (static_cast<int>(p.columns.size()) != n) {
    throw Error("norm-line analysis layout: the value columns do not fill columns 6 to N - 1");
  }
  p.headingRows = 5;
  p.placement = Placement::kFormatRowLast;
  p.stretch = {.column = kNameColumn, .minimumTwips = 1000};
  p.projectName = ProjectNameRule::kAlways;
  p.presetRows = {};
  p.hideWhenEmpty = true;
  p.fit = {};  // the record writer and the closes fit themselves
  p.closingReserve = 0;
  p.pageEnd.kind = PageEndKind::kPlain;  // replaced by the pageEnd hook
  p.headingRepeat.kind = HeadingRepeatKind::kTitleThenBlock;
  p.headingRepeat.merges = twin_.headingMerges;
  p.pageNumbers = {.firstColumn = twin_.pageNumberColumn, .lastColumn = twin_.pageNumberColumn};
  p.pageSums = std::nullopt;
  p.filler.kind = FillerKind::kNone;  // replaced by the lastPageFiller hook
  p.strikeLines = false;

  p.hooks.styleCell = [](PagedLayout& layout, const Record&, int, int column) {
    if (column != kNormNameColumn) return;
    if (layout.sheet().Text() == kItemSubtotalCaption) {
      layout.sheet().SetAlignment(kHAlignCenter, false, kVAlignCenter, 0);
    }
  };
  p.hooks.writeRecord = [this](PagedLayout& layout, const Record& record, int row) {
    WriteRecord(layout, record, row);
  };
  p.hooks.measure = [this](PagedLayout& layout, const Record& record, int row) {
    return Measure(layout, record, row);
  };
  p.hooks.onFits = [this](PagedLayout& layout, const Record& record, int row) {
    Fits(layout, record, row);
  };
  p.hooks.pageEnd = [this](PagedLayout& layout, const Record&, int row) {
    return PageEnd(layout, row);
  };
  p.hooks.afterHeadingRepeat = [this](PagedLayout& layout, const Record& record, int) {
    AfterHeadingRepeat(layout, record);
  };
  p.hooks.lastPageFiller = [this](PagedLayout& layout, const Record&, int row) {
    LastPageFiller(layout, row);
  };
  return p;
}

void NormLineLayout::WriteRecord(PagedLayout& layout, const Record& record, int row) {
  Sheet& sheet = layout.sheet();
  ++partRows_;
  layout.WriteColumn(record, row, 1);
  layout.WriteColumn(record, row, 2);

  // XMMC is read as the field's value: an empty name keeps the name of the block so far, and a
  // NULL, which is no text, fails naming the field and the record.
  const db::FieldValue xmmc = record.FieldByName("XMMC");
  if (xmmc.IsNull() || !xmmc.AsText().empty()) nameLines_ = SplitLines(xmmc.ToText());
  nameHeight_ = MeasureTextHeight(sheet, row, kNameColumn, NameText(), twin_.nameFitLastColumn,
                                  [&sheet] { sheet.SetMultiLineFlag(true); });
  // An item subtotal row that is its part's only row shows the name from the start, so that
  // its own fits make room for it.
  if (IsSubtotal(record) && partRows_ == 1) {
    sheet.SetActiveCell(row, kNameColumn);
    sheet.SetText(NameText());
    sheet.SetMultiLineFlag(true);
    sheet.AutoFitRowHeights(row, 1, row, twin_.nameFitLastColumn, false);
  }

  layout.WriteColumn(record, row, 4);
  layout.WriteColumn(record, row, kNormNameColumn);
  layout.FitRow(row, twin_.nameFitLastColumn, kNormNameAllowance);
  for (int c = kNormNameColumn + 1; c < priceColumn(); ++c) layout.WriteColumn(record, row, c);

  layout.WriteColumn(record, row, priceColumn());
  sheet.SetActiveCell(row, priceColumn());
  priceNumber_ = PriceNumber(sheet.Number());
  unit_ = record.FieldByName("DW").AsText();
  sheet.SetMultiLineFlag(true);
  sheet.AutoFitRowHeights(row, 1, row, columns(), false);
}

std::optional<int> NormLineLayout::Measure(PagedLayout& layout, const Record& record, int row) {
  Sheet& sheet = layout.sheet();
  // The first row of a block after a closed one is tested at its name height when that is
  // larger; read before the tentative close changes the row.
  const int nameExcess = TestedHeight(sheet, row) - sheet.GetRowHeight(row);
  if (IsSubtotal(record)) Close(layout, CloseKind::kTentative, row - partRows_ + 1, row, partRows_);
  // What the page holds with the row as its rows now stand, raises of the close included.
  return PageHeightTo(layout, row) - layout.runningHeight() + nameExcess;
}

void NormLineLayout::Fits(PagedLayout& layout, const Record& record, int row) {
  if (IsSubtotal(record)) {
    blockClosed_ = true;
    Close(layout, CloseKind::kFinal, row - partRows_ + 1, row, partRows_);
    partRows_ = 0;
    nameLines_.clear();
  } else {
    blockClosed_ = false;
  }
  // The page keeps the row's own height, with whatever the close changed.
  layout.setRunningHeight(PageHeightTo(layout, row));
  lastMoved_ = false;
}

int NormLineLayout::PageHeightTo(PagedLayout& layout, int lastRow) {
  int height = layout.headingHeight();
  for (int r = layout.pageFirstRecordRow(); r <= lastRow; ++r) {
    height += layout.sheet().GetRowHeight(r);
  }
  return height;
}

// The record at `row` does not fit: the part of its block above it is closed on the full page,
// the page is filled to its foot and broken. Returns the row where the new page's heading rows
// go, the record's row now.
int NormLineLayout::PageEnd(PagedLayout& layout, int row) {
  Sheet& sheet = layout.sheet();
  if (partRows_ > 1) {
    Close(layout, CloseKind::kPageEnd, row - partRows_ + 1, row - 1, partRows_ - 1);
  }
  // The page as its rows stand after the close, its raises and the price text's fit included.
  const int running = PageHeightTo(layout, row - 1);
  layout.setRunningHeight(running);
  const int rest = layout.UsableHeight() - running - layout::kPageReserve;
  if (rest > kFillerThreshold) {
    layout.InsertRow(row, 1);
    sheet.SetRowHeight(row, rest);
    BorderFillerRow(layout, row, columns());
  } else if (rest > 0) {
    // The page's last row takes the rest; it never gets lower than its text needs.
    sheet.SetRowHeight(row - 1, sheet.GetRowHeight(row - 1) + rest);
  }
  const int next = layout.recordRow();
  sheet.SetRowPageBreak(next);
  for (int c = 1; c <= columns(); ++c) layout.BorderCell(next - 1, c, twin_.pageEndBorder);
  return next;
}

// The moved record opens the block part of the new page; an item subtotal row closes it at once.
void NormLineLayout::AfterHeadingRepeat(PagedLayout& layout, const Record& record) {
  const int row = layout.recordRow();
  partRows_ = 1;
  if (IsSubtotal(record)) {
    blockClosed_ = true;
    Close(layout, CloseKind::kContinuation, row, row, 1);
    partRows_ = 0;
    nameLines_.clear();
  } else {
    blockClosed_ = false;
  }
  layout.setRunningHeight(PageHeightTo(layout, row));
  lastMoved_ = true;
}

// After the last record: a filler row below it reaches the page foot when more than 450 twips
// remain. The row below the last record is the template's row under the data-format row.
void NormLineLayout::LastPageFiller(PagedLayout& layout, int row) {
  const int left = layout.UsableHeight() - layout.runningHeight();
  if (left > layout::kPageReserve) {
    layout.BorderRange({row, 1, row, columns()}, kThinBottomBorder);
    layout.sheet().SetRowHeight(row + 1, left - layout::kPageReserve);
    BorderFillerRow(layout, row + 1, columns());
  } else if (!lastMoved_) {
    layout.BorderRange({row + 1, 1, row + 1, columns()}, kThickTopBorder);
  }
}

// Closes the block part of rows a to b: the number, code, name and price cells merged over the
// part, and the rows raised to the name's share when the name needs more than the part's rows
// give it. The name share is the height the name needs on row a alone, divided by `divisor`.
//
// The tentative close makes only the code and name merges and the raises (counted into the page
// test), then undoes the two merges: the final, page-end or continuation close that follows
// merges again and rewrites the same texts.
void NormLineLayout::Close(PagedLayout& layout, CloseKind kind, int a, int b, int divisor) {
  Sheet& sheet = layout.sheet();
  const int n = columns();
  const bool tentative = kind == CloseKind::kTentative;
  const std::string name = NameText();

  if (!tentative) MergeBlockColumn(layout, a, b, 1, layout::kFirstColumnBorder);

  TakeCodeFromBelow(sheet, a, 2);
  MergeBlockColumn(layout, a, b, 2, layout::kInnerBorder);

  const int nameHeight = MeasureTextHeight(sheet, a, kNameColumn, name, n, [&sheet] {
    sheet.SetMultiLineFlag(true);
    sheet.SetAlignment(kHAlignGeneral, false, kVAlignTop, 0);
  });
  const int share = nameHeight / divisor;

  MergeBlockColumn(layout, a, b, kNameColumn, layout::kInnerBorder);
  if (tentative) sheet.SetText(name);
  sheet.SetMultiLineFlag(true);
  sheet.AutoFitRowHeights(a, 1, b, n, false);
  // A part closed at a page end grows no further than the page's foot (the price text's fit
  // allowance kept free) beyond what its name needs: its rows were tested at their own heights.
  const int maxGrowth = kind == CloseKind::kPageEnd
                            ? layout.UsableHeight() - layout::kPageReserve - layout::kFitAllowance -
                                  PageHeightTo(layout, b)
                            : std::numeric_limits<int>::max();
  RaiseRowsForName(sheet, a, b, nameHeight, share, share, share + kRaiseMargin, maxGrowth);

  // The price text's fit below never makes the first row lower than the name needs.
  const int raisedFirst = sheet.GetRowHeight(a);
  if (tentative) {
    // A part of one row counts its price text in its fit, as the final close will: the row
    // is tested at the height it will print at.
    if (a == b) {
      sheet.SetActiveCell(a, priceColumn());
      sheet.SetText(Price());
      sheet.SetMultiLineFlag(true);
      sheet.AutoFitRowHeights(a, 1, a, n, false);
      if (sheet.GetRowHeight(a) < raisedFirst) sheet.SetRowHeight(a, raisedFirst);
    }
    layout.Unmerge({a, kNameColumn, b, kNameColumn});
    layout.Unmerge({a, 2, b, 2});
    return;
  }

  sheet.SetSelection(a, kNameColumn, b, kNameColumn);
  sheet.SetText(name);

  MergeBlockColumn(layout, a, b, priceColumn(), layout::kLastColumnBorder);
  sheet.SetText(Price());
  sheet.SetMultiLineFlag(true);
  sheet.AutoFitRowHeights(a, 1, a, n, false);
  const bool allowance = kind == CloseKind::kPageEnd || kind == CloseKind::kContinuation;
  if (allowance && sheet.GetRowHeight(a) > layout::kDataRowHeight) {
    sheet.SetRowHeight(a, sheet.GetRowHeight(a) + layout::kFitAllowance);
  }
  if (sheet.GetRowHeight(a) < raisedFirst) sheet.SetRowHeight(a, raisedFirst);
}

}  // namespace

void LayOutNormLineAnalysis(Connection& connection, Sheet& sheet, Printer& printer,
                            const NormLineAnalysisTwin& twin) {
  NormLineLayout state(twin);
  const layout::ParameterSheet params = state.Parameters();
  layout::Run(connection, sheet, printer, params);
}

}  // namespace qzv::reports
