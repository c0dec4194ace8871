// What the sub-item pricing tables with division headings share: the grouping pass that turns the
// bill into division heading rows, bill item rows and division subtotal rows (the refreshes of
// GB_FBFXGCLQDJJB_HBZ and GB_FBFXGCLQDJJB), the treatment of those row kinds in the layout, and
// the layout engine of the table with division subtotals.
//
// Row kinds, by the text in the work tables' BZ column:
//   "1"  division heading row: code and name of a division row (QD lbbz 1), name in bold;
//   "2"  bill item row: numbered within its group, the composed item name;
//   "5"  division subtotal row: "小    计" with the division's own amount as the project holds
//        it (the division row's hj_zhdj), never a sum of the group's rows; it is left out of the
//        page sums, so that no amount counts twice.
#ifndef QZV_REPORTS_PRICING_DIVISION_SUBTOTALS_H_
#define QZV_REPORTS_PRICING_DIVISION_SUBTOTALS_H_

#include <qzv/qzv.h>

#include <string_view>

#include "common/item_names.h"
#include "platform/db/query.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {

inline constexpr std::string_view kDivisionHeadingKind = "1";
inline constexpr std::string_view kBillItemKind = "2";
inline constexpr std::string_view kDivisionSubtotalKind = "5";
inline constexpr std::string_view kDivisionSubtotalLabel = "小    计";  // 小, four blanks, 计

// ---------------------------------------------------------------------------------------------
// Refresh: the grouping pass
// ---------------------------------------------------------------------------------------------

// Sets a report's own columns of a bill item row, after XH, XMBM, XMMC, JLDW and GCSL and before
// ZHDJ, HJ and BZ; `item` is the bill item's QD row.
using BillItemColumnsFn = void (*)(const db::RecordCursor& item, db::Table& table);

// Appends the rows of the bill to `table` (open, ordered by SortIndex, empty), numbered from
// SortIndex 1. `source` is open on the QD rows of key0 1 and lbbz 1 to 4 in key order, with at
// least ID, Key1, LBBZ, Code, XMMC, DW, GCL, ZHDJ and HJ_ZHDJ; `namer` composes the item names.
//
// The pass keeps a group state: "0" before any group, "1" while a division is open and its
// subtotal row is owed, "2" after a bill item outside an open division.
//   - A division row closes an open division with its subtotal row, then appends its heading
//     and opens a new group: item numbers start again at 1.
//   - A bill item whose Code and XMMC are both empty leaves no trace.
//   - A bill item whose Key1 is the group's numbers on. One with another Key1 stands outside
//     the open division: that division is closed, and the item starts a group of items outside
//     any division, numbered from 1; outside an open division it numbers on.
//   - Content lines and norm lines add nothing; after the last row an open division is closed.
// Numbers (GCL, ZHDJ, HJ_ZHDJ) are copied as read, so a NULL stays NULL. A NULL Key1 of a
// division row or bill item, or a NULL HJ_ZHDJ of a division row, fails with an Error naming the
// field and the row's ID; the rows appended before it stay.
void AppendDivisionGroups(db::Query& source, db::Table& table, ItemNamer& namer,
                          BillItemColumnsFn billItemColumns = nullptr);

// ---------------------------------------------------------------------------------------------
// Layout: the row kinds
// ---------------------------------------------------------------------------------------------

// The name cell of a division heading row: 宋体 9 pt bold (character set 134), left-aligned and
// wrapped, centred vertically. Acts on the selection.
void StyleDivisionHeadingName(Sheet& sheet);
// The name cell of a division subtotal row: 宋体 9 pt plain, centred both ways, not wrapped.
void StyleDivisionSubtotalName(Sheet& sheet);

// The hooks of both pricing tables with division subtotals: the name cell (column 3) styled by
// the row kind in `bz` after its column format and before the row fit, and the page sums taken
// from the page sum field of every row but the division subtotal rows.
layout::LayoutHooks DivisionRowKindHooks();

// The engines are built for the one set of arguments their callers pass: price mode "TB" with
// both switches off (unit prices and amounts written as numbers, page sums and totals, the
// quantity and amount columns in their template formats). Any other set throws Error before
// the sheet is touched.
void CheckPricingEngineArguments(std::string_view engine, std::string_view priceMode,
                                 bool autoQuantityDecimals, bool roundAmounts);

// ---------------------------------------------------------------------------------------------
// Layout engine of GB_FBFXGCLQDJJB_HBZ
// ---------------------------------------------------------------------------------------------

// The parameter sheet of that layout. The table with cost breakdown is its twin and starts from
// it, changing only its columns, borders, page-end border, merges, page-number cells and the
// column of the page sums.
const layout::ParameterSheet& DivisionSubtotalsLayout();

// Lays P_GB_FBFXGCLQDJJB_HBZ out into the sheet: eight template columns (the eighth takes no
// data), five heading rows repeated on every page, a page subtotal row with strike lines closing
// every full page, and the template's page subtotal row (7) and total row (8) at the foot of the
// last page. The report's result is no text.
void LayoutPricingTableWithDivisionSubtotals(Connection& connection, Sheet& sheet, Printer& printer,
                                             std::string_view priceMode, bool autoQuantityDecimals,
                                             bool roundAmounts);

}  // namespace qzv::reports

#endif  // QZV_REPORTS_PRICING_DIVISION_SUBTOTALS_H_
