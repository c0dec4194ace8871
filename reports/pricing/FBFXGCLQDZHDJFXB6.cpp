// FBFXGCLQDZHDJFXB6: the composite unit-price analysis table by norm line with quantities: the twin
// of FBFXGCLQDZHDJFXB5 that also lays out the norm lines' units and quantities.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& FBFXGCLQDZHDJFXB6_Unit() {
  static const frame::UnitDef unit{
      .name = "FBFXGCLQDZHDJFXB6",
      .reportName = "分部分项工程量清单综合单价分析表（按定额，含工程量）",
      .workTable = "P_FBFXGCLQDZHDJFXB6",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(10)", kEmptyDefault},
              {"XMBM", "VarChar(20)", kEmptyDefault},
              {"XMMC", "LongChar", kEmptyDefault},
              {"DEH", "Varchar(20)", kEmptyDefault},
              {"DEZM", "LongChar", kEmptyDefault},
              {"DW1", "VarChar(20)", kEmptyDefault},
              {"GCL", "Double", "0"},
              {"RGF", "Double", "0"},
              {"CLF", "Double", "0"},
              {"JXSYF", "Double", "0"},
              {"GLF", "Double", "0"},
              {"LR", "Double", "0"},
              {"ZHDJ", "Double", "0"},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"BZ", "VarChar(1)", kEmptyDefault},
          },
      .secondDelete = false,
      .refreshRows = nullptr,
      .report = nullptr,
      .result = frame::ReportResult::kEmpty,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
