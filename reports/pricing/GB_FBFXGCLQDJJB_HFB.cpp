// GB_FBFXGCLQDJJB_HFB: the sub-item pricing table by code division: the bill items in code order,
// grouped in two levels of code divisions named from the report database, with division subtotals,
// the supplementary items at the end and a closing total row.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& GB_FBFXGCLQDJJB_HFB_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_FBFXGCLQDJJB_HFB",
      .reportName = "分部分项工程量清单计价表（按编码分部）",
      .workTable = "P_GB_FBFXGCLQDJJB_FB_2",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(10)", kEmptyDefault},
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
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
