// CTJJ_YSB2: the norm-line budget table with labour cost: the norm lines with their composite unit
// price, its labour part, the amount and the labour amount; the page sums add the amounts.
#include "frame/unit.h"
#include "reports/budget/norm_line_rows.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

// Every amount is copied as stored: a NULL price or amount stays NULL in the work table and
// prints as 0.
constexpr FieldRead kReads[] = {
    {"SL", "gcl", ReadMode::kVariant},          {"XJ_ZHJJ", "ZHDJ", ReadMode::kVariant},
    {"RGF_ZHJJ", "RGF", ReadMode::kVariant},    {"XJ_ZHHJ", "HJ_ZHDJ", ReadMode::kVariant},
    {"RGF_ZHHJ", "HJ_RGF", ReadMode::kVariant},
};

void RefreshRows(Connection&, db::Query& query, db::Table& table) {
  AppendNormLineRows(query, table, kNormLineQuery, kReads);
}

// CTJJ_YSB1's sheet, on its template, with nine columns; the page-number cells (3, 8)-(3, 9).
//
// The page sums add the amount of sheet column 8 (XJ_ZHHJ) and are printed in column 9, the
// column that shows the labour amount in the data rows: the subtotal and total rows carry the
// page's amount at the right end of the row, as every norm-line budget table does, and their
// template cells in columns 1 to 8 say what the figure is.
const layout::ParameterSheet& Layout() {
  using namespace layout;
  static const ParameterSheet sheet = [] {
    ParameterSheet p = NormLineBudgetSheet("P_CTJJ_YSB2");
    p.columnCount = 9;
    p.columns = {ColumnSpec::Text("XH"),
                 ColumnSpec::Text("DEBM"),
                 NameReadAsVariant(),
                 ColumnSpec::Text("DW"),
                 ColumnSpec::Number("SL"),
                 ColumnSpec::Number("XJ_ZHJJ"),
                 ColumnSpec::Number("RGF_ZHJJ"),
                 ColumnSpec::Number("XJ_ZHHJ"),
                 ColumnSpec::Number("RGF_ZHHJ")};
    p.fit.lastColumn = 9;
    p.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder,
                 kInnerOutlineBorder, kInnerOutlineBorder, kInnerOutlineBorder,
                 kInnerBorder,        kInnerOutlineBorder, kLastColumnBorder};
    // Columns 1 to 5 each over both column-heading rows, then 6-7 and 8-9 in the first.
    p.headingRepeat.merges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3}, {3, 4, 4, 4},
                              {3, 5, 4, 5}, {3, 6, 3, 7}, {3, 8, 3, 9}};
    p.pageNumbers = {8, 9};
    p.pageSums = PageSums{"XJ_ZHHJ", 9};
    return p;
  }();
  return sheet;
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  layout::Run(connection, sheet, printer, Layout());
}

}  // namespace

const frame::UnitDef& CTJJ_YSB2_Unit() {
  static const frame::UnitDef unit{
      .name = "CTJJ_YSB2",
      .reportName = "定额预算表（含人工费）",
      .workTable = "P_CTJJ_YSB2",
      .columns = NormLineColumns({
          {"XJ_ZHJJ", "Double", "0"},
          {"RGF_ZHJJ", "Double", "0"},
          {"RGF_ZHHJ", "Double", "0"},
          {"XJ_ZHHJ", "Double", "0"},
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
