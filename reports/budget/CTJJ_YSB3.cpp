// CTJJ_YSB3: the norm-line budget table with base price: the norm lines with their base unit price
// and base-price amount beside the composite unit price and composite amount.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& CTJJ_YSB3_Unit() {
  static const frame::UnitDef unit{
      .name = "CTJJ_YSB3",
      .reportName = "定额预算表（含基价）",
      .workTable = "P_CTJJ_YSB3",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"DEBM", "VarChar(20)", kEmptyDefault},
              {"FBFXGCMC", "LongChar", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"SL", "Double", "0"},
              {"XJ_JJ", "Double", "0"},
              {"HJ_JJ", "Double", "0"},
              {"HJ_ZHJJ", "Double", "0"},
              {"XJ_ZHJJ", "Double", "0"},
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
