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

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  using namespace layout;
  ParameterSheet params;
  // Among resources of equal code the order is the database's (rowid order in SQLite).
  params.source = DataSource::Query("SELECT * FROM rcjhz WHERE WCBZ=1 ORDER BY clbh");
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
  params.headingRows = 4;
  params.placement = Placement::kInsertAll;
  params.stretch = {.column = 2, .minimumTwips = 1000};
  params.projectName = ProjectNameRule::kAlways;
  params.hideWhenEmpty = false;
  params.fit = {};
  params.borders = {kFirstColumnBorder, kInnerBorder, kInnerOutlineBorder,
                    kInnerBorder,       kInnerBorder, kLastColumnBorder};
  params.closingReserve = 0;
  params.pageEnd = {
      .kind = PageEndKind::kPlain, .border = true, .stretch = PlainStretch::kToPageFoot};
  params.headingRepeat.kind = HeadingRepeatKind::kOneBlock;
  params.pageNumbers = {.firstColumn = 5, .lastColumn = 5};
  params.pageSums = std::nullopt;
  params.filler.kind = FillerKind::kFormatRowBelow;
  params.filler.reserve = 0;
  params.strikeLines = false;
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
