// ZYCLTJB: the main-materials statistics table: every row of the resource summary with code, name,
// unit, quantity, budget price, amount at market price, market price and price difference,
// closed by the last page's subtotal and the grand total.
//
// The pages end plainly (the last data row stretched to the page foot, no subtotal row), but the
// page sums are kept all the same: the last page's sum goes into the template's page subtotal
// row and the sum of all page sums into its total row, both in column 7.
#include "frame/unit.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

// Every row of rcjhz, with no ORDER BY. The SQLite connection returns such rows in rowid order,
// which stays the same for the same project file, so two refreshes number the same resources the
// same way.
//
// CJMC is a VarChar(20) column: a name longer than 20 characters is rejected by the work table
// (the refresh ends with an error naming the column), never cut short in the printed report.
void RefreshRows(Connection&, db::Query& query, db::Table& table) {
  query.SetSQL("Select *  from  rcjhz");
  query.Open();
  const int count = query.RecordCount();
  for (int k = 1; k <= count; ++k) {
    const double quantity = query.FieldByName("sl").AsFloat();
    const double marketPrice = query.FieldByName("scj").AsFloat();
    table.Append();
    table.SetField("BM", Variant::Text(query.FieldByName("clbh").AsText()));
    table.SetField("CJMC", Variant::Text(query.FieldByName("mc").AsText()));
    table.SetField("DW", Variant::Text(query.FieldByName("DW").AsText()));
    table.SetField("SL", Variant::Float(quantity));
    table.SetField("YSJ", Variant::Float(query.FieldByName("ysj").AsFloat()));
    table.SetField("HJ", Variant::Float(quantity * marketPrice));
    table.SetField("SCJ", Variant::Float(marketPrice));
    table.SetField("JC", Variant::Float(query.FieldByName("jc").AsFloat()));
    table.SetField("SortIndex", Variant::Integer(k));
    table.Post();
    query.Next();
  }
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  using namespace layout;
  ParameterSheet params;
  params.source = DataSource::WorkTable("P_ZYCLTJB");
  params.columnCount = 8;
  params.columns = {
      ColumnSpec::Text("BM"),    ColumnSpec::Text("CJMC"),  ColumnSpec::TrimmedText("DW"),
      ColumnSpec::Number("SL"),  ColumnSpec::Number("YSJ"), ColumnSpec::Number("HJ"),
      ColumnSpec::Number("SCJ"), ColumnSpec::Number("JC"),
  };
  params.headingRows = 4;
  params.placement = Placement::kFormatRowFirst;
  params.stretch = {.column = 3, .minimumTwips = 1000};
  params.projectName = ProjectNameRule::kWhenNotEmpty;
  params.hideWhenEmpty = true;
  params.fit = {.afterColumns = {3}, .lastColumn = 7};
  params.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder,
                    kInnerOutlineBorder, kInnerOutlineBorder, kInnerOutlineBorder,
                    kInnerOutlineBorder, kLastColumnBorder};
  params.closingReserve = 0;
  params.pageEnd = {
      .kind = PageEndKind::kPlain, .border = false, .stretch = PlainStretch::kToPageFoot};
  // The template has a single column-heading row, so a new page redoes no merge: a merge over
  // two heading rows would reach into the moved record's row.
  params.headingRepeat.kind = HeadingRepeatKind::kRowByRow;
  params.pageNumbers = {.firstColumn = 7, .lastColumn = 8};
  // The subtotal and the total stand in column 7, under the market price, as the template's
  // labels expect.
  params.pageSums = PageSums{.field = "HJ", .column = 7};
  // The last record's page keeps the filler's reserve free (the scheme's rule with page sums),
  // so the filler is never below zero and the two closing rows end the last page at U - 40.
  params.filler.kind = FillerKind::kInsertBelowLast;
  params.filler.reserve = 300;
  params.strikeLines = false;
  Run(connection, sheet, printer, params);
}

}  // namespace

const frame::UnitDef& ZYCLTJB_Unit() {
  static const frame::UnitDef unit{
      .name = "ZYCLTJB",
      .reportName = "主要材料统计表",
      .workTable = "P_ZYCLTJB",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"BM", "VarChar(20)", kEmptyDefault},
              {"CJMC", "VarChar(20)", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"SL", "Double", "0"},
              {"YSJ", "Double", "0"},
              {"HJ", "Double", "0"},
              {"SCJ", "Double", "0"},
              {"JC", "Double", "0"},
          },
      .secondDelete = true,
      .refreshRows = &RefreshRows,
      .report = &Report,
      .result = frame::ReportResult::kNull,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
