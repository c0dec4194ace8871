// CTJJ_YSB1: the norm-line budget table: every norm line of the bill with its running number, norm
// code, name, unit, quantity, composite unit price and amount, page by page with a page subtotal
// row at the foot of every page and the grand total at the end.

#include "frame/unit.h"
#include "reports/budget/norm_line_rows.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

// One work row per norm line of the bill, numbered from 1 in key order: the code, name and unit
// as text, the numbers and the row kind copied as stored, so a NULL price or amount stays NULL
// in the work table.
void RefreshRows(Connection&, db::Query& query, db::Table& table) {
  static constexpr FieldRead kReads[] = {
      {"SL", "gcl", ReadMode::kVariant},
      {"ZHJJ", "ZHDJ", ReadMode::kVariant},
      {"ZHHJ", "HJ_ZHDJ", ReadMode::kVariant},
      {"BZ", "LBBZ", ReadMode::kVariant},
  };
  AppendNormLineRows(
      query, table,
      "Select ID,Key1,LBBZ,Code,XMMC,DW,GCL,ZHDJ,HJ_ZHDJ from QD where ((lbbz=4) and (key0=1)) "
      "order by key0,key1,key2,key3,key4",
      kReads);
}

// The plain norm-line budget sheet, the one the variants start from.
const layout::ParameterSheet& Layout() {
  static const layout::ParameterSheet sheet = NormLineBudgetSheet("P_CTJJ_YSB1");
  return sheet;
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  layout::Run(connection, sheet, printer, Layout());
}

}  // namespace

const frame::UnitDef& CTJJ_YSB1_Unit() {
  static const frame::UnitDef unit{
      .name = "CTJJ_YSB1",
      .reportName = "定额预算表",
      .workTable = "P_CTJJ_YSB1",
      .columns = NormLineColumns({
          {"ZHJJ", "Double", "0"},
          {"ZHHJ", "Double", "0"},
          {"BZ", "VarChar(10)", "0"},
      }),
      .secondDelete = true,
      .refreshRows = RefreshRows,
      .report = Report,
      .result = frame::ReportResult::kNull,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
