// CTJJ_YSB4: the norm-line budget table by cost component: the norm lines with their composite unit
// price and the amounts of labour, material, machinery, management fee, profit and the total.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& CTJJ_YSB4_Unit() {
  static const frame::UnitDef unit{
      .name = "CTJJ_YSB4",
      .reportName = "定额预算表（按费用组成）",
      .workTable = "P_CTJJ_YSB4",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"DEBM", "VarChar(20)", kEmptyDefault},
              {"FBFXGCMC", "LongChar", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"SL", "Double", "0"},
              {"ZHJJ", "Double", "0"},
              {"RGF_HJ", "Double", "0"},
              {"CLF_HJ", "Double", "0"},
              {"JXF_HJ", "Double", "0"},
              {"GLF_HJ", "Double", "0"},
              {"LR_HJ", "Double", "0"},
              {"XJ_HJ", "Double", "0"},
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
