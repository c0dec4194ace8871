// CTJJ_YSB5: the norm-line budget table by cost component with main material: as the table by cost
// component, with the main material per unit beside the amounts; no strike lines.
#include "frame/unit.h"
#include "reports/budget/norm_line_rows.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

// The labour, material and machinery amounts are read as text and go through their text form;
// a NULL one gives the empty text, which the Double column rejects and the refresh ends there.
// The other values are read as floats (a NULL becomes 0), the row kind as a whole number.
// ZC_HJ takes the main material per unit, as ZC_ZHJJ does; no layout reads it.
constexpr FieldRead kReads[] = {
    {"SL", "gcl", ReadMode::kFloat},        {"XJ_ZHJJ", "ZHDJ", ReadMode::kFloat},
    {"ZC_ZHJJ", "ZCF", ReadMode::kFloat},   {"RGF_HJ", "HJ_RGF", ReadMode::kText},
    {"CLF_HJ", "HJ_CLF", ReadMode::kText},  {"JXF_HJ", "HJ_JXF", ReadMode::kText},
    {"GLF_HJ", "HJ_GLF", ReadMode::kFloat}, {"ZC_HJ", "ZCF", ReadMode::kFloat},
    {"LR_HJ", "HJ_LRF", ReadMode::kFloat},  {"XJ_HJ", "HJ_ZHDJ", ReadMode::kFloat},
    {"BZ", "LBBZ", ReadMode::kInteger},
};

void RefreshRows(Connection&, db::Query& query, db::Table& table) {
  AppendNormLineRows(query, table, kNormLineQuery, kReads);
}

// CTJJ_YSB1's sheet, on its template, with fourteen columns; the page-number cells (3, 13)-(3, 14).
// Sheet column 11 shows the main material per unit again (the value of column 7). Without rows the
// sheet stays visible; no strike lines.
const layout::ParameterSheet& Layout() {
  using namespace layout;
  static const ParameterSheet sheet = [] {
    ParameterSheet p = NormLineBudgetSheet("P_CTJJ_YSB5");
    p.columnCount = 14;
    p.columns = {ColumnSpec::Text("XH"),
                 ColumnSpec::Text("DEBM"),
                 ColumnSpec::TrimmedText("FBFXGCMC"),
                 ColumnSpec::Text("DW"),
                 ColumnSpec::Number("SL"),
                 ColumnSpec::Number("XJ_ZHJJ"),
                 ColumnSpec::Number("ZC_ZHJJ"),
                 ColumnSpec::Number("RGF_HJ"),
                 ColumnSpec::Number("CLF_HJ"),
                 ColumnSpec::Number("JXF_HJ"),
                 ColumnSpec::Number("ZC_ZHJJ"),
                 ColumnSpec::Number("GLF_HJ"),
                 ColumnSpec::Number("LR_HJ"),
                 ColumnSpec::Number("XJ_HJ")};
    p.hideWhenEmpty = false;
    p.fit.lastColumn = 14;
    p.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder, kInnerOutlineBorder,
                 kInnerOutlineBorder, kInnerBorder,        kInnerBorder,        kInnerBorder,
                 kInnerBorder,        kInnerBorder,        kInnerBorder,        kInnerBorder,
                 kInnerBorder,        kLastColumnBorder};
    // Columns 1 to 5 each over both column-heading rows, then 6-7 and 8-12 in the first.
    p.headingRepeat.merges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3}, {3, 4, 4, 4},
                              {3, 5, 4, 5}, {3, 6, 3, 7}, {3, 8, 3, 12}};
    p.pageNumbers = {13, 14};
    p.pageSums = PageSums{"XJ_HJ", 14};
    p.strikeLines = false;
    return p;
  }();
  return sheet;
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  layout::Run(connection, sheet, printer, Layout());
}

}  // namespace

const frame::UnitDef& CTJJ_YSB5_Unit() {
  static const frame::UnitDef unit{
      .name = "CTJJ_YSB5",
      .reportName = "定额预算表（按费用组成，含主材）",
      .workTable = "P_CTJJ_YSB5",
      .columns = NormLineColumns({
          {"ZC_ZHJJ", "Double", "0"},
          {"XJ_ZHJJ", "Double", "0"},
          {"RGF_HJ", "Double", "0"},
          {"CLF_HJ", "Double", "0"},
          {"JXF_HJ", "Double", "0"},
          {"GLF_HJ", "Double", "0"},
          {"ZC_HJ", "Double", "0"},
          {"LR_HJ", "Double", "0"},
          {"XJ_HJ", "Double", "0"},
          {"BZ", "VarChar(10)", "0"},
      }),
      .secondDelete = true,
      .refreshRows = RefreshRows,
      .report = Report,
      .result = frame::ReportResult::kEmpty,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
