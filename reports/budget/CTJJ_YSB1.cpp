// CTJJ_YSB1: the norm-line budget table: every norm line of the bill with its running number, norm
// code, name, unit, quantity, composite unit price and amount, page by page with a page subtotal
// row at the foot of every page and the grand total at the end.
#include <string>

#include "frame/unit.h"
#include "reports/budget/norm_line_rows.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

// One work row per norm line of the bill, numbered from 1 in key order: the code, name and unit
// as text, the numbers and the row kind copied as stored, so a NULL price or amount stays NULL
// in the work table.
void RefreshRows(Connection&, db::Query& query, db::Table& table) {
  static constexpr FieldRead kReads[] = {
      {"SL", "gcl", ReadMode::kVariant},
      {"ZHJJ", "ZHDJ", ReadMode::kVariant},
      {"ZHHJ", "HJ_ZHDJ", ReadMode::kVariant},
      {"BZ", "LBBZ", ReadMode::kVariant},
  };
  AppendNormLineRows(
      query, table,
      "Select ID,Key1,LBBZ,Code,XMMC,DW,GCL,ZHDJ,HJ_ZHDJ from QD where ((lbbz=4) and (key0=1)) "
      "order by key0,key1,key2,key3,key4",
      kReads);
}

// Template: heading rows 1 to 5, data-format row 6, page subtotal row 7, total row 8.
const layout::ParameterSheet& Layout() {
  using namespace layout;
  static const ParameterSheet sheet = [] {
    ParameterSheet p;
    p.source = DataSource::WorkTable("P_CTJJ_YSB1");
    p.columnCount = 7;
    p.columns = {
        ColumnSpec::Text("XH"),    ColumnSpec::Text("DEBM"), ColumnSpec::TrimmedText("FBFXGCMC"),
        ColumnSpec::Text("DW"),    ColumnSpec::Number("SL"), ColumnSpec::Number("ZHJJ"),
        ColumnSpec::Number("ZHHJ")};
    p.headingRows = 5;
    p.placement = Placement::kFormatRowFirst;
    p.stretch.column = 3;
    p.stretch.minimumTwips = 1000;
    p.projectName = ProjectNameRule::kWhenNotEmpty;
    p.presetRows = {7, 8};
    p.hideWhenEmpty = true;
    p.fit.afterColumns = {3};
    p.fit.lastColumn = 7;
    p.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder, kInnerOutlineBorder,
                 kInnerOutlineBorder, kInnerOutlineBorder, kLastColumnBorder};
    p.closingReserve = kDataRowHeight;
    p.pageEnd.kind = PageEndKind::kSubtotal;
    p.pageEnd.border = true;
    // Columns 1 to 5 each over both column-heading rows, then 6 and 7 in the first.
    p.headingRepeat.kind = HeadingRepeatKind::kTitleThenBlock;
    p.headingRepeat.merges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3},
                              {3, 4, 4, 4}, {3, 5, 4, 5}, {3, 6, 3, 7}};
    p.pageNumbers.firstColumn = 6;
    p.pageNumbers.lastColumn = 7;
    p.pageSums = PageSums{"ZHHJ", 7};
    p.filler.kind = FillerKind::kInsertBelowLast;
    p.filler.reserve = 300;
    p.strikeLines = true;
    return p;
  }();
  return sheet;
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  layout::Run(connection, sheet, printer, Layout());
}

}  // namespace

const frame::UnitDef& CTJJ_YSB1_Unit() {
  static const frame::UnitDef unit{
      .name = "CTJJ_YSB1",
      .reportName = "定额预算表",
      .workTable = "P_CTJJ_YSB1",
      .columns = NormLineColumns({
          {"ZHJJ", "Double", "0"},
          {"ZHHJ", "Double", "0"},
          {"BZ", "VarChar(10)", "0"},
      }),
      .secondDelete = true,
      .refreshRows = RefreshRows,
      .report = Report,
      .result = frame::ReportResult::kNull,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
