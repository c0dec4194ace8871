// GB_ZYCLJGB_HZJC: the main-materials price table: the resources flagged as main materials with
// code, name, model and size, unit, quantity, unit price and amount. It owns the work table
// GB_ZYCLJGB_HZJC (no P_ prefix), which GB_ZYCLTJB_HZJC lays out too.
//
// The pages end without stretching: the page's last row keeps its height and gains a thick bottom
// edge, and the gap to the page foot stays empty. The report prints no subtotal and no total.
#include "frame/unit.h"
#include "reports/materials/resource_list.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

// The main materials by category, then code. HJ is left at its default: both layouts print the
// products of the printed quantity and price instead.
void RefreshRows(Connection&, db::Query& query, db::Table& table) {
  query.SetSQL("SELECT * FROM rcjhz WHERE (SCBZ=1) AND (ZCBZ=1) ORDER BY sclb,clbh ASC");
  query.Open();
  const int count = query.RecordCount();
  for (int k = 1; k <= count; ++k) {
    table.Append();
    table.SetField("XH", Variant::Text(std::to_string(k)));
    table.SetField("CLBM", Variant::Text(query.FieldByName("CLBH").AsText()));
    table.SetField("CLMC", Variant::Text(query.FieldByName("MC").AsText()));
    table.SetField("TSYQ", Variant::Text(query.FieldByName("XHGG").AsText()));
    table.SetField("DW", Variant::Text(query.FieldByName("DW").AsText()));
    table.SetField("SL", Variant::Float(query.FieldByName("SL").AsFloat()));
    table.SetField("YSJ", Variant::Float(query.FieldByName("ysj").AsFloat()));
    table.SetField("DJ", Variant::Float(query.FieldByName("SCJ").AsFloat()));
    table.SetField("DWJC", Variant::Float(query.FieldByName("JC").AsFloat()));
    table.SetField("SortIndex", Variant::Integer(k));
    table.Post();
    query.Next();
  }
}

// The price table's sheet as it stands (resource_list.h).
void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  layout::Run(connection, sheet, printer, MainMaterialsPriceSheet());
}

}  // namespace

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
      .refreshRows = &RefreshRows,
      .report = &Report,
      .result = frame::ReportResult::kEmpty,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
