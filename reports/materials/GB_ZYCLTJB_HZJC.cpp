// GB_ZYCLTJB_HZJC: the main-materials price-difference table: budget price, unit price, unit price
// difference and the difference amount of the main materials. It has no work table of its own and
// lays out the table GB_ZYCLJGB_HZJC, whose create and refresh must have run.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& GB_ZYCLTJB_HZJC_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_ZYCLTJB_HZJC",
      .reportName = "主要材料价差表",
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
