// The total row of the resource lists; see resource_list.h.
#include "reports/materials/resource_list.h"

namespace qzv::reports {

void RunWithTotalRow(Connection& connection, Sheet& sheet, Printer& printer,
                     layout::ParameterSheet params, TotalRow total) {
  using namespace layout;
  double sum = 0;
  const int totalColumn = params.columnCount;
  params.hooks.writeRecord = [&sum, &total](PagedLayout& layout, const Record& record, int row) {
    layout.WriteRecordCells(record, row);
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
