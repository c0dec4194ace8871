// GB_FBFXGCLQDJJB_HBZ: the sub-item pricing table with division subtotals: a heading row per
// division, the division's bill items numbered from 1 and a division subtotal row carrying the
// division's own amount. The option list is shared with GB_FBFXGCLQDJJB.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& GB_FBFXGCLQDJJB_HBZ_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_FBFXGCLQDJJB_HBZ",
      .reportName = "分部分项工程量清单计价表（含分部小计）",
      .workTable = "P_GB_FBFXGCLQDJJB_HBZ",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"XMBM", "VarChar(20)", kEmptyDefault},
              {"XMMC", "LongChar", kEmptyDefault},
              {"JLDW", "VarChar(10)", kEmptyDefault},
              {"GCSL", "Double", "0"},
              {"ZHDJ", "Double", "0"},
              {"HJ", "Double", "0"},
              {"BZ", "VarChar(10)", "0"},
          },
      .secondDelete = true,
      .refreshRows = nullptr,
      .report = nullptr,
      .result = frame::ReportResult::kNull,
      .optionList = kPricingTableOptionList,
  };
  return unit;
}

}  // namespace qzv::reports
