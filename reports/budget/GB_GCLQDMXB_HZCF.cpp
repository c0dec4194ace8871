// GB_GCLQDMXB_HZCF: the bill detail table with main materials: every QD row in key order with its
// cost breakdown per unit, the bill items numbered, and below each norm line its main-material
// lines. No subtotals, no totals.
//
// Template: title rows 1 to 3 (page-number cell (3, 12)), column-heading rows 4 and 5 and the
// data-format row 6, thirteen columns; the data push the data-format row below them, where it
// closes the last page.
#include <cstdint>
#include <optional>
#include <string>

#include "frame/unit.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::reports {
namespace {

constexpr int kColumns = 13;

// Appends the work rows with SortIndex 1, 2, 3 ... in the order written.
class DetailRows {
 public:
  explicit DetailRows(db::Table& table) : table_(table) {}

  // The work row of a QD row; `number` is the item counter, written on bill items only.
  void AddBillRow(const db::Table& qd, std::int64_t lbbz, std::int64_t number) {
    table_.Append();
    if (lbbz == 2) table_.SetField("XH", Variant::Text(std::to_string(number)));
    table_.SetField("XMBM", Variant::Text(qd.FieldByName("Code").AsText()));
    table_.SetField("XMMC", Variant::Text(qd.FieldByName("xmmc").AsText()));
    table_.SetField("DW", Variant::Text(qd.FieldByName("DW").AsText()));
    CopyFloat(qd, "gcl", "GCL");
    CopyFloat(qd, "ZHDJ", "DJ");
    CopyFloat(qd, "HJ_ZHDJ", "HJ");
    CopyFloat(qd, "RGF", "RGF");
    CopyFloat(qd, "CLF", "CLF");
    CopyFloat(qd, "JXF", "JXF");
    CopyFloat(qd, "ZCF", "ZCF");
    CopyFloat(qd, "GLF", "GLF");
    CopyFloat(qd, "LRF", "LR");
    // Row kinds are 0 to 4; the one-character column refuses anything longer, naming itself.
    table_.SetField("BZ", Variant::Text(std::to_string(lbbz)));
    Post();
  }

  // A main-material line of a norm line: name, unit, quantity and its amount in the
  // main-material column; the other columns keep their defaults.
  void AddMainMaterial(const db::Query& line) {
    const double quantity = line.FieldByName("sl").AsFloat();
    table_.Append();
    table_.SetField("XMMC", Variant::Text(line.FieldByName("mc").AsText()));
    table_.SetField("DW", Variant::Text(line.FieldByName("dw").AsText()));
    table_.SetField("GCL", Variant::Float(quantity));
    table_.SetField("ZCF", Variant::Float(quantity * line.FieldByName("scj").AsFloat()));
    Post();
  }

 private:
  void CopyFloat(const db::Table& qd, const char* from, const char* to) {
    table_.SetField(to, Variant::Float(qd.FieldByName(from).AsFloat()));
  }
  void Post() {
    table_.SetField("SortIndex", Variant::Integer(++sortIndex_));
    table_.Post();
  }

  db::Table& table_;
  int sortIndex_ = 0;
};

// The item counter after the QD row of this key0 and lbbz; `previousLbbz` is the lbbz of the row
// just before it in key order (none for the table's first row). Bill items outside key0 2 count
// from 1 after each division row; among the key0 2 rows a bill item right after a row of kind 0
// starts again at 1, and a division row does not restart the count.
std::int64_t NextItemNumber(std::int64_t number, std::int64_t key0, std::int64_t lbbz,
                            std::optional<std::int64_t> previousLbbz) {
  if (key0 == 2) {
    if (lbbz != 2) return number;
    return previousLbbz == 0 ? 1 : number + 1;
  }
  if (lbbz == 1) return 0;
  if (lbbz == 2) return number + 1;
  return number;
}

// Walks every row of QD, whatever its key0 and kind, in key order through a table object, and
// follows each norm line by its main-material lines (qd_xhl rows with wcbz 1) in the order the
// database returns them.
void RefreshRows(Connection& connection, db::Query& query, db::Table& table) {
  db::Table qd(connection);
  qd.SetTableName("QD");
  qd.SetIndexFieldNames("key0,key1,key2,key3,key4");
  qd.Open();
  qd.First();
  DetailRows rows(table);
  std::int64_t number = 0;
  std::optional<std::int64_t> previousLbbz;
  const int count = qd.RecordCount();
  for (int i = 0; i < count; ++i) {
    // A failure names the QD row, also one at a main-material line of its norm line.
    std::int64_t lbbz = 0;
    try {
      const std::int64_t key0 = qd.FieldByName("key0").AsInteger();
      lbbz = qd.FieldByName("lbbz").AsInteger();
      number = NextItemNumber(number, key0, lbbz, previousLbbz);
      rows.AddBillRow(qd, lbbz, number);
      if (lbbz == 4) {
        // The ID is read as an integer and bound, so one prepared statement serves every line.
        query.SetSQL("SELECT * FROM qd_xhl WHERE qdid=?");
        query.Open({Variant::Integer(qd.FieldByName("ID").AsInteger())});
        const int lines = query.RecordCount();
        for (int k = 0; k < lines; ++k) {
          if (query.FieldByName("wcbz").AsInteger() == 1) rows.AddMainMaterial(query);
          query.Next();
        }
        query.Close();
      }
    } catch (const Error& e) {
      throw Error(std::string(e.what()) + "; " + frame::QdRowName(qd));
    }
    previousLbbz = lbbz;
    qd.Next();
  }
  qd.Close();
  qd.SetIndexFieldNames("");
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  using namespace layout;
  ParameterSheet p;
  p.source = DataSource::WorkTable("P_GCLQDMXB_HZCF");
  p.columnCount = kColumns;
  p.columns = {
      ColumnSpec::Text("XH").FormatFirst(),
      ColumnSpec::Text("XMBM"),
      ColumnSpec::Text("XMMC"),
      ColumnSpec::Text("DW").FormatFirst(),
      ColumnSpec::Number("GCL").FormatFirst(),
      ColumnSpec::Number("DJ").FormatFirst(),
      ColumnSpec::Number("HJ").FormatFirst(),
      ColumnSpec::Number("RGF").FormatFirst(),
      ColumnSpec::Number("CLF").FormatFirst(),
      ColumnSpec::Number("JXF").FormatFirst(),
      ColumnSpec::Number("ZCF").FormatFirst(),
      ColumnSpec::Number("GLF").FormatFirst(),
      ColumnSpec::Number("LR").FormatFirst(),
  };
  p.headingRows = 5;
  p.placement = Placement::kInsertAll;
  p.stretch = {.column = 3, .minimumTwips = 500};
  p.projectName = ProjectNameRule::kAlways;
  p.hideWhenEmpty = false;
  p.fit = {.afterColumns = {3}, .lastColumn = kColumns};
  p.borders = {kFirstColumnBorder,  kInnerBorder, kInnerOutlineBorder, kInnerOutlineBorder,
               kInnerOutlineBorder, kInnerBorder, kInnerBorder,        kInnerBorder,
               kInnerBorder,        kInnerBorder, kInnerBorder,        kInnerBorder,
               kLastColumnBorder};
  p.closingReserve = 0;
  p.pageEnd = {.kind = PageEndKind::kPlain, .border = true, .stretch = PlainStretch::kToPageFoot};
  p.headingRepeat.kind = HeadingRepeatKind::kOneBlock;
  p.pageNumbers = {.firstColumn = 12, .lastColumn = 12};
  // The pushed-down data-format row takes the rest of the last page; its bottom edge stays as
  // the template has it.
  p.filler.kind = FillerKind::kFormatRowBelow;
  p.filler.reserve = 0;
  p.filler.borders.assign(kColumns, BorderTuple{-1, 1, 1, 1, -1, 0});
  p.filler.borders.front() = BorderTuple{-1, 2, 1, 1, -1, 0};
  p.filler.borders.back() = BorderTuple{-1, 1, 2, 1, -1, 0};
  p.strikeLines = false;
  Run(connection, sheet, printer, p);
}

}  // namespace

const frame::UnitDef& GB_GCLQDMXB_HZCF_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_GCLQDMXB_HZCF",
      .reportName = "工程量清单明细表（含主材）",
      .workTable = "P_GCLQDMXB_HZCF",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(10)", kEmptyDefault},
              {"XMBM", "VarChar(50)", kEmptyDefault},
              {"XMMC", "LongChar", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"GCL", "Double", "0"},
              {"DJ", "Double", "0"},
              {"HJ", "Double", "0"},
              {"RGF", "Double", "0"},
              {"CLF", "Double", "0"},
              {"JXF", "Double", "0"},
              {"GLF", "Double", "0"},
              {"LR", "Double", "0"},
              {"ZCF", "Double", "0"},
              {"BZ", "VarChar(1)", kEmptyDefault},
          },
      .secondDelete = true,
      .refreshRows = &RefreshRows,
      .report = &Report,
      .result = frame::ReportResult::kEmpty,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
