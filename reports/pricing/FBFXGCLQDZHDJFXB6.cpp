// FBFXGCLQDZHDJFXB6: the composite unit-price analysis table by norm line with quantities: the twin
// of FBFXGCLQDZHDJFXB5 that also lays out the norm lines' units and quantities.
#include "frame/unit.h"
#include "reports/pricing/norm_line_analysis.h"
#include "reports/units.h"

namespace qzv::reports {
namespace {

// Template: heading rows 1 to 5 (rows 4 and 5 merged in columns 1 to 6, and columns 12 and 13
// over both rows as one cell), the data-format row 6 and a row below it that closes the last
// page; thirteen columns, the page-number cell (3, 12). Columns 6 and 7 are the norm line's own
// unit and quantity, 8 to 12 the costs per unit of the bill item. The fits that measure a row's
// name and norm leave the price column out.
const NormLineAnalysisTwin& Twin() {
  static const NormLineAnalysisTwin twin = [] {
    NormLineAnalysisTwin t;
    t.workTable = "P_FBFXGCLQDZHDJFXB6";
    t.columns = 13;
    t.valueColumns = {{"DW1", true}, {"GCL"}, {"RGF"}, {"CLF"}, {"JXSYF"}, {"GLF"}, {"LR"}};
    t.nameFitLastColumn = 12;
    t.pageNumberColumn = 12;
    t.pageEndBorder = layout::kPageSubtotalBorder;
    t.headingMerges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3},  {3, 4, 4, 4},
                       {3, 5, 4, 5}, {3, 6, 4, 6}, {3, 12, 4, 13}};
    return t;
  }();
  return twin;
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  LayOutNormLineAnalysis(connection, sheet, printer, Twin());
}

}  // namespace

const frame::UnitDef& FBFXGCLQDZHDJFXB6_Unit() {
  static const frame::UnitDef unit{
      .name = "FBFXGCLQDZHDJFXB6",
      .reportName = "分部分项工程量清单综合单价分析表（按定额，含工程量）",
      .workTable = "P_FBFXGCLQDZHDJFXB6",
      .columns = NormLineAnalysisColumns(),
      .secondDelete = false,
      .refreshNamedRows = &AppendNormLineAnalysisRows,
      .report = &Report,
      .result = frame::ReportResult::kEmpty,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
