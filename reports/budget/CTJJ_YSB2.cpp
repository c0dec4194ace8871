// CTJJ_YSB2: the norm-line budget table with labour cost: the norm lines with their composite unit
// price, its labour part, the amount and the labour amount; the page sums add the amounts.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& CTJJ_YSB2_Unit() {
  static const frame::UnitDef unit{
      .name = "CTJJ_YSB2",
      .reportName = "定额预算表（含人工费）",
      .workTable = "P_CTJJ_YSB2",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"DEBM", "VarChar(20)", kEmptyDefault},
              {"FBFXGCMC", "LongChar", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"SL", "Double", "0"},
              {"XJ_ZHJJ", "Double", "0"},
              {"RGF_ZHJJ", "Double", "0"},
              {"RGF_ZHHJ", "Double", "0"},
              {"XJ_ZHHJ", "Double", "0"},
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
