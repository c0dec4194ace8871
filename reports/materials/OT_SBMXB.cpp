// OT_SBMXB: the equipment detail list: the resources of category 7 straight from the resource
// summary, with budget price, market price, price difference and the difference amount, closed by a
// total row. No work table.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& OT_SBMXB_Unit() {
  static const frame::UnitDef unit{
      .name = "OT_SBMXB",
      .reportName = "设备明细表",
      .workTable = "",
      .columns = {},
      .secondDelete = true,
      .refreshRows = nullptr,
      .report = nullptr,
      .result = frame::ReportResult::kEmpty,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
