// GB_ZYCLJGB_HZJC: the main-materials price table: the resources flagged as main materials with
// code, name, specification, unit, quantity, unit price and amount. It owns the work table
// GB_ZYCLJGB_HZJC (no P_ prefix), which GB_ZYCLTJB_HZJC lays out too.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& GB_ZYCLJGB_HZJC_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_ZYCLJGB_HZJC",
      .reportName = "主要材料价格表",
      .workTable = "GB_ZYCLJGB_HZJC",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(10)", kEmptyDefault},
              {"CLBM", "VarChar(20)", kEmptyDefault},
              {"CLMC", "LongChar", kEmptyDefault},
              {"TSYQ", "LongChar", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"SL", "Double", "0"},
              {"YSJ", "Double", "0"},
              {"DJ", "Double", "0"},
              {"HJ", "Double", "0"},
              {"DWJC", "Double", "0"},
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
