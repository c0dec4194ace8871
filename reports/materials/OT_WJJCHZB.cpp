// OT_WJJCHZB: the unpriced-materials summary: the resources flagged as unpriced, with market price
// and amount, closed by a total row. No work table.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& OT_WJJCHZB_Unit() {
  static const frame::UnitDef unit{
      .name = "OT_WJJCHZB",
      .reportName = "未计价材料汇总表",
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
