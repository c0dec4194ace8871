// GB_ZSGCLYLB: the works quantity overview: one row per bill item in bill order (number, composed
// name, quantity, unit, composite unit price, amount, remark) and the sum of all amounts in Chinese
// capital numerals in the footer row.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& GB_ZSGCLYLB_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_ZSGCLYLB",
      .reportName = "工程量一览表",
      .workTable = "P_ZSGCLYLB",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"GCXM", "LongChar", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"GCL", "Double", "0"},
              {"DJ", "Double", "0"},
              {"GCZJ", "Double", "0"},
              {"BZ", "LongChar", kEmptyDefault},
          },
      .secondDelete = true,
      .refreshRows = nullptr,
      .report = nullptr,
      .result = frame::ReportResult::kNull,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
