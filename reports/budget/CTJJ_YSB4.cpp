// CTJJ_YSB4: the norm-line budget table by cost component: the norm lines with their composite unit
// price and the amounts of labour, material, machinery, management fee, profit and the total.
#include "frame/unit.h"
#include "reports/budget/norm_line_rows.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

// The labour, material and machinery amounts are read as text and go through their text form;
// a NULL one gives the empty text, which the Double column rejects and the refresh ends there.
// The other amounts are copied as stored.
constexpr FieldRead kReads[] = {
    {"SL", "gcl", ReadMode::kVariant},       {"ZHJJ", "ZHDJ", ReadMode::kVariant},
    {"RGF_HJ", "HJ_RGF", ReadMode::kText},   {"CLF_HJ", "HJ_CLF", ReadMode::kText},
    {"JXF_HJ", "HJ_JXF", ReadMode::kText},   {"GLF_HJ", "HJ_GLF", ReadMode::kVariant},
    {"LR_HJ", "HJ_LRF", ReadMode::kVariant}, {"XJ_HJ", "HJ_ZHDJ", ReadMode::kVariant},
    {"BZ", "LBBZ", ReadMode::kVariant},
};

void RefreshRows(Connection&, db::Query& query, db::Table& table) {
  AppendNormLineRows(query, table, kNormLineQuery, kReads);
}

// CTJJ_YSB1's sheet, on its template, with twelve columns in the stored order; the page-number
// cells (3, 11)-(3, 12).
const layout::ParameterSheet& Layout() {
  using namespace layout;
  static const ParameterSheet sheet = [] {
    ParameterSheet p = NormLineBudgetSheet("P_CTJJ_YSB4");
    p.columnCount = 12;
    p.columns = {ColumnSpec::Text("XH"),
                 ColumnSpec::Text("DEBM"),
                 ColumnSpec::TrimmedText("FBFXGCMC"),
                 ColumnSpec::Text("DW"),
                 ColumnSpec::Number("SL"),
                 ColumnSpec::Number("ZHJJ"),
                 ColumnSpec::Number("RGF_HJ"),
                 ColumnSpec::Number("CLF_HJ"),
                 ColumnSpec::Number("JXF_HJ"),
                 ColumnSpec::Number("GLF_HJ"),
                 ColumnSpec::Number("LR_HJ"),
                 ColumnSpec::Number("XJ_HJ")};
    p.fit.lastColumn = 12;
    p.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder, kInnerOutlineBorder,
                 kInnerOutlineBorder, kInnerBorder,        kInnerBorder,        kInnerBorder,
                 kInnerBorder,        kInnerBorder,        kInnerBorder,        kLastColumnBorder};
    // Columns 1 to 6 each over both column-heading rows, then 7 to 12 in the first.
    p.headingRepeat.merges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3}, {3, 4, 4, 4},
                              {3, 5, 4, 5}, {3, 6, 4, 6}, {3, 7, 3, 12}};
    p.pageNumbers = {11, 12};
    p.pageSums = PageSums{"XJ_HJ", 12};
    // The strike lines stay those of the seven-column table: columns 7 to 12 of the page
    // subtotal rows get none.
    return p;
  }();
  return sheet;
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  layout::Run(connection, sheet, printer, Layout());
}

}  // namespace

const frame::UnitDef& CTJJ_YSB4_Unit() {
  static const frame::UnitDef unit{
      .name = "CTJJ_YSB4",
      .reportName = "定额预算表（按费用组成）",
      .workTable = "P_CTJJ_YSB4",
      .columns = NormLineColumns({
          {"ZHJJ", "Double", "0"},
          {"RGF_HJ", "Double", "0"},
          {"CLF_HJ", "Double", "0"},
          {"JXF_HJ", "Double", "0"},
          {"GLF_HJ", "Double", "0"},
          {"LR_HJ", "Double", "0"},
          {"XJ_HJ", "Double", "0"},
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
