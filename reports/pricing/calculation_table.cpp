#include "reports/pricing/calculation_table.h"

#include <optional>
#include <string>

#include "common/item_names.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

using layout::BorderTuple;
using layout::CellContent;
using layout::ColumnSpec;
using layout::Record;

constexpr int kBillItem = 2;

// The filler row carries the table's side edges and inner lines down to the page foot; its
// bottom edge is left as it is.
std::vector<BorderTuple> FillerBorders(int columns) {
  std::vector<BorderTuple> borders(columns, BorderTuple{-1, 1, 1, 1, -1, 0});
  borders.front() = BorderTuple{-1, 2, 1, 1, -1, 0};
  borders.back() = BorderTuple{-1, 1, 2, 1, -1, 0};
  return borders;
}

// A QD table without any row ends the layout right after the project-name cell. Rows that the
// data source does not select (key0 other than 1, kind 0) still count: with them the layout goes
// on and numbers page 1.
bool BillIsEmpty(layout::PagedLayout& layout) {
  db::Query query(layout.connection());
  query.SetSQL("SELECT COUNT(*) FROM qd");
  query.Open();
  return query.Field(0).AsInteger() == 0;
}

}  // namespace

void LayOutCalculationTable(Connection& connection, Sheet& sheet, Printer& printer,
                            CalculationTable kind) {
  using namespace layout;
  const bool withNames = kind == CalculationTable::kWithNames;

  // Read before the data source is opened; the twin without names composes none.
  std::optional<ItemNamer> namer;
  if (withNames) namer.emplace(connection, ReadItemNameMode(connection), ItemNameModes::kOneToSix);

  // Only the bill items are numbered, 1, 2, 3 through the whole bill (never reset at a
  // division heading). The number is taken when column 1 of the record is written, which
  // happens exactly once per record, in reading order.
  int itemNumber = 0;
  auto number = [&itemNumber](const Record& record) -> CellContent {
    if (record.FieldByName("lbbz").AsInteger() != kBillItem) return std::monostate{};
    return std::to_string(++itemNumber);
  };
  auto name = [&namer](const Record& record) -> CellContent {
    if (record.FieldByName("lbbz").AsInteger() == kBillItem) return namer->ComposeItemName(record);
    return record.FieldByName("XMMC").AsText();
  };

  ParameterSheet params;
  // The two units state their query each in its own wording.
  params.source = DataSource::Query(
      withNames ? "SELECT * FROM qd WHERE ((lbbz <> 0) AND (key0 = 1)) ORDER BY key0, key1, "
                  "key2, key3, key4;"
                : "SELECT * FROM qd WHERE ((lbbz <> 0) AND (key0 = 1)) ORDER BY key0, key1, "
                  "key2, key3, key4");
  params.columnCount = withNames ? 11 : 10;
  params.columns = {ColumnSpec::Custom(number), ColumnSpec::Text("code")};
  if (withNames) params.columns.push_back(ColumnSpec::Custom(name).FormatFirst());
  params.columns.push_back(ColumnSpec::Text("DW").FormatFirst());
  for (const char* field : {"gcl", "rgf", "clf", "jxf", "glf", "lrf", "zhdj"}) {
    params.columns.push_back(ColumnSpec::Number(field).FormatFirst());
  }
  params.headingRows = 5;
  params.placement = Placement::kInsertAll;
  params.stretch = {.column = withNames ? 3 : 2, .minimumTwips = 500};
  params.projectName = ProjectNameRule::kAlways;
  params.presetRows = {};
  params.hideWhenEmpty = false;
  // The name column may need several lines; the twin keeps every row at 355.
  if (withNames) params.fit = {.afterColumns = {3}, .lastColumn = 11};
  const int n = params.columnCount;
  params.borders.assign(n, kInnerBorder);
  params.borders.front() = kFirstColumnBorder;
  params.borders[withNames ? 3 : 2] = kInnerOutlineBorder;  // the unit column
  params.borders.back() = kLastColumnBorder;
  params.closingReserve = 0;
  params.pageEnd = {
      .kind = PageEndKind::kPlain, .border = true, .stretch = PlainStretch::kToPageFoot};
  params.headingRepeat.kind = HeadingRepeatKind::kOneBlock;
  params.pageNumbers = {.firstColumn = n, .lastColumn = n};
  params.pageSums = std::nullopt;
  // The pushed-down data-format row reaches the foot of the last page and carries the table's
  // side edges down to it, whether or not the last record opened a new page.
  params.filler = {.kind = FillerKind::kFormatRowBelow, .reserve = 0, .borders = FillerBorders(n)};
  params.strikeLines = false;
  params.hooks.endsAfterProjectName = BillIsEmpty;
  Run(connection, sheet, printer, params);
}

}  // namespace qzv::reports
