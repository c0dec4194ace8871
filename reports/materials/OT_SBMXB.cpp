// OT_SBMXB: the equipment detail list: the resources of category 7 straight from the resource
// summary, with budget price, market price, price difference and the difference amount, closed by
// a total row of the difference amounts. No work table.
#include "frame/unit.h"
#include "reports/materials/resource_list.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  using namespace layout;
  ParameterSheet params;
  // Among resources of equal code the order is the database's (rowid order in SQLite).
  params.source = DataSource::Query("SELECT * FROM rcjhz WHERE SCLB=7 ORDER BY clbh");
  params.columnCount = 8;
  params.columns = {
      ColumnSpec::Text("clbh"),
      ColumnSpec::Text("mc"),
      ColumnSpec::Text("DW").FormatFirst(),
      ColumnSpec::Number("sl").FormatFirst(),
      ColumnSpec::Number("ysj").FormatFirst(),
      ColumnSpec::Number("scj").FormatFirst(),
      ColumnSpec::Number("jc").FormatFirst(),
      ColumnSpec::Number("jchj").FormatFirst(),
  };
  params.headingRows = 4;
  params.placement = Placement::kInsertAll;
  params.stretch = {.column = 2, .minimumTwips = 1000};
  params.projectName = ProjectNameRule::kAlways;
  params.hideWhenEmpty = false;
  params.fit = {};
  params.borders = {kFirstColumnBorder, kInnerBorder, kInnerOutlineBorder, kInnerBorder,
                    kInnerBorder,       kInnerBorder, kInnerBorder,        kLastColumnBorder};
  params.closingReserve = 0;
  params.pageEnd = {
      .kind = PageEndKind::kPlain, .border = true, .stretch = PlainStretch::kToPageFoot};
  params.headingRepeat.kind = HeadingRepeatKind::kOneBlock;
  params.pageNumbers = {.firstColumn = 7, .lastColumn = 7};
  params.pageSums = std::nullopt;
  params.filler.kind = FillerKind::kFormatRowBelow;
  params.filler.reserve = 0;
  params.strikeLines = false;
  RunWithTotalRow(connection, sheet, printer, std::move(params),
                  {.label = "合计", .amount = [](const Record& record) {
                     return record.FieldByName("jchj").AsFloat();
                   }});
}

}  // namespace

const frame::UnitDef& OT_SBMXB_Unit() {
  static const frame::UnitDef unit{
      .name = "OT_SBMXB",
      .reportName = "设备明细表",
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
