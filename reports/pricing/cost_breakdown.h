// The layout engine of the sub-item pricing table with cost breakdown (GB_FBFXGCLQDJJB): the twin
// of the engine of the table with division subtotals (division_subtotals), with the same row
// kinds, page subtotal rows, strike lines and closing rows, over fourteen columns.
#ifndef QZV_REPORTS_PRICING_COST_BREAKDOWN_H_
#define QZV_REPORTS_PRICING_COST_BREAKDOWN_H_

#include <qzv/qzv.h>

#include <string_view>

namespace qzv::reports {

// Lays P_CTJJ_FBFXGCLQDJJB out into the sheet: columns 1 to 13 carry the row (column 13 its
// amount), column 14 takes no data but the page sums and the total; five heading rows repeated on
// every page, a page subtotal row with strike lines closing every full page, and the template's
// page subtotal row (7) and total row (8) at the foot of the last page. Takes the arguments of
// LayoutPricingTableWithDivisionSubtotals and, like it, refuses any but "TB", false, false. The
// report's result is no text.
void LayoutPricingTableWithCostBreakdown(Connection& connection, Sheet& sheet, Printer& printer,
                                         std::string_view priceMode, bool autoQuantityDecimals,
                                         bool roundAmounts);

}  // namespace qzv::reports

#endif  // QZV_REPORTS_PRICING_COST_BREAKDOWN_H_
