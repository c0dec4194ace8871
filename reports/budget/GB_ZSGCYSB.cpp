// GB_ZSGCYSB: the works budget table: the bill in key order as division rows, bill items, their
// norm lines and a division subtotal row closing each division, with the grand total of the
// division subtotals at the foot of every full page and below the data.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& GB_ZSGCYSB_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_ZSGCYSB",
      .reportName = "工程预算表",
      .workTable = "P_GB_ZSGCYSB",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"XMNR", "LongChar", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"DEH", "VarChar(20)", kEmptyDefault},
              {"GCL", "Double", "0"},
              {"DJ", "Double", "0"},
              {"RGF", "Double", "0"},
              {"CLF", "Double", "0"},
              {"JXF", "Double", "0"},
              {"GLF", "Double", "0"},
              {"LR", "Double", "0"},
              {"ZHFY", "Double", "0"},
              {"ZHJJ", "Double", "0"},
              {"ZJ", "Double", "0"},
              {"BZ", "LongChar", kEmptyDefault},
              {"LBBZ", "Integer", "0"},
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
