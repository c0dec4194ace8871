/*
 * Fills a work table with one numbered row per record of a source query, and supplies the column
 * definitions and layout parameters for printing it. AppendNormLineRows passes the unit's mapped
 * fields through Read, and when reading or posting fails it rethrows the error with the row and,
 * where known, the source field described by ColumnSource. The column list, the row loop and the
 * sheet are tied together by column names, so renaming a column means changing it in each.
 */
#include "reports/budget/norm_line_rows.h"

#include <string>
#include <utility>

#include "reports/units.h"

namespace qzv::reports {
namespace {

const char* ModeName(ReadMode mode) {
  switch (mode) {
    case ReadMode::kVariant:
      return "as stored";
    case ReadMode::kFloat:
      return "as a float";
    case ReadMode::kInteger:
      return "as a whole number";
    case ReadMode::kText:
      return "as text";
  }
  // Reached just for a value outside the enumeration, since the switch returns for its four modes.
  return "";
}

Variant Read(const Variant& value, ReadMode mode) {
  switch (mode) {
    case ReadMode::kVariant:
      return value;
    case ReadMode::kFloat:
      return Variant::Float(value.AsFloat());
    case ReadMode::kInteger:
      return Variant::Integer(value.AsInteger());
    case ReadMode::kText:
      return Variant::Text(value.AsText());
  }
  return value;
}

std::string ColumnSource(const db::Query& query, const FieldRead& read) {
  std::string text = std::string(read.column) + " is read " + ModeName(read.mode) +
                     " from QD field " + std::string(read.field);
  // This runs while another error is being reported, so a missing field must not throw from here
  // and replace that error.
  try {
    if (query.FieldByName(read.field).IsNull()) text += ", which is NULL";
  } catch (const Error&) {
    // No such field: the error being reported says so.
  }
  return text;
}

// The data layer names a column it rejects as "field 'NAME'".
bool NamesColumn(std::string_view message, std::string_view column) {
  // The closing quote keeps a short name from matching a longer one: 'DW' is not found in "field
  // 'DWJC'".
  const std::string quoted = "field '" + std::string(column) + "'";
  return message.find(quoted) != std::string_view::npos;
}

[[noreturn]] void PostFailed(const Error& error, const db::Query& query,
                             std::span<const FieldRead> reads) {
  std::string message = std::string(error.what()) + "; " + frame::QdRowName(query, "norm line");
  // The first mapped column named in the error supplies the detail. If none is named, as when DEBM
  // is rejected and is not in the mapping, the message ends after the row name.
  for (const FieldRead& read : reads) {
    if (NamesColumn(error.what(), read.column)) {
      message += ": " + ColumnSource(query, read);
      break;
    }
  }
  throw Error(message);
}

}  // namespace

// SL is declared here but not filled by the fixed part of AppendNormLineRows, so it keeps its
// default of 0 unless the unit's mapping includes it.
std::vector<frame::ColumnDef> NormLineColumns(std::initializer_list<frame::ColumnDef> further) {
  std::vector<frame::ColumnDef> columns = {
      {"SortIndex", "Integer", "0"},          {"XH", "VarChar(20)", kEmptyDefault},
      {"DEBM", "VarChar(20)", kEmptyDefault}, {"FBFXGCMC", "LongChar", kEmptyDefault},
      {"DW", "VarChar(10)", kEmptyDefault},   {"SL", "Double", "0"},
  };
  columns.insert(columns.end(), further);
  return columns;
}

void AppendNormLineRows(db::Query& query, db::Table& table, std::string_view sql,
                        std::span<const FieldRead> reads) {
  query.SetSQL(std::string(sql));
  query.Open();
  const int count = query.RecordCount();
  for (int k = 1; k <= count; ++k) {
    table.Append();
    table.SetField("XH", Variant::Text(std::to_string(k)));
    table.SetField("DEBM", Variant::Text(query.FieldByName("Code").AsText()));
    table.SetField("FBFXGCMC", Variant::Text(query.FieldByName("xmmc").AsText()));
    table.SetField("DW", Variant::Text(query.FieldByName("DW").AsText()));
    for (const FieldRead& read : reads) {
      Variant value;
      try {
        // Both a missing field and a failed conversion are caught here, while the mapping entry at
        // fault is still known.
        value = Read(query.FieldByName(read.field), read.mode);
      } catch (const Error& e) {
        throw Error(std::string(e.what()) + "; " + frame::QdRowName(query, "norm line") + ": " +
                    ColumnSource(query, read));
      }
      table.SetField(read.column, value);
    }
    table.SetField("SortIndex", Variant::Integer(k));
    try {
      table.Post();
    } catch (const Error& e) {
      PostFailed(e, query, reads);
    }
    // The query moves on after the post, so both error paths above still describe the failing
    // record.
    query.Next();
  }
}

layout::ParameterSheet NormLineBudgetSheet(std::string workTable) {
  using namespace layout;
  ParameterSheet p;
  p.source = DataSource::WorkTable(std::move(workTable));
  p.columnCount = 7;
  // ZHJJ and ZHHJ are not among the six shared columns, so the unit has to add them through
  // NormLineColumns.
  p.columns = {
      ColumnSpec::Text("XH"),    ColumnSpec::Text("DEBM"), ColumnSpec::TrimmedText("FBFXGCMC"),
      ColumnSpec::Text("DW"),    ColumnSpec::Number("SL"), ColumnSpec::Number("ZHJJ"),
      ColumnSpec::Number("ZHHJ")};
  p.headingRows = 5;
  p.placement = Placement::kFormatRowFirst;
  p.stretch = {3, 1000};
  p.projectName = ProjectNameRule::kWhenNotEmpty;
  p.presetRows = {7, 8};
  p.hideWhenEmpty = true;
  p.fit.afterColumns = {3};
  p.fit.lastColumn = 7;
  p.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder, kInnerOutlineBorder,
               kInnerOutlineBorder, kInnerOutlineBorder, kLastColumnBorder};
  p.closingReserve = kDataRowHeight;
  p.pageEnd.kind = PageEndKind::kSubtotal;
  p.pageEnd.border = true;
  // Columns 1 to 5 each over both column-heading rows, then 6 and 7 in the first.
  p.headingRepeat.kind = HeadingRepeatKind::kTitleThenBlock;
  // Each merge gives top row, left column, bottom row, right column: {3, 1, 4, 1} joins rows 3 and
  // 4 of column 1, and {3, 6, 3, 7} joins columns 6 and 7 in row 3.
  p.headingRepeat.merges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3},
                            {3, 4, 4, 4}, {3, 5, 4, 5}, {3, 6, 3, 7}};
  p.pageNumbers = {6, 7};
  // The 7 is the position of ZHHJ in the column list above; a variant that moves ZHHJ must change
  // both.
  p.pageSums = PageSums{"ZHHJ", 7};
  p.filler.kind = FillerKind::kInsertBelowLast;
  p.filler.reserve = 300;
  // On the page subtotal rows inserted at page breaks: columns 1, 2, 4, 5 and 6, whatever the
  // number of columns.
  p.strikeLines = true;
  return p;
}

layout::ColumnSpec NameReadAsVariant() {
  return layout::ColumnSpec::Custom([](const layout::Record& record) -> layout::CellContent {
           try {
             return record.FieldByName("FBFXGCMC").ToText();
           } catch (const Error& e) {
             throw Error(std::string(e.what()) + "; work-table column FBFXGCMC of norm line '" +
                         record.FieldByName("DEBM").AsText() + "' (SortIndex " +
                         record.FieldByName("SortIndex").AsText() + ")");
           }
         })
      .Trimmed();
}

}  // namespace qzv::reports
