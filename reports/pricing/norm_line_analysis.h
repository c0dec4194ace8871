// What the two composite unit-price analysis tables by norm line (FBFXGCLQDZHDJFXB5 and its twin
// with quantities, FBFXGCLQDZHDJFXB6) share: the refresh that fills their work tables, which have
// the same columns, and the layout that prints them, parameterised by the twin's differences.
//
// Work rows. Every bill item of the bill (QD rows of key0 1, in key order) becomes one item
// block: a detail line per named norm line of the item, with that line's costs spread over one
// unit of the bill item, closed by the item subtotal row (BZ "0", DEZM "小  计"), which carries
// the item's own costs. Blocks are numbered 1, 2, 3 without gaps in XH.
//
// Layout. One sheet row per work row; the page is tested after every row, and an item block that
// does not fit is split: the rows left on the full page are closed as a block part with their
// own merged number, code, name and price cells, and the rest continues on the next page as a
// new block part. The first row of every later block goes only onto a page that can take it at
// the height its whole item name needs on one row.
#ifndef QZV_REPORTS_PRICING_NORM_LINE_ANALYSIS_H_
#define QZV_REPORTS_PRICING_NORM_LINE_ANALYSIS_H_

#include <qzv/qzv.h>

#include <string>
#include <vector>

#include "frame/unit.h"
#include "platform/db/query.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {

// The columns of both work tables, P_FBFXGCLQDZHDJFXB5 and P_FBFXGCLQDZHDJFXB6, in stored order
// (DEH written "Varchar(20)" as the host's own statement has it).
const std::vector<frame::ColumnDef>& NormLineAnalysisColumns();

// Appends the item blocks of the bill to `table` (emptied and opened by the refresh pattern);
// `query` runs the bill query. A norm line whose gcl is NULL cannot form the per-unit factor:
// the conversion error ends the refresh, the rows before that line stay.
void AppendNormLineAnalysisRows(Connection& connection, db::Query& query, db::Table& table,
                                std::int32_t itemNameMode);

// Where the two layouts differ.
struct NormLineAnalysisTwin {
  std::string workTable;
  int columns = 0;  // N; the price column is N
  // Sheet columns 6 to N - 1 in order: the work-table field and whether it is written as Text
  // (else as Number).
  struct ValueColumn {
    std::string field;
    bool text = false;
  };
  std::vector<ValueColumn> valueColumns;
  int nameFitLastColumn = 0;  // the last column of the fits that measure a row's name and norm
  int pageNumberColumn = 0;
  layout::BorderTuple pageEndBorder{};  // on each cell of the row that ends a full page
  // The merges of the heading rows on a new page, rows counted from its first heading row.
  std::vector<layout::CellRange> headingMerges;
};

// Lays the twin's work table out into the sheet.
void LayOutNormLineAnalysis(Connection& connection, Sheet& sheet, Printer& printer,
                            const NormLineAnalysisTwin& twin);

}  // namespace qzv::reports

#endif  // QZV_REPORTS_PRICING_NORM_LINE_ANALYSIS_H_
