// GB_FBFXGCLQDJJB_HBZ: the sub-item pricing table with division subtotals: a heading row per
// division, the division's bill items numbered from 1 and a division subtotal row carrying the
// division's own amount. The option list is shared with GB_FBFXGCLQDJJB. The layout is the engine
// in division_subtotals.
#include "common/item_names.h"
#include "common/option_keys.h"
#include "frame/unit.h"
#include "reports/pricing/division_subtotals.h"
#include "reports/units.h"

namespace qzv::reports {
namespace {

// The item names know modes 1 to 6; mode 7 gives the plain name here.
void RefreshRows(Connection& connection, db::Query& query, db::Table& table,
                 std::int32_t itemNameMode) {
  ItemNamer namer(connection, itemNameMode, ItemNameModes::kOneToSix);
  query.SetSQL(
      "Select ID,Key1,LBBZ,Code,XMMC,DW,GCL,ZHDJ,HJ_ZHDJ from QD where (((LBBZ=1) or (lbbz=2) or "
      "(lbbz=3) or (lbbz=4)) and (key0=1)) order by key0,key1,key2,key3,key4");
  query.Open();
  AppendDivisionGroups(query, table, namer);
}

// The option keys are cleared whatever the host chose: nothing in the layout reads them.
void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  ClearOptionKeys(connection.ConnectionString());
  LayoutPricingTableWithDivisionSubtotals(connection, sheet, printer, "TB", false, false);
}

}  // namespace

const frame::UnitDef& GB_FBFXGCLQDJJB_HBZ_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_FBFXGCLQDJJB_HBZ",
      .reportName = "分部分项工程量清单计价表（含分部小计）",
      .workTable = "P_GB_FBFXGCLQDJJB_HBZ",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"XMBM", "VarChar(20)", kEmptyDefault},
              {"XMMC", "LongChar", kEmptyDefault},
              {"JLDW", "VarChar(10)", kEmptyDefault},
              {"GCSL", "Double", "0"},
              {"ZHDJ", "Double", "0"},
              {"HJ", "Double", "0"},
              {"BZ", "VarChar(10)", "0"},
          },
      .secondDelete = true,
      .refreshNamedRows = RefreshRows,
      .report = Report,
      .result = frame::ReportResult::kNull,
      .optionList = kPricingTableOptionList,
  };
  return unit;
}

}  // namespace qzv::reports
