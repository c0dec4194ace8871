// GB_ZHDJYSFXB: the composite unit-price budget analysis table: one numbered row per norm line with
// its labour, material and machinery cost per unit, its composite charges and its statutory fee
// plus tax from the project's rates. No subtotals, no totals.
#include <string>

#include "frame/unit.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

// The project's fee and tax rates, in percent: the first row of mark; 0 without a row.
struct Rates {
  double fee = 0;  // fl_gf
  double tax = 0;  // fl_sj
};

Rates ReadRates(db::Query& query) {
  query.SetSQL("SELECT * FROM mark");
  query.Open();
  Rates rates;
  if (!query.Eof()) {
    rates.fee = query.FieldByName("fl_gf").AsFloat();
    rates.tax = query.FieldByName("fl_sj").AsFloat();
  }
  query.Close();
  return rates;
}

// The fee is fl_gf percent of the composite unit price, the tax fl_sj percent of the price plus
// that fee. Evaluated in exactly this order of operations, so that the stored Double is the one
// the host's own figures show.
double FeeAndTax(double unitPrice, const Rates& rates) {
  return (unitPrice * rates.fee) / 100 + (unitPrice * (rates.fee / 100 + 1) * rates.tax) / 100;
}

// "norm line 3 of the bill (QD ID 57)": how the user finds the row to mend. Reading the ID for
// a message must not hide the error being reported, so a row without one is named by number.
std::string NormLineName(const db::Query& query, int k) {
  std::string name = "norm line " + std::to_string(k) + " of the bill";
  try {
    name += " (QD ID " + query.FieldByName("ID").AsText() + ")";
  } catch (const Error&) {
  }
  return name;
}

// One work row per norm line of the bill (key0 1) in key order, numbered 1, 2, 3 ... without
// regard to divisions or bill items. Every QD number is read as a float, so a NULL gives 0.
void RefreshRows(Connection&, db::Query& query, db::Table& table) {
  const Rates rates = ReadRates(query);
  query.SetSQL("Select * from QD  where ((lbbz=4) and (key0=1)) order by key0,key1,key2,key3,key4");
  query.Open();
  const int count = query.RecordCount();
  for (int k = 1; k <= count; ++k) {
    try {
      auto number = [&query](const char* field) { return query.FieldByName(field).AsFloat(); };
      table.Append();
      table.SetField("SortIndex", Variant::Integer(k));
      table.SetField("XH", Variant::Text(std::to_string(k)));
      table.SetField("XMMC", Variant::Text(query.FieldByName("xmmc").AsText()));
      table.SetField("RGF", Variant::Float(number("rgf")));
      table.SetField("CLF", Variant::Float(number("clf")));
      table.SetField("JXF", Variant::Float(number("jxf")));
      table.SetField("ZHQF", Variant::Float(number("glf") + number("lrf")));
      table.SetField("SF", Variant::Float(FeeAndTax(number("ZHdj"), rates)));
      table.Post();
    } catch (const Error& e) {
      throw Error(std::string(e.what()) + "; " + NormLineName(query, k));
    }
    query.Next();
  }
}

// Template: title rows 1 to 3 (page-number cells (3, 6)-(3, 7)), one column-heading row 4, the
// data-format row 5; nothing below it. The last page is closed by a filler row inserted below the
// last record, with thick outer and bottom edges.
const layout::ParameterSheet& Layout() {
  using namespace layout;
  static const ParameterSheet sheet = [] {
    constexpr BorderTuple kFillerFirst{-1, 2, 1, 1, 2, 0};
    constexpr BorderTuple kFillerInner{-1, 1, 1, 1, 2, 0};
    constexpr BorderTuple kFillerLast{-1, 1, 2, 1, 2, 0};
    ParameterSheet p;
    p.source = DataSource::WorkTable("P_GB_ZHDJYSFXB");
    p.columnCount = 7;
    p.columns = {ColumnSpec::Text("XH"),    ColumnSpec::Text("XMMC"),  ColumnSpec::Number("RGF"),
                 ColumnSpec::Number("CLF"), ColumnSpec::Number("JXF"), ColumnSpec::Number("ZHQF"),
                 ColumnSpec::Number("SF")};
    p.headingRows = 4;
    p.placement = Placement::kFormatRowFirst;
    // The labour column takes what the page width leaves; the name column keeps the template's
    // width and its rows grow by the fit instead.
    p.stretch = {.column = 3, .minimumTwips = 1000};
    p.projectName = ProjectNameRule::kWhenNotEmpty;
    p.presetRows = {};
    p.hideWhenEmpty = true;
    p.fit = {.afterColumns = {3}, .lastColumn = 7};
    p.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder, kInnerOutlineBorder,
                 kInnerOutlineBorder, kInnerOutlineBorder, kLastColumnBorder};
    p.closingReserve = 0;
    p.pageEnd = {.kind = PageEndKind::kPlain, .border = true, .stretch = PlainStretch::kToPageFoot};
    p.headingRepeat.kind = HeadingRepeatKind::kRowByRow;
    p.pageNumbers = {.firstColumn = 6, .lastColumn = 7};
    p.pageSums = std::nullopt;
    p.filler.kind = FillerKind::kInsertBelowLast;
    p.filler.reserve = 0;
    p.filler.borders = {kFillerFirst, kFillerInner, kFillerInner, kFillerInner,
                        kFillerInner, kFillerInner, kFillerLast};
    p.strikeLines = false;
    return p;
  }();
  return sheet;
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  layout::Run(connection, sheet, printer, Layout());
}

}  // namespace

const frame::UnitDef& GB_ZHDJYSFXB_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_ZHDJYSFXB",
      .reportName = "综合单价预算分析表",
      .workTable = "P_GB_ZHDJYSFXB",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(20)", kEmptyDefault},
              {"XMMC", "LongChar", kEmptyDefault},
              {"RGF", "Double", "0"},
              {"CLF", "Double", "0"},
              {"JXF", "Double", "0"},
              {"ZHQF", "Double", "0"},
              {"SF", "Double", "0"},
          },
      .secondDelete = true,
      .refreshRows = &RefreshRows,
      .report = &Report,
      .result = frame::ReportResult::kNull,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
