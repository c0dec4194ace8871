// OT_WJJCHZB: the unpriced-materials summary: the resources flagged as unpriced, with market price
// and amount, closed by a total row of the amounts. No work table.
#include "frame/unit.h"
#include "reports/materials/resource_list.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

double Amount(const layout::Record& record) {
  return record.FieldByName("sl").AsFloat() * record.FieldByName("scj").AsFloat();
}

// OT_SBMXB's sheet with six columns, the last one the amount, and the page-number cell (3, 5).
void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  using namespace layout;
  // Among resources of equal code the order is the database's (rowid order in SQLite).
  ParameterSheet params = ResourceListSheet("SELECT * FROM rcjhz WHERE WCBZ=1 ORDER BY clbh");
  params.columnCount = 6;
  params.columns = {
      ColumnSpec::Text("clbh"),
      ColumnSpec::Text("mc"),
      ColumnSpec::Text("DW").FormatFirst(),
      ColumnSpec::Number("sl").FormatFirst(),
      ColumnSpec::Number("scj").FormatFirst(),
      ColumnSpec::Custom([](const Record& record) -> CellContent {
        return Amount(record);
      }).FormatFirst(),
  };
  params.borders = {kFirstColumnBorder, kInnerBorder, kInnerOutlineBorder,
                    kInnerBorder,       kInnerBorder, kLastColumnBorder};
  params.pageNumbers = {.firstColumn = 5, .lastColumn = 5};
  RunWithTotalRow(connection, sheet, printer, std::move(params),
                  {.label = "未计价材料用量 小计", .amount = &Amount});
}

}  // namespace

const frame::UnitDef& OT_WJJCHZB_Unit() {
  static const frame::UnitDef unit{
      .name = "OT_WJJCHZB",
      .reportName = "未计价材料汇总表",
      .workTable = "",
      .columns = {},
      .secondDelete = true,
      .refreshRows = nullptr,
      .report = &Report,
      .result = frame::ReportResult::kEmpty,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
