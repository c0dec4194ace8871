// FBFXGCLQDZHDJFXB5: the composite unit-price analysis table by norm line: one item block per bill
// item, a detail line per norm line with its costs spread over one unit of the bill item.
#include "frame/unit.h"
#include "reports/pricing/norm_line_analysis.h"
#include "reports/units.h"

namespace qzv::reports {
namespace {

// Template: heading rows 1 to 5 (rows 4 and 5 merged in columns 1, 2, 3, 4 and 11), the
// data-format row 6 and a row below it that closes the last page; eleven columns, the
// page-number cell (3, 10). Columns 6 to 10 are the costs per unit of the bill item.
const NormLineAnalysisTwin& Twin() {
  static const NormLineAnalysisTwin twin = [] {
    NormLineAnalysisTwin t;
    t.workTable = "P_FBFXGCLQDZHDJFXB5";
    t.columns = 11;
    t.valueColumns = {{"RGF"}, {"CLF"}, {"JXSYF"}, {"GLF"}, {"LR"}};
    t.nameFitLastColumn = 11;
    t.pageNumberColumn = 10;
    t.pageEndBorder = layout::kThickBottomBorder;
    t.headingMerges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3}, {3, 4, 4, 4}, {3, 11, 4, 11}};
    return t;
  }();
  return twin;
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  LayOutNormLineAnalysis(connection, sheet, printer, Twin());
}

}  // namespace

const frame::UnitDef& FBFXGCLQDZHDJFXB5_Unit() {
  static const frame::UnitDef unit{
      .name = "FBFXGCLQDZHDJFXB5",
      .reportName = "分部分项工程量清单综合单价分析表（按定额）",
      .workTable = "P_FBFXGCLQDZHDJFXB5",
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
