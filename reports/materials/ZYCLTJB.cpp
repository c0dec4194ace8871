// ZYCLTJB: the main-materials statistics table: every row of the resource summary with code, name,
// unit, quantity, budget price, amount at market price, market price and price difference,
// closed by the last page's subtotal and the grand total.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& ZYCLTJB_Unit() {
  static const frame::UnitDef unit{
      .name = "ZYCLTJB",
      .reportName = "主要材料统计表",
      .workTable = "P_ZYCLTJB",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"BM", "VarChar(20)", kEmptyDefault},
              {"CJMC", "VarChar(20)", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"SL", "Double", "0"},
              {"YSJ", "Double", "0"},
              {"HJ", "Double", "0"},
              {"SCJ", "Double", "0"},
              {"JC", "Double", "0"},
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
