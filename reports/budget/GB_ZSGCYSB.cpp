// GB_ZSGCYSB: the works budget table: the bill in key order as division rows, bill items, their
// norm lines and a division subtotal row closing each division, with the grand total of the
// division subtotals at the foot of every full page and below the data.
//
// Row kinds of the work table (LBBZ): 1 division row, 2 bill item, 3 norm line, 4 division
// subtotal row. A subtotal row carries the amount stored on the division row that opened its
// group, never a sum of the group's rows; the grand total is the sum of the subtotal rows.
#include <string>

#include "common/item_names.h"
#include "frame/unit.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

constexpr int kDivisionRow = 1;
constexpr int kBillItemRow = 2;
constexpr int kNormLineRow = 3;
constexpr int kSubtotalRow = 4;

constexpr const char* kWorkTable = "P_GB_ZSGCYSB";

// ---------------------------------------------------------------------------------------------
// Refresh
// ---------------------------------------------------------------------------------------------

// "QD row ID 57 (lbbz 2)": how the user finds the row to mend. Reading the fields for a message
// must not hide the error being reported, so a failure gives what it can.
std::string BillRowName(const db::Query& query) {
  std::string name = "QD row";
  try {
    name += " ID " + query.FieldByName("ID").AsText();
    name += " (lbbz " + query.FieldByName("lbbz").AsText() + ")";
  } catch (const Error&) {
  }
  return name;
}

// The columns a bill item and a norm line share. Every QD number is read as a float (NULL gives
// 0), the unit and the code as text; the remark is copied as stored, so a NULL stays NULL.
void SetPricedColumns(db::Table& table, const db::Query& query) {
  auto number = [&query](const char* field) { return query.FieldByName(field).AsFloat(); };
  table.SetField("DW", Variant::Text(query.FieldByName("dw").AsText()));
  table.SetField("DEH", Variant::Text(query.FieldByName("code").AsText()));
  table.SetField("GCL", Variant::Float(number("gcl")));
  table.SetField("DJ", Variant::Float(number("zhdj")));
  table.SetField("RGF", Variant::Float(number("rgf")));
  table.SetField("CLF", Variant::Float(number("clf")));
  table.SetField("JXF", Variant::Float(number("jxf")));
  table.SetField("GLF", Variant::Float(number("glf")));
  table.SetField("LR", Variant::Float(number("lrf")));
  table.SetField("ZHFY", Variant::Float(number("glf") + number("lrf")));
  table.SetField("ZHJJ", Variant::Float(number("zhdj")));
  table.SetField("ZJ", Variant::Float(number("hj_zhdj")));
  table.SetField("BZ", query.FieldByName("bz"));
}

// Division rows, bill items and norm lines of the bill (key0 1) in key order. Bill items are
// numbered from 1 within their division, norm lines by item and line ("3.2"); a norm line before
// the first bill item of its division gets item number 0. Every division row but a first record
// is preceded by a subtotal row of the group before it, and the table always ends with one: the
// subtotal before the first division row, and the one of a bill without division rows, carry 0.
void RefreshRows(Connection& connection, db::Query& query, db::Table& table,
                 std::int32_t itemNameMode) {
  ItemNamer namer(connection, itemNameMode, ItemNameModes::kOneToSix);
  query.SetSQL(
      "Select * from QD where ((lbbz=4) or (lbbz=1) or (lbbz=2)) and (key0=1) order by "
      "key0,key1,key2,key3,key4");
  query.Open();

  int sortIndex = 1;
  double divisionAmount = 0;
  int itemCounter = 0;
  int normCounter = 0;
  auto startRow = [&](int kind) {
    table.Append();
    table.SetField("SortIndex", Variant::Integer(sortIndex++));
    table.SetField("LBBZ", Variant::Integer(kind));
  };
  auto appendSubtotal = [&] {
    startRow(kSubtotalRow);
    table.SetField("XH", Variant::Text("小计"));
    table.SetField("ZJ", Variant::Float(divisionAmount));
    table.Post();
  };

  const int count = query.RecordCount();
  for (int i = 1; i <= count; ++i) {
    try {
      switch (query.FieldByName("lbbz").AsInteger()) {
        case 1:
          if (i > 1) appendSubtotal();
          startRow(kDivisionRow);
          table.SetField("XMNR", Variant::Text(query.FieldByName("xmmc").AsText()));
          table.SetField("BZ", Variant::Text(query.FieldByName("bz").AsText()));
          table.Post();
          divisionAmount = query.FieldByName("hj_zhdj").AsFloat();
          itemCounter = 0;
          normCounter = 0;
          break;
        case 2: {
          const std::string name = namer.ComposeItemName(query);
          normCounter = 0;
          ++itemCounter;
          startRow(kBillItemRow);
          table.SetField("XH", Variant::Text(std::to_string(itemCounter)));
          table.SetField("XMNR", Variant::Text(name));
          SetPricedColumns(table, query);
          table.Post();
          break;
        }
        case 4:
          ++normCounter;
          startRow(kNormLineRow);
          table.SetField(
              "XH", Variant::Text(std::to_string(itemCounter) + "." + std::to_string(normCounter)));
          table.SetField("XMNR", Variant::Text(query.FieldByName("xmmc").AsText()));
          SetPricedColumns(table, query);
          table.Post();
          break;
        default:
          break;
      }
      if (i == count) appendSubtotal();
    } catch (const Error& e) {
      throw Error(std::string(e.what()) + "; " + BillRowName(query));
    }
    query.Next();
  }
}

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------

// Template: title rows 1 to 3 (page-number cells (3, 13)-(3, 14)), column-heading rows 4 and 5,
// the data-format row 6 and the total row 7. The insert-all placement keeps the data-format row
// and the total row right below the data; the total row shows the grand total throughout, and a
// copy of it closes every full page.
constexpr int kColumns = 14;
constexpr int kTotalRow = 7;

constexpr layout::BorderTuple kRunBorder{-1, 2, 1, 1, 1, 0};           // merged norm-line cells
constexpr layout::BorderTuple kRunAtPageEndBorder{-1, 2, 1, 1, 2, 0};  // ... closing a page

int RowKind(const layout::Record& record) {
  return static_cast<int>(record.FieldByName("LBBZ").AsInteger());
}

// The norm-line run: the consecutive norm-line rows under one bill item, whose "分项" cells in
// column 1 are merged into one once the run is closed (on each page separately). `count` is the
// number of norm-line rows of the current run laid out so far.
struct NormLineRun {
  int count = 0;
};

// A bill item's number (or a subtotal row's label) in columns 1-2 merged.
void WriteMergedNumber(layout::PagedLayout& layout, const layout::Record& record, int row,
                       bool formatted) {
  Sheet& sheet = layout.sheet();
  layout.Merge({row, 1, row, 2});
  if (formatted) {
    sheet.SetSelection(row, 1, row, 2);
    sheet.SetText(record.FieldByName("XH").AsText());
    layout.ApplyColumnFormat(1);
    layout.SetBorder(layout::kFirstColumnBorder);
  } else {
    sheet.SetActiveCell(row, 1);
    sheet.SetText(record.FieldByName("XH").AsText());
    layout.SetBorder(layout::kFirstColumnBorder);
  }
}

void WriteDivisionRow(layout::PagedLayout& layout, const layout::Record& record, int row) {
  using namespace layout;
  Sheet& sheet = layout.sheet();
  layout.Merge({row, 1, row, 2});
  layout.BorderRange({row, 1, row, 2}, kFirstColumnBorder);
  sheet.SetActiveCell(row, 3);
  sheet.SetText(record.FieldByName("XMNR").AsText());
  layout.ApplyColumnFormat(3);
  layout.SetBorder(kInnerBorder);
  for (int c = 4; c <= 13; ++c) layout.BorderCell(row, c, kInnerBorder);
  sheet.SetActiveCell(row, 14);
  sheet.SetText(record.FieldByName("BZ").AsText());
  layout.ApplyColumnFormat(14);
  layout.SetBorder(kLastColumnBorder);
  // A division name wider than its column wraps; the row grows to hold its lines.
  sheet.AutoFitRowHeights(row, 1, row, kColumns, true);
}

void WriteSubtotalRow(layout::PagedLayout& layout, const layout::Record& record, int row) {
  Sheet& sheet = layout.sheet();
  WriteMergedNumber(layout, record, row, /*formatted=*/false);
  layout.Merge({row, 3, row, kColumns});
  sheet.SetActiveCell(row, 3);
  sheet.SetNumber(record.FieldByName("ZJ").AsFloat());
  layout.SetBorder(layout::kLastColumnBorder);
}

// A row kind the refresh never writes gets columns 3 to 14 as a bill item, without the row fit
// that only bill items and norm lines get.
void WriteOtherRow(layout::PagedLayout& layout, const layout::Record& record, int row) {
  Sheet& sheet = layout.sheet();
  sheet.SetActiveCell(row, 3);
  layout.ApplyColumnFormat(3);
  sheet.SetText(record.FieldByName("XMNR").AsText());
  layout.SetBorder(layout::kInnerOutlineBorder);
  for (int c = 4; c <= kColumns; ++c) layout.WriteColumn(record, row, c);
}

// Closes the run on a page that the record at `row` does not fit. A bill item or subtotal row
// that moves ends the run on the old page; a moving norm-line row opens the run of the new page,
// so the old page's part of the run is one row shorter.
void CloseRunAtPageEnd(layout::PagedLayout& layout, NormLineRun& run, int kind, int row) {
  if (kind == kBillItemRow || kind == kSubtotalRow) {
    if (run.count > 1) {
      layout.Merge({row - run.count, 1, row - 1, 1});
      layout.BorderRange({row - run.count, 1, row - 1, 1}, kRunAtPageEndBorder);
    }
    run.count = 0;
  } else if (kind == kNormLineRow) {
    if (run.count > 1) {
      layout.Merge({row - run.count + 1, 1, row - 1, 1});
      layout.BorderRange({row - run.count + 1, 1, row - 1, 1}, kRunAtPageEndBorder);
    }
    run.count = 1;
  }
}

// The page that the record at `row` does not fit ends with its last row r - 1, stretched to the
// page foot less the room of the total row's copy, which is inserted below it (never lowered,
// and a heading row is not stretched: see PagedLayout::StretchPageEndRow). The record then
// starts the new page; the scheme repeats the headings above it.
int EndPage(layout::PagedLayout& layout, NormLineRun& run, const layout::Record& record, int row) {
  using namespace layout;
  Sheet& sheet = layout.sheet();
  layout.BorderRange({row - 1, 1, row - 1, kColumns}, kThickBottomBorder);
  layout.setRunningHeight(layout.runningHeight() - sheet.GetRowHeight(row) -
                          sheet.GetRowHeight(row - 1));
  layout.StretchPageEndRow(
      row - 1, layout.UsableHeight() - layout.runningHeight() - kPageReserve - kDataRowHeight);
  CloseRunAtPageEnd(layout, run, RowKind(record), row);
  // After the insert the record stands at row + 1, the data-format row at row + 2 and the total
  // row at row + 3. The copy gets the data row height, the room the stretch left for it.
  layout.InsertRow(row);
  sheet.SetSelection(row + 3, 1, row + 3, kColumns);
  sheet.CopySelection();
  sheet.SetSelection(row, 1, row, kColumns);
  sheet.PasteToSelection();
  sheet.SetRowHeight(row, kDataRowHeight);
  const int firstRowOfNewPage = row + 1;
  sheet.SetRowPageBreak(firstRowOfNewPage);
  return firstRowOfNewPage;
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  using namespace layout;
  NormLineRun run;

  ParameterSheet p;
  p.source = DataSource::WorkTable(kWorkTable);
  p.columnCount = kColumns;
  // The columns as a bill item writes them; the other row kinds are written by writeRecord.
  p.columns = {
      ColumnSpec::Text("XH"),
      ColumnSpec::Text("XH"),
      ColumnSpec::Text("XMNR").FormatFirst(),
      ColumnSpec::TrimmedText("DW"),
      ColumnSpec::Text("DEH"),
      ColumnSpec::Number("GCL"),
      ColumnSpec::Number("DJ"),
      ColumnSpec::Number("RGF"),
      ColumnSpec::Number("CLF"),
      ColumnSpec::Number("JXF"),
      ColumnSpec::Number("ZHFY"),
      ColumnSpec::Number("ZHJJ"),
      ColumnSpec::Number("ZJ"),
      ColumnSpec::Text("BZ"),
  };
  p.headingRows = 5;
  p.placement = Placement::kInsertAll;
  p.stretch = {.column = 3, .minimumTwips = 1000};
  p.projectName = ProjectNameRule::kWhenNotEmpty;
  p.presetRows = {kTotalRow};
  p.hideWhenEmpty = true;
  // Made on bill-item and norm-line rows only: the other kinds do not write column 3 through
  // the column list.
  p.fit = {.afterColumns = {3}, .lastColumn = kColumns};
  p.borders = {kFirstColumnBorder,  kInnerBorder,        kInnerOutlineBorder, kInnerOutlineBorder,
               kInnerOutlineBorder, kInnerOutlineBorder, kInnerBorder,        kInnerBorder,
               kInnerBorder,        kInnerBorder,        kInnerBorder,        kInnerBorder,
               kInnerBorder,        kLastColumnBorder};
  p.closingReserve = kDataRowHeight;
  p.pageEnd = {.kind = PageEndKind::kPlain, .border = true, .stretch = PlainStretch::kToPageFoot};
  // Columns 1-2 over both column-heading rows as one cell; 3 to 7 each over both rows; 8-10 in
  // the first row; 11 to 14 each over both rows.
  p.headingRepeat.kind = HeadingRepeatKind::kTitleThenBlock;
  p.headingRepeat.merges = {{3, 1, 4, 2},   {3, 3, 4, 3},   {3, 4, 4, 4},  {3, 5, 4, 5},
                            {3, 6, 4, 6},   {3, 7, 4, 7},   {3, 8, 3, 10}, {3, 11, 4, 11},
                            {3, 12, 4, 12}, {3, 13, 4, 13}, {3, 14, 4, 14}};
  p.pageNumbers = {.firstColumn = 13, .lastColumn = 14};
  p.pageSums = std::nullopt;
  p.filler.kind = FillerKind::kFormatRowBelow;
  p.filler.reserve = 300;
  p.strikeLines = false;

  // The grand total goes into the total row before the data; the total row's copies at the
  // page ends show it too. SUM over no row is NULL, which reads as 0.
  p.hooks.beforeRecords = [](PagedLayout& layout) {
    db::Query sum(layout.connection());
    sum.SetSQL("select sum(zj) from P_GB_ZSGCYSB where lbbz=4");
    sum.Open();
    const double total = sum.Eof() ? 0 : sum.Field(0).AsFloat();
    layout.sheet().SetActiveCell(kTotalRow, 3);
    layout.sheet().SetNumber(total);
  };
  p.hooks.writeRecord = [&run](PagedLayout& layout, const Record& record, int row) {
    Sheet& s = layout.sheet();
    layout.Unmerge({row, 1, row, 7});
    switch (RowKind(record)) {
      case kDivisionRow:
        WriteDivisionRow(layout, record, row);
        run.count = 0;
        break;
      case kBillItemRow:
        WriteMergedNumber(layout, record, row, /*formatted=*/true);
        for (int c = 3; c <= kColumns; ++c) layout.WriteColumn(record, row, c);
        break;
      case kNormLineRow:
        s.SetActiveCell(row, 1);
        s.SetText("分项");
        layout.ApplyColumnFormat(1);
        layout.SetBorder(kFirstColumnBorder);
        for (int c = 2; c <= kColumns; ++c) layout.WriteColumn(record, row, c);
        ++run.count;
        break;
      case kSubtotalRow:
        WriteSubtotalRow(layout, record, row);
        break;
      default:
        WriteOtherRow(layout, record, row);
        break;
    }
  };
  // A bill item or subtotal row that fits closes the run of norm lines above it. A run of one
  // row has nothing to merge; its cell already has these edges.
  p.hooks.onFits = [&run](PagedLayout& layout, const Record& record, int row) {
    const int kind = RowKind(record);
    if ((kind == kBillItemRow || kind == kSubtotalRow) && run.count > 0) {
      layout.Merge({row - run.count, 1, row - 1, 1});
      layout.BorderRange({row - run.count, 1, row - 1, 1}, kRunBorder);
      run.count = 0;
    }
  };
  p.hooks.pageEnd = [&run](PagedLayout& layout, const Record& record, int row) {
    return EndPage(layout, run, record, row);
  };
  // The pushed-down data-format row fills the last page above the total row.
  p.hooks.lastPageFiller = [](PagedLayout& layout, const Record&, int row) {
    const int filler = layout.StandardLastPageFiller(row);
    layout.Merge({filler, 1, filler, 2});
  };
  Run(connection, sheet, printer, p);
}

}  // namespace

const frame::UnitDef& GB_ZSGCYSB_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_ZSGCYSB",
      .reportName = "工程预算表",
      .workTable = kWorkTable,
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"XMNR", "LongChar", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"DEH", "VarChar(20)", kEmptyDefault},
              {"GCL", "Double", "0"},
              {"DJ", "Double", "0"},
              {"RGF", "Double", "0"},
              {"CLF", "Double", "0"},
              {"JXF", "Double", "0"},
              {"GLF", "Double", "0"},
              {"LR", "Double", "0"},
              {"ZHFY", "Double", "0"},
              {"ZHJJ", "Double", "0"},
              {"ZJ", "Double", "0"},
              {"BZ", "LongChar", kEmptyDefault},
              {"LBBZ", "Integer", "0"},
          },
      .secondDelete = true,
      .refreshNamedRows = &RefreshRows,
      .report = &Report,
      .result = frame::ReportResult::kNull,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
