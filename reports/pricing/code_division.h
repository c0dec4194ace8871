// The layout engine of the sub-item pricing table by code division (unit GB_FBFXGCLQDJJB_HFB).
//
// It lays the work table P_GB_FBFXGCLQDJJB_FB_2 out on the shared paginated scheme: seven
// columns, five heading rows repeated on every page, no page subtotal rows, and the table's last
// row (the "合计" row the refresh always writes last) pushed to 450 twips above the foot of the
// last page by a filler row inserted above it. Every heading, subtotal and total is a row of the
// work table: the engine prints all rows alike and adds no sums; only the name cell of the rows
// of kind "1" (the two-character division headings and "补充清单") is set in bold.
#ifndef QZV_REPORTS_PRICING_CODE_DIVISION_H_
#define QZV_REPORTS_PRICING_CODE_DIVISION_H_

#include <qzv/qzv.h>

#include <string_view>

namespace qzv::reports {

// Lays the work table out into `sheet`, which holds the report's template: title rows 1 to 3,
// column-heading rows 4 and 5, the data-format row 6, seven columns. Returns no text (nullptr).
//
// The report calls it with the price mode "TB" and both switches false: unit prices and amounts
// written as numbers, quantities in the column's format, amounts not rounded. Those are the only
// values it lays out; any other combination is refused with an Error before the sheet is
// touched, rather than laid out in a way nobody has defined. Nothing else is caught: a database,
// printer or sheet failure ends the call with the sheet laid out up to that step.
const char* LayoutPricingTableByCodeDivision(Connection& connection, Sheet& sheet, Printer& printer,
                                             std::string_view priceMode, bool autoQuantityDecimals,
                                             bool roundAmounts);

}  // namespace qzv::reports

#endif  // QZV_REPORTS_PRICING_CODE_DIVISION_H_
