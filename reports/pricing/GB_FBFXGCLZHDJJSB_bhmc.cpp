// GB_FBFXGCLZHDJJSB_bhmc: the composite unit-price calculation table without item names: the twin
// of GB_FBFXGCLZHDJJSB without the name column. Its entry points are exported in capitals
// (GB_FBFXGCLZHDJJSB_BHMC_ef_...). No work table.
#include "frame/unit.h"
#include "reports/pricing/calculation_table.h"
#include "reports/units.h"

namespace qzv::reports {
namespace {

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  LayOutCalculationTable(connection, sheet, printer, CalculationTable::kWithoutNames);
}

}  // namespace

const frame::UnitDef& GB_FBFXGCLZHDJJSB_bhmc_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_FBFXGCLZHDJJSB_bhmc",
      .reportName = "分部分项工程量综合单价计算表（不含名称）",
      .workTable = "",
      .columns = {},
      .secondDelete = true,
      .refreshRows = nullptr,
      .report = &Report,
      .result = frame::ReportResult::kEmpty,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
