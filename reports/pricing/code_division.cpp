// The layout engine of the pricing table by code division; see code_division.h.
#include "reports/pricing/code_division.h"

#include "reports/pricing/division_subtotals.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

constexpr int kColumns = 7;
constexpr int kNameColumn = 3;

// The row kind of the two-character division headings and of the heading "补充清单".
constexpr std::string_view kDivisionHeading = "1";

// Template: title rows 1 to 3, column-heading rows 4 and 5, data-format row 6, seven columns;
// nothing below row 6 is used.
const layout::ParameterSheet& Layout() {
  using namespace layout;
  static const ParameterSheet sheet = [] {
    ParameterSheet p;
    p.source = DataSource::WorkTable("P_GB_FBFXGCLQDJJB_FB_2");
    p.columnCount = kColumns;
    p.columns = {ColumnSpec::Text("XH"),
                 ColumnSpec::Text("XMBM"),
                 ColumnSpec::VariantText("XMMC").Trimmed(),
                 ColumnSpec::Text("JLDW"),
                 ColumnSpec::Number("GCSL"),
                 ColumnSpec::Number("ZHDJ"),
                 ColumnSpec::Number("HJ")};
    p.headingRows = 5;
    p.placement = Placement::kFormatRowFirst;
    p.stretch.column = kNameColumn;
    p.stretch.minimumTwips = 1000;
    p.projectName = ProjectNameRule::kWhenNotEmpty;
    p.presetRows = {6};
    p.hideWhenEmpty = true;
    p.fit.afterColumns = {kNameColumn};
    p.fit.lastColumn = kColumns;
    p.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder, kInnerOutlineBorder,
                 kInnerOutlineBorder, kInnerOutlineBorder, kLastColumnBorder};
    p.closingReserve = 0;
    // The page's last row gets a thick bottom edge and the height of the free space that was
    // left below it (at least the page reserve, since that row had fitted), unless a long name
    // made it higher than that: it never gets lower, so no line of the name is cut off.
    p.pageEnd.kind = PageEndKind::kPlain;
    p.pageEnd.border = true;
    p.pageEnd.stretch = PlainStretch::kToFreeSpace;
    // Columns 1 to 5 each over both column-heading rows, then 6 and 7 in the first.
    p.headingRepeat.kind = HeadingRepeatKind::kTitleThenBlock;
    p.headingRepeat.merges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3},
                              {3, 4, 4, 4}, {3, 5, 4, 5}, {3, 6, 3, 7}};
    p.pageNumbers.firstColumn = 6;
    p.pageNumbers.lastColumn = 7;
    p.filler.kind = FillerKind::kInsertAboveLast;
    p.filler.reserve = 0;
    p.strikeLines = false;

    // The name of a two-character division heading (and of "补充清单") in the bold style of the
    // other pricing tables' division headings, set after the column format so that it overrides
    // it, and before the row fit so that the fit measures it.
    p.hooks.styleCell = [](PagedLayout& layout, const Record& record, int, int column) {
      if (column != kNameColumn || record.FieldByName("bz").AsText() != kDivisionHeading) return;
      StyleDivisionHeadingName(layout.sheet());
    };

    // The last record is the "合计" row: fitted as every row is, it still prints at least at a
    // data row's height, counted before its page test.
    p.hooks.atLastRecord = [](PagedLayout& layout, const Record&, int row) {
      if (layout.sheet().GetRowHeight(row) < kDataRowHeight) {
        layout.sheet().SetRowHeight(row, kDataRowHeight);
      }
    };

    // The filler goes above the last record, which is the "合计" row: that row then stands 450
    // twips above the foot of the last page and closes the report with a thick bottom edge.
    p.hooks.lastPageFiller = [](PagedLayout& layout, const Record&, int row) {
      layout.StandardLastPageFiller(row);
      const int closingRow = layout.recordRow();
      layout.BorderRange({closingRow, 1, closingRow, kColumns}, kThickBottomBorder);
    };
    return p;
  }();
  return sheet;
}

}  // namespace

const char* LayoutPricingTableByCodeDivision(Connection& connection, Sheet& sheet, Printer& printer,
                                             std::string_view priceMode, bool autoQuantityDecimals,
                                             bool roundAmounts) {
  CheckPricingEngineArguments("LayoutPricingTableByCodeDivision", priceMode, autoQuantityDecimals,
                              roundAmounts);
  layout::Run(connection, sheet, printer, Layout());
  return nullptr;
}

}  // namespace qzv::reports
