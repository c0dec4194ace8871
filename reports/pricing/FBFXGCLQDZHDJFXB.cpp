// FBFXGCLQDZHDJFXB: the composite unit-price analysis table: one item block per bill item, a detail
// line per named content line closed by the item subtotal row; pages break only between blocks.
//
// Refresh. The bill items, content lines and norm lines of key0 1 are read in key order. A bill
// item is held until the next bill item (or the end of the bill) closes it: its named content
// lines become detail lines as they come, and closing it appends its item subtotal row. The
// item number grows only with a closed block, so the blocks are numbered 1, 2, 3 without gaps;
// a bill item with neither code nor name, no named content line and no named norm line makes
// no block at all. Content and norm lines ahead of the first bill item gather under an empty
// held item, which the first bill item closes as block 1 when it has lines.
//
// Layout. Each work row is one sheet row; the block's number, code, name and price text are
// merged over its rows when its item subtotal row has been written. The page is tested once
// per block: a block that does not fit moves to the next page whole, behind a filler row that
// takes the rest of the full page when more than 450 twips remain.
#include <optional>
#include <string>
#include <string_view>

#include "common/item_names.h"
#include "frame/unit.h"
#include "reports/pricing/item_block.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

constexpr std::string_view kWorkTable = "P_FBFXGCLQDZHDJFXB";
constexpr int kColumns = 11;

// ---- refresh ---------------------------------------------------------------------------------

// A named content line of the held bill item is a detail line. Its numbers are copied as they
// are stored, so a NULL stays NULL (and its material cost is NULL when clf or zcf is).
bool ContentLine(ItemBlockRefresh& refresh, const db::RecordCursor& line) {
  const std::string name = line.FieldByName("xmmc").AsText();
  if (name.empty()) return false;
  db::Table& table = refresh.table();
  refresh.StartRow();
  table.SetField("GCNR", Variant::Text(name));
  table.SetField("SL", line.FieldByName("gcl"));
  table.SetField("RGF", line.FieldByName("rgf"));
  table.SetField("CLF", Variant::Add(line.FieldByName("clf"), line.FieldByName("zcf")));
  table.SetField("JXSYF", line.FieldByName("jxf"));
  table.SetField("GLF", line.FieldByName("glf"));
  table.SetField("LR", line.FieldByName("lrf"));
  table.Post();
  return true;
}

void RefreshRows(Connection& connection, db::Query& query, db::Table& table,
                 std::int32_t itemNameMode) {
  ItemNamer namer(connection, itemNameMode, ItemNameModes::kOneToSeven);
  ItemBlockRefresh refresh(table, namer,
                           {.detailKind = '3',
                            .captionField = "GCNR",
                            .detailLine = &ContentLine,
                            .subtotalFields = [](db::Table& t, const HeldBillItem& item) {
                              t.SetField("SL", Variant::Float(item.gcl));
                            }});
  refresh.Run(query,
              "Select * from QD where (((LBBZ=2) or (lbbz=3) or (lbbz=4)) and (key0=1)) order by "
              "key0,key1,key2,key3,key4");
}

// ---- layout ----------------------------------------------------------------------------------

constexpr layout::BorderTuple kThinBottomBorder{-1, -1, -1, -1, 1, 0};

// The block being written and, once its item subtotal row closed it, where it stands.
struct BlockState {
  int rows = 0;            // rows written for the open block
  std::string nameText;    // from the latest record with a non-empty XMMC
  std::string priceText;   // from the latest record: the item subtotal row's when it closes
  bool closedNow = false;  // the current record closed its block
  int closedFirst = 0;     // the closed block's first row
  int closedHeight = 0;    // and its height
};

void WriteRecord(BlockState& block, layout::PagedLayout& layout, const layout::Record& record,
                 int row) {
  Sheet& sheet = layout.sheet();
  block.closedNow = false;
  ++block.rows;

  layout.WriteColumn(record, row, 1);
  layout.WriteColumn(record, row, 2);
  layout.WriteColumn(record, row, 4);
  layout.FitRow(row, 10);
  for (int c = 5; c <= kColumns; ++c) layout.WriteColumn(record, row, c);
  sheet.SetActiveCell(row, kColumns);
  const double price = sheet.Number();
  layout.FitRow(row, kColumns);

  const std::string xmmc = record.FieldByName("XMMC").AsText();
  if (!xmmc.empty()) block.nameText = ItemNameText(xmmc);
  block.priceText = PriceText(PriceNumber(price), record.FieldByName("DW").AsText());
  if (record.FieldByName("BZ").AsText() != kItemSubtotalKind) return;

  // Close the block of rows first to row.
  const int first = row - block.rows + 1;
  MergeBlockColumn(layout, first, row, 1, layout::kFirstColumnBorder);
  TakeCodeFromBelow(sheet, first, 2);
  MergeBlockColumn(layout, first, row, 2, layout::kInnerBorder);
  // Each row's share of the height the name needs on one row.
  const int nameHeight = MeasureTextHeight(sheet, first, 3, block.nameText, kColumns,
                                           [&layout] { layout.ApplyColumnFormat(3); });
  const int share = nameHeight / block.rows;
  MergeBlockColumn(layout, first, row, 3, layout::kInnerBorder);
  sheet.SetText(block.nameText);
  sheet.AutoFitRowHeights(first, 1, row, kColumns, false);
  const int raised = share + layout::kFitAllowance;
  RaiseRowsForName(sheet, first, row, nameHeight, share, raised, raised);
  // The price text's fit may make the first row taller, never lower than the name needs.
  const int raisedFirst = sheet.GetRowHeight(first);
  MergeBlockColumn(layout, first, row, kColumns, layout::kLastColumnBorder);
  sheet.SetText(block.priceText);
  layout.FitRow(first, kColumns);
  if (sheet.GetRowHeight(first) < raisedFirst) sheet.SetRowHeight(first, raisedFirst);

  int height = 0;
  for (int r = first; r <= row; ++r) height += sheet.GetRowHeight(r);
  block.closedNow = true;
  block.closedFirst = first;
  block.closedHeight = height;
  block.rows = 0;
  block.nameText.clear();
}

// The block that closed at `row` does not fit: it moves to the next page whole. Returns the row
// where the new page's heading rows go.
int MoveBlockToNextPage(const BlockState& block, layout::PagedLayout& layout) {
  Sheet& sheet = layout.sheet();
  const int running = layout.runningHeight() - block.closedHeight;
  layout.setRunningHeight(running);
  const int rest = layout.UsableHeight() - running - layout::kPageReserve;
  int last = block.closedFirst - 1;  // the full page's last row
  if (rest > 0) {
    // A filler row above the block takes the rest of the page.
    last = block.closedFirst;
    layout.InsertRow(last, 4);
    sheet.SetRowHeight(last, rest);
    BorderFillerRow(layout, last, kColumns);
  }
  sheet.SetRowPageBreak(last + 1);
  for (const layout::CellRange& range :
       {layout::CellRange{last, 4, last, 10}, {last, 11, last, 11}, {last, 1, last, 3}}) {
    layout.BorderRange(range, layout::kThickBottomBorder);
  }
  for (int c : {1, 2, 3, kColumns}) layout.BorderCell(last, c, layout::kThickBottomBorder);
  return last + 1;
}

// After the last block, a filler row below it reaches the page foot when more than 450 twips
// remain.
void LastPageFiller(const BlockState& block, layout::PagedLayout& layout, int row) {
  if (!block.closedNow) return;
  const int rest = layout.UsableHeight() - layout.runningHeight() - layout::kPageReserve;
  if (rest <= 0) return;
  layout.BorderRange({row, 1, row, kColumns}, kThinBottomBorder);
  layout.sheet().SetRowHeight(row + 1, rest);
  BorderFillerRow(layout, row + 1, kColumns);
}

// Template: heading rows 1 to 5 (rows 4 and 5 merged in columns 1, 2, 3, 4 and 11), data-format
// row 6; the page-number cell is (3, 10).
void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  using namespace layout;
  BlockState block;
  ParameterSheet p;
  p.source = DataSource::WorkTable(std::string(kWorkTable));
  p.columnCount = kColumns;
  // Column 3, the name, is written only over the whole block; column 10 gets its format alone.
  p.columns = {ColumnSpec::Text("XH"),
               ColumnSpec::Text("XMBM"),
               ColumnSpec::FormatOnly(),
               ColumnSpec::Text("GCNR"),
               ColumnSpec::Number("RGF").FormatFirst(),
               ColumnSpec::Number("CLF").FormatFirst(),
               ColumnSpec::Number("JXSYF").FormatFirst(),
               ColumnSpec::Number("GLF").FormatFirst(),
               ColumnSpec::Number("LR").FormatFirst(),
               ColumnSpec::FormatOnly().FormatFirst(),
               ColumnSpec::Number("ZHDJ").FormatFirst()};
  p.headingRows = 5;
  p.placement = Placement::kFormatRowLast;
  p.stretch = {.column = 3, .minimumTwips = 1000};
  p.projectName = ProjectNameRule::kAlways;
  p.presetRows = {};
  p.hideWhenEmpty = true;
  p.fit = {};  // the record writer fits after columns 4 and 11
  p.borders = {kNoBorder,    kInnerOutlineBorder, kNoBorder,        kInnerOutlineBorder,
               kInnerBorder, kInnerBorder,        kInnerBorder,     kInnerBorder,
               kInnerBorder, kInnerBorder,        kLastColumnBorder};
  p.closingReserve = 0;
  p.pageEnd = {.kind = PageEndKind::kPlain, .border = true, .stretch = PlainStretch::kNone};
  p.headingRepeat.kind = HeadingRepeatKind::kTitleThenBlock;
  p.headingRepeat.merges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3}, {3, 4, 4, 4}, {3, 11, 4, 11}};
  p.pageNumbers = {.firstColumn = 10, .lastColumn = 10};
  p.pageSums = std::nullopt;
  p.filler.kind = FillerKind::kNone;
  p.strikeLines = false;

  p.hooks.styleCell = [](PagedLayout& layout, const Record&, int, int column) {
    if (column != 4) return;
    if (layout.sheet().Text() == kItemSubtotalCaption)
      layout.sheet().SetAlignment(kHAlignCenter, false, kVAlignCenter, 0);
  };
  p.hooks.writeRecord = [&block](PagedLayout& layout, const Record& record, int row) {
    WriteRecord(block, layout, record, row);
  };
  // The page is tested once per block, with the whole block's height.
  p.hooks.measure = [&block](PagedLayout&, const Record&, int) -> std::optional<int> {
    if (!block.closedNow) return std::nullopt;
    return block.closedHeight;
  };
  p.hooks.pageEnd = [&block](PagedLayout& layout, const Record&, int) {
    return MoveBlockToNextPage(block, layout);
  };
  p.hooks.afterHeadingRepeat = [](PagedLayout& layout, const Record&, int firstHeadingRow) {
    layout.BorderRange({firstHeadingRow + 3, 1, firstHeadingRow + 4, kColumns}, kThinBottomBorder);
  };
  p.hooks.lastPageFiller = [&block](PagedLayout& layout, const Record&, int row) {
    LastPageFiller(block, layout, row);
  };
  Run(connection, sheet, printer, p);
}

}  // namespace

const frame::UnitDef& FBFXGCLQDZHDJFXB_Unit() {
  static const frame::UnitDef unit{
      .name = "FBFXGCLQDZHDJFXB",
      .reportName = "分部分项工程量清单综合单价分析表",
      .workTable = kWorkTable,
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(10)", kEmptyDefault},
              {"XMBM", "VarChar(20)", kEmptyDefault},
              {"XMMC", "LongChar", kEmptyDefault},
              {"GCNR", "LongChar", kEmptyDefault},
              {"SL", "Double", "0"},
              {"RGF", "Double", "0"},
              {"CLF", "Double", "0"},
              {"JXSYF", "Double", "0"},
              {"GLF", "Double", "0"},
              {"LR", "Double", "0"},
              {"QT", "Double", "0"},
              {"ZHDJ", "Double", "0"},
              {"DW", "VarChar(20)", kEmptyDefault},
              {"BZ", "VarChar(1)", kEmptyDefault},
          },
      .secondDelete = false,
      .refreshNamedRows = &RefreshRows,
      .report = &Report,
      .result = frame::ReportResult::kEmpty,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
