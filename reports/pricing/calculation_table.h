// The layout shared by the two composite unit-price calculation tables (GB_FBFXGCLZHDJJSB and its
// twin without names, GB_FBFXGCLZHDJJSB_bhmc): every bill row of key0 1 whose kind is not 0, in
// key order, on a row of its own with its code, unit, quantity and the composite unit price with
// its parts per unit; only the bill items are numbered. Neither table has a work table: the
// layout reads QD itself. There are no page sums and no totals.
#ifndef QZV_REPORTS_PRICING_CALCULATION_TABLE_H_
#define QZV_REPORTS_PRICING_CALCULATION_TABLE_H_

#include <qzv/qzv.h>

namespace qzv::reports {

enum class CalculationTable {
  kWithNames,     // GB_FBFXGCLZHDJJSB: eleven columns, the name in column 3
  kWithoutNames,  // GB_FBFXGCLZHDJJSB_bhmc: ten columns, no name column
};

void LayOutCalculationTable(Connection& connection, Sheet& sheet, Printer& printer,
                            CalculationTable kind);

}  // namespace qzv::reports

#endif  // QZV_REPORTS_PRICING_CALCULATION_TABLE_H_
