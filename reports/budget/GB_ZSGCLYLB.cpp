// GB_ZSGCLYLB: the works quantity overview: one row per bill item in bill order (number, composed
// name, quantity, unit, composite unit price, amount, remark) and the sum of all amounts in Chinese
// capital numerals in the footer row.
//
// Template: title rows 1 to 3, column-heading row 4, data-format row 5 and the footer row 6, whose
// first cell holds the label that the total in words is appended to.
#include <string>

#include "common/item_names.h"
#include "common/money.h"
#include "frame/unit.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

constexpr int kColumns = 7;

// One work row per bill item of key0 1, in key order. The item-name mode is read once; names
// are composed for modes 1 to 6 only, so mode 7 prints the plain name. The numbers and the
// remark are copied as stored, so a NULL stays NULL in the work table.
void RefreshRows(Connection& connection, db::Query& query, db::Table& table,
                 std::int32_t itemNameMode) {
  ItemNamer namer(connection, itemNameMode, ItemNameModes::kOneToSix);
  query.SetSQL(
      "Select *  from QD where ((lbbz=2) and (key0=1)) order by key0,key1,key2,key3 ,key4");
  query.Open();
  const int count = query.RecordCount();
  for (int k = 1; k <= count; ++k) {
    try {
      const std::string name = namer.ComposeItemName(query);
      table.Append();
      table.SetField("XH", Variant::Text(std::to_string(k)));
      table.SetField("GCXM", Variant::Text(name));
      table.SetField("DW", Variant::Text(query.FieldByName("DW").AsText()));
      table.SetField("GCL", query.FieldByName("gcl"));
      table.SetField("DJ", query.FieldByName("ZHDJ"));
      table.SetField("GCZJ", query.FieldByName("HJ_ZHDJ"));
      table.SetField("BZ", query.FieldByName("BZ"));
      table.SetField("SortIndex", Variant::Integer(k));
      table.Post();
    } catch (const Error& e) {
      throw Error(std::string(e.what()) + "; " + frame::QdRowName(query));
    }
    query.Next();
  }
}

// The moving record's row after a page break: the thick bottom edge it got when it did not fit
// becomes thin again on its new page.
constexpr layout::BorderTuple kThinBottomBorder{-1, -1, -1, -1, 1, 0};

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  using namespace layout;
  ParameterSheet p;
  p.source = DataSource::WorkTable("P_ZSGCLYLB");
  // The quantity stands left of the unit, the reverse of the work table's order.
  p.columnCount = kColumns;
  p.columns = {ColumnSpec::Text("XH"), ColumnSpec::TrimmedText("GCXM"), ColumnSpec::Number("GCL"),
               ColumnSpec::Text("DW"), ColumnSpec::Number("DJ"),        ColumnSpec::Number("GCZJ"),
               ColumnSpec::Text("BZ")};
  p.headingRows = 4;
  // Every page starts with the height of rows 1 to 5: the heading rows and the data-format row,
  // which the data push below them. Each page therefore ends that row's height short of U - 450.
  p.headingHeightRows = 5;
  p.placement = Placement::kInsertAll;
  p.stretch = {.column = 2, .minimumTwips = 1000};
  p.projectName = ProjectNameRule::kWhenNotEmpty;
  p.presetRows = {6};
  p.hideWhenEmpty = true;
  p.fit = {.afterColumns = {2}, .lastColumn = kColumns};
  p.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder, kInnerOutlineBorder,
               kInnerOutlineBorder, kInnerOutlineBorder, kLastColumnBorder};
  p.closingReserve = 0;
  p.pageEnd = {.kind = PageEndKind::kPlain, .border = true, .stretch = PlainStretch::kToPageFoot};
  p.headingRepeat.kind = HeadingRepeatKind::kRowByRow;
  p.pageNumbers = {.firstColumn = 6, .lastColumn = 7};
  // The footer row (355) follows the pushed-down data-format row, which takes the rest.
  p.filler.kind = FillerKind::kFormatRowBelow;
  p.filler.reserve = kDataRowHeight;
  // The pages end plainly, without a page subtotal row, so there is no row that strike lines
  // could cancel: the report draws none.
  p.strikeLines = false;

  double total = 0;
  p.hooks.writeRecord = [&total](PagedLayout& layout, const Record& record, int row) {
    layout.WriteRecordCells(record, row);
    total += record.FieldByName("GCZJ").AsFloat();
  };
  // The record that does not fit gets a thin top and a thick bottom edge before the page closes
  // above it; on its new page its bottom edge is made thin again.
  p.hooks.pageEnd = [](PagedLayout& layout, const Record& record, int row) {
    layout.BorderRange({row, 1, row, kColumns}, kPageSubtotalBorder);
    return layout.PlainPageEnd(record, row);
  };
  p.hooks.afterHeadingRepeat = [](PagedLayout& layout, const Record&, int firstHeadingRow) {
    const int moved = firstHeadingRow + layout.params().headingRows;
    layout.BorderRange({moved, 1, moved, kColumns}, kThinBottomBorder);
  };
  // Written before the last record's page test: the footer row, two rows below it, moves down
  // with it when it opens a new page. The template's text of the cell stays in front of the
  // words.
  p.hooks.atLastRecord = [&total](PagedLayout& layout, const Record&, int row) {
    Sheet& s = layout.sheet();
    s.SetActiveCell(row + 2, 1);
    const std::string label = s.Text();
    s.SetText(label + MoneyToChinese(total));
  };
  Run(connection, sheet, printer, p);
}

}  // namespace

const frame::UnitDef& GB_ZSGCLYLB_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_ZSGCLYLB",
      .reportName = "工程量一览表",
      .workTable = "P_ZSGCLYLB",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"GCXM", "LongChar", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"GCL", "Double", "0"},
              {"DJ", "Double", "0"},
              {"GCZJ", "Double", "0"},
              {"BZ", "LongChar", kEmptyDefault},
          },
      .secondDelete = true,
      .refreshNamedRows = &RefreshRows,
      .report = &Report,
      .result = frame::ReportResult::kNull,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
