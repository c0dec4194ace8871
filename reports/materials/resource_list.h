// What the lists of the resource summary share. The main-materials price-difference table
// (GB_ZYCLTJB_HZJC) starts from the price table's (GB_ZYCLJGB_HZJC) layout parameter sheet and
// changes it where it differs. Of the two lists read straight from the resource summary, OT_WJJCHZB
// starts from OT_SBMXB's sheet likewise, and both end with a total row: the template's
// data-format row, pushed below the data by the insert-all placement, becomes the total row. At
// the last record it gets the label in column 2 and the total in the last column; then it is
// stretched to the foot of the last page as the last-page filler.
#ifndef QZV_REPORTS_MATERIALS_RESOURCE_LIST_H_
#define QZV_REPORTS_MATERIALS_RESOURCE_LIST_H_

#include <qzv/qzv.h>

#include <functional>
#include <string>

#include "sheet/layout_scheme.h"

namespace qzv::reports {

// GB_ZYCLJGB_HZJC's layout parameter sheet on its work table: eight columns on the template of
// heading rows 1 to 5 and the data-format row 6, pages ending without stretching, the pushed-down
// data-format row as the last-page filler. GB_ZYCLTJB_HZJC changes its columns and what depends
// on them (row fit, borders, heading repeat, page-number cell).
layout::ParameterSheet MainMaterialsPriceSheet();

// OT_SBMXB's layout parameter sheet with the query `sql` as its data source: eight columns on
// the template of heading rows 1 to 4 and the data-format row 5. OT_WJJCHZB changes its columns
// and what depends on their number (borders, page-number cell).
layout::ParameterSheet ResourceListSheet(std::string sql);

struct TotalRow {
  std::string label;                                    // UTF-8, written into column 2
  std::function<double(const layout::Record&)> amount;  // one record's part of the total
};

// Runs the layout of `params` (insert-all placement, the data-format row as the filler) with the
// total row added. `params` must leave the writeRecord, atLastRecord and lastPageFiller hooks
// empty.
void RunWithTotalRow(Connection& connection, Sheet& sheet, Printer& printer,
                     layout::ParameterSheet params, TotalRow total);

}  // namespace qzv::reports

#endif  // QZV_REPORTS_MATERIALS_RESOURCE_LIST_H_
