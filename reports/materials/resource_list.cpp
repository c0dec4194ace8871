// The shared parameter sheets and the total row of the resource-summary lists; see resource_list.h.
#include "reports/materials/resource_list.h"

#include <utility>

namespace qzv::reports {

layout::ParameterSheet MainMaterialsPriceSheet() {
  using namespace layout;
  ParameterSheet params;
  params.source = DataSource::WorkTable("GB_ZYCLJGB_HZJC");
  params.columnCount = 8;
  params.columns = {
      ColumnSpec::Text("XH"),
      ColumnSpec::Text("CLBM"),
      ColumnSpec::Text("CLMC"),
      ColumnSpec::Text("TSYQ"),
      ColumnSpec::Text("DW"),
      ColumnSpec::Number("SL"),
      ColumnSpec::Number("DJ").FormatFirst(),
      ColumnSpec::Custom([](const Record& record) -> CellContent {
        return record.FieldByName("SL").AsFloat() * record.FieldByName("DJ").AsFloat();
      }).FormatFirst(),
  };
  params.headingRows = 5;
  params.placement = Placement::kInsertAll;
  params.stretch = {.column = 3, .minimumTwips = 1000};
  params.projectName = ProjectNameRule::kAlways;
  params.hideWhenEmpty = false;
  // Name and model and size may each need several lines; the second fit decides.
  params.fit = {.afterColumns = {3, 4}, .lastColumn = 6};
  params.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder,
                    kInnerOutlineBorder, kInnerBorder,        kInnerBorder,
                    kInnerBorder,        kLastColumnBorder};
  params.closingReserve = 0;
  params.pageEnd = {.kind = PageEndKind::kPlain, .border = true, .stretch = PlainStretch::kNone};
  // The title rows are copied over columns 1 to 6 only, as the template's title spans them.
  params.headingRepeat = {
      .kind = HeadingRepeatKind::kTitleThenBlock,
      .merges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3}, {3, 5, 4, 5}, {3, 6, 4, 6}},
      .titleLastColumn = 6};
  params.pageNumbers = {.firstColumn = 5, .lastColumn = 5};
  params.pageSums = std::nullopt;
  // The pushed-down data-format row takes up the rest of the last page; its content and borders
  // stay as the template has them.
  params.filler.kind = FillerKind::kFormatRowBelow;
  params.filler.reserve = 0;
  params.strikeLines = false;
  return params;
}

layout::ParameterSheet ResourceListSheet(std::string sql) {
  using namespace layout;
  ParameterSheet params;
  params.source = DataSource::Query(std::move(sql));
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
  return params;
}

void RunWithTotalRow(Connection& connection, Sheet& sheet, Printer& printer,
                     layout::ParameterSheet params, TotalRow total) {
  using namespace layout;
  double sum = 0;
  const int totalColumn = params.columnCount;
  // A name wider than its column wraps; the row then grows to hold its lines (a row whose texts
  // fit keeps its height).
  params.hooks.writeRecord = [&sum, &total](PagedLayout& layout, const Record& record, int row) {
    layout.WriteRecordCells(record, row);
    layout.sheet().AutoFitRowHeights(row, 1, row, layout.params().columnCount, true);
    sum += total.amount(record);
  };
  // Written once, into the data-format row right below the last record and before its page
  // test; the row keeps the template's formats and borders, so only the alignment is set. When
  // the last record then opens a new page the row moves down with it.
  params.hooks.atLastRecord = [&sum, &total, totalColumn](PagedLayout& layout, const Record&,
                                                          int row) {
    Sheet& sheet = layout.sheet();
    sheet.SetActiveCell(row + 1, 2);
    sheet.SetText(total.label);
    sheet.SetAlignment(2, true, 1, 0);
    sheet.SetActiveCell(row + 1, totalColumn);
    sheet.SetNumber(sum);
    sheet.SetAlignment(4, true, 1, 0);
  };
  // The total row takes what the last page leaves: U - running height - 450. When the data fill
  // the page (nearly) to that line this comes out at (nearly) 0, and a total that prints at no
  // height is lost to the reader. It gets at least a data row's height instead; that still ends
  // above the page foot, since a data row is lower than the 450 twips kept free there.
  params.hooks.lastPageFiller = [](PagedLayout& layout, const Record&, int row) {
    const int fillerRow = layout.StandardLastPageFiller(row);
    Sheet& sheet = layout.sheet();
    if (sheet.GetRowHeight(fillerRow) < kDataRowHeight) {
      sheet.SetRowHeight(fillerRow, kDataRowHeight);
    }
  };
  Run(connection, sheet, printer, params);
}

}  // namespace qzv::reports
