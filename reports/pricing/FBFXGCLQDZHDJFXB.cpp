// FBFXGCLQDZHDJFXB: the composite unit-price analysis table: one item block per bill item, a detail
// line per named content line closed by the item subtotal row; pages break only between blocks.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& FBFXGCLQDZHDJFXB_Unit() {
  static const frame::UnitDef unit{
      .name = "FBFXGCLQDZHDJFXB",
      .reportName = "分部分项工程量清单综合单价分析表",
      .workTable = "P_FBFXGCLQDZHDJFXB",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(10)", kEmptyDefault},
              {"XMBM", "VarChar(20)", kEmptyDefault},
              {"XMMC", "LongChar", kEmptyDefault},
              {"GCNR", "LongChar", kEmptyDefault},
              {"SL", "Double", "0"},
              {"RGF", "Double", "0"},
              {"CLF", "Double", "0"},
              {"JXSYF", "Double", "0"},
              {"GLF", "Double", "0"},
              {"LR", "Double", "0"},
              {"QT", "Double", "0"},
              {"ZHDJ", "Double", "0"},
              {"DW", "VarChar(20)", kEmptyDefault},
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
