// What the five norm-line budget tables (CTJJ_YSB1 to CTJJ_YSB5) share: the first six columns of
// their work tables, the loop that appends one work row per norm line through a unit's column
// mapping, the source query of the four variants, CTJJ_YSB1's layout parameter sheet, which the
// four variants start from and change where they differ, and the name column of the two layouts
// that read the name as a variant.
//
// A unit states its mapping as data: each work-table column with the QD field it takes and how
// that field is read. The read mode decides what a NULL does (qzv::Variant's rules):
//   - kVariant: the value is copied as it is, a NULL stays NULL;
//   - kFloat:   read as a float, a NULL becomes 0;
//   - kInteger: read as a whole number, a NULL becomes 0;
//   - kText:    read as text; an amount goes through its text form (at most 15 significant
//               digits) and a Double column reads it back, but a NULL becomes the empty text,
//               which a Double column rejects.
// Every error that reading a field or posting a row raises is passed on with the norm line's
// code and QD ID added, and, where the failing work-table column is known, the QD field it is
// read from and whether that field is NULL, so that the user can find and mend the row.
#ifndef QZV_REPORTS_BUDGET_NORM_LINE_ROWS_H_
#define QZV_REPORTS_BUDGET_NORM_LINE_ROWS_H_

#include <qzv/qzv.h>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/unit.h"
#include "platform/db/query.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {

// The work-table columns in stored order: the six every norm-line budget table begins with
// (SortIndex, XH, DEBM, FBFXGCMC, DW and SL), then the unit's `further` columns.
std::vector<frame::ColumnDef> NormLineColumns(std::initializer_list<frame::ColumnDef> further);

// The norm lines of the bill, in key order, with every QD field: the variants' source query.
inline constexpr std::string_view kNormLineQuery =
    "Select * from QD where ((lbbz=4) and (key0=1)) order by key0,key1,key2,key3,key4";

enum class ReadMode { kVariant, kFloat, kInteger, kText };

// One work-table column filled from one QD field.
struct FieldRead {
  std::string_view column;  // the work-table column
  std::string_view field;   // the QD field
  ReadMode mode;
};

// Runs `sql` (the norm lines in key order) on `query` and appends one row per norm line to
// `table`: SortIndex and XH
// the running number k from 1 (XH as decimal text), DEBM, FBFXGCMC and DW the norm line's
// Code, xmmc and DW read as text, then every column of `reads`. The loop runs as many times as
// the query's record count said. A failing row ends the refresh; the rows before it stay.
void AppendNormLineRows(db::Query& query, db::Table& table, std::string_view sql,
                        std::span<const FieldRead> reads);

// CTJJ_YSB1's layout parameter sheet with `workTable` as its data source: seven columns on the
// template of heading rows 1 to 5, data-format row 6, page subtotal row 7 and total row 8. Each
// variant starts from it and changes the items where it differs (its columns and what depends
// on their number: row fit, borders, merges, page-number cells, page sums).
layout::ParameterSheet NormLineBudgetSheet(std::string workTable);

// Sheet column 3 of CTJJ_YSB2 and CTJJ_YSB3: FBFXGCMC read as a variant, turned into text and
// trimmed. A NULL name cannot be turned into text: the conversion error ends the layout, with
// the work-table column and the norm line (its DEBM and SortIndex) added to it.
layout::ColumnSpec NameReadAsVariant();

}  // namespace qzv::reports

#endif  // QZV_REPORTS_BUDGET_NORM_LINE_ROWS_H_
