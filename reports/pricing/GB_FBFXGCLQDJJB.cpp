// GB_FBFXGCLQDJJB: the sub-item pricing table with cost breakdown: the rows of the table with
// division subtotals, each bill item also with its main-material, installation and management-fee-
// and-profit costs per unit and as amounts. The layout is the engine in cost_breakdown.
#include <initializer_list>

#include "common/item_names.h"
#include "common/option_keys.h"
#include "frame/unit.h"
#include "reports/pricing/cost_breakdown.h"
#include "reports/pricing/division_subtotals.h"
#include "reports/units.h"

namespace qzv::reports {
namespace {

// The sum of the fields as read, added in order: NULL when any of them is NULL.
Variant SumOf(const db::RecordCursor& item, std::initializer_list<const char*> fields) {
  Variant sum;
  bool first = true;
  for (const char* field : fields) {
    sum = first ? item.FieldByName(field) : Variant::Add(sum, item.FieldByName(field));
    first = false;
  }
  return sum;
}

// Heading and subtotal rows leave every cost column at its default 0.
void CostColumns(const db::RecordCursor& item, db::Table& table) {
  table.SetField("ZCF", item.FieldByName("zcf"));
  table.SetField("AZF", SumOf(item, {"rgf", "clf", "jxf"}));
  table.SetField("GLFLR", SumOf(item, {"glf", "lrf"}));
  table.SetField("ZCF_ZH", item.FieldByName("hj_zcf"));
  table.SetField("AZF_ZH", SumOf(item, {"hj_rgf", "hj_clf", "hj_jxf"}));
  table.SetField("GLFLR_ZH", SumOf(item, {"hj_glf", "hj_lrf"}));
}

// The item names know modes 1 to 7: mode 7 lists the item's content lines.
void RefreshRows(Connection& connection, db::Query& query, db::Table& table,
                 std::int32_t itemNameMode) {
  ItemNamer namer(connection, itemNameMode, ItemNameModes::kOneToSeven);
  query.SetSQL(
      "Select * from QD where (((LBBZ=1) or (lbbz=2) or (lbbz=3) or (lbbz=4)) and (key0=1)) "
      "order by key0,key1,key2,key3,key4");
  query.Open();
  AppendDivisionGroups(query, table, namer, CostColumns);
}

// The option keys are cleared whatever the host chose: nothing in the layout reads them.
void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  ClearOptionKeys(connection.ConnectionString());
  LayoutPricingTableWithCostBreakdown(connection, sheet, printer, "TB", false, false);
}

}  // namespace

const frame::UnitDef& GB_FBFXGCLQDJJB_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_FBFXGCLQDJJB",
      .reportName = "分部分项工程量清单计价表（含费用组成）",
      .workTable = "P_CTJJ_FBFXGCLQDJJB",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"XMBM", "VarChar(20)", kEmptyDefault},
              {"XMMC", "LongChar", kEmptyDefault},
              {"JLDW", "VarChar(10)", kEmptyDefault},
              {"GCSL", "Double", "0"},
              {"ZCF", "Double", "0"},
              {"AZF", "Double", "0"},
              {"GLFLR", "Double", "0"},
              {"ZHDJ", "Double", "0"},
              {"ZCF_ZH", "Double", "0"},
              {"AZF_ZH", "Double", "0"},
              {"GLFLR_ZH", "Double", "0"},
              {"HJ", "Double", "0"},
              {"BZ_1", "Double", "0"},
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
