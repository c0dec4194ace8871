// CTJJ_YSB5: the norm-line budget table by cost component with main material: as the table by cost
// component, with the main material per unit beside the amounts; no strike lines.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& CTJJ_YSB5_Unit() {
  static const frame::UnitDef unit{
      .name = "CTJJ_YSB5",
      .reportName = "定额预算表（按费用组成，含主材）",
      .workTable = "P_CTJJ_YSB5",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"DEBM", "VarChar(20)", kEmptyDefault},
              {"FBFXGCMC", "LongChar", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"SL", "Double", "0"},
              {"ZC_ZHJJ", "Double", "0"},
              {"XJ_ZHJJ", "Double", "0"},
              {"RGF_HJ", "Double", "0"},
              {"CLF_HJ", "Double", "0"},
              {"JXF_HJ", "Double", "0"},
              {"GLF_HJ", "Double", "0"},
              {"ZC_HJ", "Double", "0"},
              {"LR_HJ", "Double", "0"},
              {"XJ_HJ", "Double", "0"},
              {"BZ", "VarChar(10)", "0"},
          },
      .secondDelete = true,
      .refreshRows = nullptr,
      .report = nullptr,
      .result = frame::ReportResult::kEmpty,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
