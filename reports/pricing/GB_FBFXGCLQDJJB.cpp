// GB_FBFXGCLQDJJB: the sub-item pricing table with cost breakdown: the rows of the table with
// division subtotals, each bill item also with its main-material, installation and management-fee-
// and-profit costs per unit and as amounts.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& GB_FBFXGCLQDJJB_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_FBFXGCLQDJJB",
      .reportName = "分部分项工程量清单计价表（含费用组成）",
      .workTable = "P_CTJJ_FBFXGCLQDJJB",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"XMBM", "VarChar(20)", kEmptyDefault},
              {"XMMC", "LongChar", kEmptyDefault},
              {"JLDW", "VarChar(10)", kEmptyDefault},
              {"GCSL", "Double", "0"},
              {"ZCF", "Double", "0"},
              {"AZF", "Double", "0"},
              {"GLFLR", "Double", "0"},
              {"ZHDJ", "Double", "0"},
              {"ZCF_ZH", "Double", "0"},
              {"AZF_ZH", "Double", "0"},
              {"GLFLR_ZH", "Double", "0"},
              {"HJ", "Double", "0"},
              {"BZ_1", "Double", "0"},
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
