// OT_SBMXB: the equipment detail list: the resources of category 7 straight from the resource
// summary, with budget price, market price, price difference and the difference amount, closed by
// a total row of the difference amounts. No work table.
#include "frame/unit.h"
#include "reports/materials/resource_list.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

// The resource lists' sheet as it stands (resource_list.h), on the equipment.
void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  using namespace layout;
  // Among resources of equal code the order is the database's (rowid order in SQLite).
  RunWithTotalRow(connection, sheet, printer,
                  ResourceListSheet("SELECT * FROM rcjhz WHERE SCLB=7 ORDER BY clbh"),
                  {.label = "合计", .amount = [](const Record& record) {
                     return record.FieldByName("jchj").AsFloat();
                   }});
}

}  // namespace

const frame::UnitDef& OT_SBMXB_Unit() {
  static const frame::UnitDef unit{
      .name = "OT_SBMXB",
      .reportName = "设备明细表",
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
