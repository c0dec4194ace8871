// GB_ZHDJYSFXB: the composite unit-price budget analysis table: one numbered row per norm line with
// its labour, material and machinery cost per unit, its composite charges and its statutory fee
// plus tax from the project's rates. No subtotals, no totals.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& GB_ZHDJYSFXB_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_ZHDJYSFXB",
      .reportName = "综合单价预算分析表",
      .workTable = "P_GB_ZHDJYSFXB",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"XMMC", "LongChar", kEmptyDefault},
              {"RGF", "Double", "0"},
              {"CLF", "Double", "0"},
              {"JXF", "Double", "0"},
              {"ZHQF", "Double", "0"},
              {"SF", "Double", "0"},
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
