// CTJJ_YSB1: the norm-line budget table: every norm line of the bill with its running number, norm
// code, name, unit, quantity, composite unit price and amount, page by page with a page subtotal
// row at the foot of every page and the grand total at the end.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& CTJJ_YSB1_Unit() {
  static const frame::UnitDef unit{
      .name = "CTJJ_YSB1",
      .reportName = "定额预算表",
      .workTable = "P_CTJJ_YSB1",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"DEBM", "VarChar(20)", kEmptyDefault},
              {"FBFXGCMC", "LongChar", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"SL", "Double", "0"},
              {"ZHJJ", "Double", "0"},
              {"ZHHJ", "Double", "0"},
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
