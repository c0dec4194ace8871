// CTJJ_YSB3: the norm-line budget table with base price: the norm lines with their base unit price
// and base-price amount beside the composite unit price and composite amount.
#include "frame/unit.h"
#include "reports/budget/norm_line_rows.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

// Every price and amount is read as a float: a NULL becomes 0.
constexpr FieldRead kReads[] = {
    {"SL", "gcl", ReadMode::kFloat},          {"XJ_ZHJJ", "ZHDJ", ReadMode::kFloat},
    {"XJ_JJ", "JJ", ReadMode::kFloat},        {"HJ_JJ", "HJ_JJ", ReadMode::kFloat},
    {"HJ_ZHJJ", "HJ_ZHDJ", ReadMode::kFloat},
};

void RefreshRows(Connection&, db::Query& query, db::Table& table) {
  AppendNormLineRows(query, table, kNormLineQuery, kReads);
}

// CTJJ_YSB1's sheet, on its template, with nine columns; the page-number cells (3, 8)-(3, 9). The
// stored order (XJ_JJ, HJ_JJ, HJ_ZHJJ, XJ_ZHJJ) is not the sheet order. The page sums add the
// composite amount alone.
const layout::ParameterSheet& Layout() {
  using namespace layout;
  static const ParameterSheet sheet = [] {
    ParameterSheet p = NormLineBudgetSheet("P_CTJJ_YSB3");
    p.columnCount = 9;
    p.columns = {
        ColumnSpec::Text("XH"),      ColumnSpec::Text("DEBM"),      NameReadAsVariant(),
        ColumnSpec::Text("DW"),      ColumnSpec::Number("SL"),      ColumnSpec::Number("XJ_JJ"),
        ColumnSpec::Number("HJ_JJ"), ColumnSpec::Number("XJ_ZHJJ"), ColumnSpec::Number("HJ_ZHJJ")};
    p.fit.lastColumn = 9;
    p.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder,
                 kInnerOutlineBorder, kInnerOutlineBorder, kInnerOutlineBorder,
                 kInnerBorder,        kInnerOutlineBorder, kLastColumnBorder};
    // Columns 1 to 5 each over both column-heading rows, then 6-7 and 8-9 in the first.
    p.headingRepeat.merges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3}, {3, 4, 4, 4},
                              {3, 5, 4, 5}, {3, 6, 3, 7}, {3, 8, 3, 9}};
    p.pageNumbers = {8, 9};
    p.pageSums = PageSums{"HJ_ZHJJ", 9};
    return p;
  }();
  return sheet;
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  layout::Run(connection, sheet, printer, Layout());
}

}  // namespace

const frame::UnitDef& CTJJ_YSB3_Unit() {
  static const frame::UnitDef unit{
      .name = "CTJJ_YSB3",
      .reportName = "定额预算表（含基价）",
      .workTable = "P_CTJJ_YSB3",
      .columns = NormLineColumns({
          {"XJ_JJ", "Double", "0"},
          {"HJ_JJ", "Double", "0"},
          {"HJ_ZHJJ", "Double", "0"},
          {"XJ_ZHJJ", "Double", "0"},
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
