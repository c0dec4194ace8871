// GB_ZYCLTJB_HZJC: the main-materials price-difference table: budget price, unit price, unit price
// difference and the difference amount of the main materials. It has no work table of its own and
// lays out the table GB_ZYCLJGB_HZJC, whose create and refresh must have run.
//
// Nothing checks that they did: on a project where the table was never made the layout ends with
// the database's error on opening it, before it writes anything; before a refresh it prints
// whatever the table holds.
#include "frame/unit.h"
#include "reports/materials/resource_list.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

// The price table's sheet with nine columns, the last one the difference amount, their own row
// fit, borders and heading repeat, and the page-number cell (3, 8).
void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  using namespace layout;
  ParameterSheet params = MainMaterialsPriceSheet();
  params.columnCount = 9;
  params.columns = {
      ColumnSpec::Text("CLBM"),
      ColumnSpec::Text("CLMC"),
      ColumnSpec::Text("TSYQ"),
      ColumnSpec::Text("DW"),
      ColumnSpec::Number("SL").FormatFirst(),
      ColumnSpec::Number("YSJ").FormatFirst(),
      ColumnSpec::Number("DJ").FormatFirst(),
      ColumnSpec::Number("DWJC").FormatFirst(),
      ColumnSpec::Custom([](const Record& record) -> CellContent {
        return record.FieldByName("DWJC").AsFloat() * record.FieldByName("SL").AsFloat();
      }).FormatFirst(),
  };
  params.fit = {.afterColumns = {2, 3}, .lastColumn = 8};
  params.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder,
                    kInnerOutlineBorder, kInnerBorder,        kInnerBorder,
                    kInnerBorder,        kInnerBorder,        kLastColumnBorder};
  params.headingRepeat = {.kind = HeadingRepeatKind::kTitleThenBlock,
                          .merges = {{3, 1, 4, 1},
                                     {3, 2, 4, 2},
                                     {3, 4, 4, 4},
                                     {3, 5, 4, 5},
                                     {3, 6, 4, 6},
                                     {3, 7, 4, 7},
                                     {3, 8, 4, 8},
                                     {3, 9, 4, 9}},
                          .titleLastColumn = 9};
  params.pageNumbers = {.firstColumn = 8, .lastColumn = 8};
  Run(connection, sheet, printer, params);
}

}  // namespace

const frame::UnitDef& GB_ZYCLTJB_HZJC_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_ZYCLTJB_HZJC",
      .reportName = "主要材料价差表",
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
