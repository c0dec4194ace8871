#include "reports/pricing/cost_breakdown.h"

#include "reports/pricing/division_subtotals.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

// Template: title rows 1 to 3, column-heading rows 4 and 5, data-format row 6, page subtotal
// row 7, total row 8; fourteen columns. Everything not set here is the sheet of the table with
// division subtotals: placement, stretch column, project name, preset rows, row fit over columns
// 1 to 7, page capacity, subtotal page end, heading repeat, filler, strike lines and the row-kind
// hooks.
const layout::ParameterSheet& CostBreakdownLayout() {
  using namespace layout;
  static const ParameterSheet sheet = [] {
    ParameterSheet p = DivisionSubtotalsLayout();
    p.source = DataSource::WorkTable("P_CTJJ_FBFXGCLQDJJB");
    p.columnCount = 14;
    p.columns = {
        ColumnSpec::Text("XH"),
        ColumnSpec::Text("XMBM"),
        ColumnSpec::VariantText("XMMC").Trimmed(),
        ColumnSpec::Text("JLDW"),
        ColumnSpec::Number("GCSL"),
        ColumnSpec::Number("ZCF"),
        ColumnSpec::Number("AZF"),
        ColumnSpec::Number("GLFLR"),
        ColumnSpec::Number("ZHDJ"),
        ColumnSpec::Number("ZCF_ZH"),
        ColumnSpec::Number("AZF_ZH"),
        ColumnSpec::Number("GLFLR_ZH"),
        ColumnSpec::Number("HJ"),
        // The column of the page sums and the total: no value on a data row.
        ColumnSpec::FormatOnly(),
    };
    p.borders = {kFirstColumnBorder};
    for (int c = 2; c <= 13; ++c) p.borders.push_back(kInnerOutlineBorder);
    p.borders.push_back(kThickBottomBorder);
    // The inserted page subtotal row keeps the borders of the template's row 7.
    p.pageEnd.border = false;
    // Columns 1 to 5 each over both column-heading rows, then 13 and 14 in the first.
    p.headingRepeat.merges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3},
                              {3, 4, 4, 4}, {3, 5, 4, 5}, {3, 13, 3, 14}};
    p.pageNumbers.firstColumn = 13;
    p.pageNumbers.lastColumn = 14;
    p.pageSums = PageSums{"HJ", 14};
    return p;
  }();
  return sheet;
}

}  // namespace

void LayoutPricingTableWithCostBreakdown(Connection& connection, Sheet& sheet, Printer& printer,
                                         std::string_view priceMode, bool autoQuantityDecimals,
                                         bool roundAmounts) {
  CheckPricingEngineArguments("LayoutPricingTableWithCostBreakdown", priceMode,
                              autoQuantityDecimals, roundAmounts);
  layout::Run(connection, sheet, printer, CostBreakdownLayout());
}

}  // namespace qzv::reports
