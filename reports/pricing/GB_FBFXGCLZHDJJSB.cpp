// GB_FBFXGCLZHDJJSB: the composite unit-price calculation table: the bill rows in key order with
// the composite unit price and its parts per unit; only the bill items are numbered. It has no work
// table and reads the project database directly when it lays out.
#include "frame/unit.h"
#include "reports/pricing/calculation_table.h"
#include "reports/units.h"

namespace qzv::reports {
namespace {

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  LayOutCalculationTable(connection, sheet, printer, CalculationTable::kWithNames);
}

}  // namespace

const frame::UnitDef& GB_FBFXGCLZHDJJSB_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_FBFXGCLZHDJJSB",
      .reportName = "分部分项工程量综合单价计算表",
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
