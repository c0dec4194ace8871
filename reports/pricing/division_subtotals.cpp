#include "reports/pricing/division_subtotals.h"

#include <cstdint>
#include <string>

namespace qzv::reports {
namespace {

constexpr int kNameColumn = 3;

// "the division row with ID 12", for messages.
std::string RowNamed(const db::RecordCursor& row, std::string_view kind) {
  return "the " + std::string(kind) + " with ID " + row.FieldByName("ID").AsText();
}

// A field's variant turned into a number: NULL, or a text that is no number, fails naming the
// field and the row.
double NumberOf(const db::RecordCursor& row, std::string_view field, std::string_view kind) {
  const Variant& value = row.FieldByName(field);
  try {
    return value.ToDouble();
  } catch (const Error& e) {
    throw Error("QD." + std::string(field) + " of " + RowNamed(row, kind) + ": " + e.what());
  }
}

// The same, as a whole number (rounded half to even, as a variant turns into an integer).
std::int64_t IntegerOf(const db::RecordCursor& row, std::string_view field, std::string_view kind) {
  NumberOf(row, field, kind);
  try {
    return row.FieldByName(field).AsInteger();
  } catch (const Error& e) {
    throw Error("QD." + std::string(field) + " of " + RowNamed(row, kind) + ": " + e.what());
  }
}

// Whether the row kind read as a variant is `kind`. A NULL kind is none of them.
bool IsRowKind(const db::RecordCursor& row, int kind) {
  if (row.FieldByName("LBBZ").IsNull()) return false;
  return NumberOf(row, "LBBZ", "QD row") == kind;
}

class DivisionGrouping {
 public:
  DivisionGrouping(db::Table& table, ItemNamer& namer, BillItemColumnsFn billItemColumns)
      : table_(table), namer_(namer), billItemColumns_(billItemColumns) {}

  void Division(const db::RecordCursor& row) {
    if (state_ == State::kDivisionOpen) AppendSubtotal();
    Begin();
    table_.SetField("XMBM", Variant::Text(row.FieldByName("Code").AsText()));
    table_.SetField("XMMC", Variant::Text(row.FieldByName("XMMC").AsText()));
    table_.SetField("BZ", row.FieldByName("LBBZ"));
    table_.Post();
    // The heading stands before its keys are read, so a refresh that fails on them leaves it.
    number_ = 1;
    groupKey_ = IntegerOf(row, "Key1", "division row");
    state_ = State::kDivisionOpen;
    divisionAmount_ = NumberOf(row, "HJ_ZHDJ", "division row");
  }

  void BillItem(const db::RecordCursor& row) {
    if (row.FieldByName("Code").AsText().empty() && row.FieldByName("XMMC").AsText().empty()) {
      return;
    }
    const std::string name = namer_.ComposeItemName(row);
    if (NumberOf(row, "Key1", "bill item") == static_cast<double>(groupKey_)) {
      AppendBillItem(row, name);
      return;
    }
    const bool closesDivision = state_ == State::kDivisionOpen;
    if (closesDivision) AppendSubtotal();
    groupKey_ = IntegerOf(row, "Key1", "bill item");
    state_ = State::kOutsideDivision;
    if (closesDivision) number_ = 1;
    AppendBillItem(row, name);
  }

  void Finish() {
    if (state_ == State::kDivisionOpen) AppendSubtotal();
  }

 private:
  enum class State {
    kNoGroup,          // before any group
    kDivisionOpen,     // its subtotal row is still owed
    kOutsideDivision,  // after a bill item outside an open division
  };

  void Begin() {
    table_.Append();
    table_.SetField("SortIndex", Variant::Integer(nextSortIndex_++));
  }

  void AppendBillItem(const db::RecordCursor& row, const std::string& name) {
    Begin();
    table_.SetField("XH", Variant::Text(std::to_string(number_++)));
    table_.SetField("XMBM", Variant::Text(row.FieldByName("Code").AsText()));
    table_.SetField("XMMC", Variant::Text(name));
    table_.SetField("JLDW", Variant::Text(row.FieldByName("DW").AsText()));
    table_.SetField("GCSL", row.FieldByName("GCL"));
    if (billItemColumns_ != nullptr) billItemColumns_(row, table_);
    table_.SetField("ZHDJ", row.FieldByName("ZHDJ"));
    table_.SetField("HJ", row.FieldByName("HJ_ZHDJ"));
    table_.SetField("BZ", row.FieldByName("LBBZ"));
    table_.Post();
  }

  // Carries the amount of the division it closes, as the division row holds it.
  void AppendSubtotal() {
    Begin();
    table_.SetField("XMMC", Variant::Text(std::string(kDivisionSubtotalLabel)));
    table_.SetField("HJ", Variant::Float(divisionAmount_));
    table_.SetField("BZ", Variant::Text(std::string(kDivisionSubtotalKind)));
    table_.Post();
  }

  db::Table& table_;
  ItemNamer& namer_;
  BillItemColumnsFn billItemColumns_;
  State state_ = State::kNoGroup;
  std::int64_t groupKey_ = -1;
  std::int64_t number_ = 1;
  double divisionAmount_ = 0;
  std::int64_t nextSortIndex_ = 1;
};

}  // namespace

void AppendDivisionGroups(db::Query& source, db::Table& table, ItemNamer& namer,
                          BillItemColumnsFn billItemColumns) {
  DivisionGrouping grouping(table, namer, billItemColumns);
  const int count = source.RecordCount();
  for (int k = 1; k <= count; ++k) {
    if (IsRowKind(source, 1)) {
      grouping.Division(source);
    } else if (IsRowKind(source, 2)) {
      grouping.BillItem(source);
    }
    source.Next();
  }
  grouping.Finish();
}

void StyleDivisionHeadingName(Sheet& sheet) {
  sheet.SetFont("宋体", 134, 9, true, false, false, false, 0, false, false);
  sheet.SetAlignment(kHAlignLeft, true, kVAlignCenter, 0);  // codes 2, 2
}

void StyleDivisionSubtotalName(Sheet& sheet) {
  sheet.SetFont("宋体", 134, 9, false, false, false, false, 0, false, false);
  sheet.SetAlignment(kHAlignCenter, false, kVAlignCenter, 0);  // codes 3, 2
}

layout::LayoutHooks DivisionRowKindHooks() {
  using layout::PagedLayout;
  using layout::Record;
  layout::LayoutHooks hooks;
  // Set before the row fit, so that a heading name is measured in its bold font.
  hooks.styleCell = [](PagedLayout& layout, const Record& record, int, int column) {
    if (column != kNameColumn) return;
    const std::string kind = record.FieldByName("bz").AsText();
    if (kind == kDivisionHeadingKind) {
      StyleDivisionHeadingName(layout.sheet());
    } else if (kind == kDivisionSubtotalKind) {
      StyleDivisionSubtotalName(layout.sheet());
    }
  };
  // A division's amount is in its items already: its subtotal row adds nothing to a page.
  hooks.pageAmount = [](PagedLayout& layout, const Record& record) -> double {
    if (record.FieldByName("bz").AsText() == kDivisionSubtotalKind) return 0;
    return record.FieldByName(layout.params().pageSums->field).AsFloat();
  };
  return hooks;
}

void CheckPricingEngineArguments(std::string_view engine, std::string_view priceMode,
                                 bool autoQuantityDecimals, bool roundAmounts) {
  if (priceMode == "TB" && !autoQuantityDecimals && !roundAmounts) return;
  throw Error(std::string(engine) + ": only price mode \"TB\" without automatic quantity " +
              "decimals and without rounded amounts is supported (asked: \"" +
              std::string(priceMode) + "\", " + (autoQuantityDecimals ? "true" : "false") + ", " +
              (roundAmounts ? "true" : "false") + ")");
}

// Template: title rows 1 to 3, column-heading rows 4 and 5, data-format row 6, page subtotal
// row 7, total row 8; eight columns, the eighth without data.
const layout::ParameterSheet& DivisionSubtotalsLayout() {
  using namespace layout;
  static const ParameterSheet sheet = [] {
    ParameterSheet p;
    p.source = DataSource::WorkTable("P_GB_FBFXGCLQDJJB_HBZ");
    p.columnCount = 8;
    p.columns = {ColumnSpec::Text("XH"),
                 ColumnSpec::Text("XMBM"),
                 ColumnSpec::VariantText("XMMC").Trimmed(),
                 ColumnSpec::Text("JLDW"),
                 ColumnSpec::Number("GCSL"),
                 ColumnSpec::Number("ZHDJ"),
                 ColumnSpec::Number("HJ")};
    p.headingRows = 5;
    p.placement = Placement::kFormatRowFirst;
    p.stretch.column = 3;
    p.stretch.minimumTwips = 1000;
    p.projectName = ProjectNameRule::kWhenNotEmpty;
    p.presetRows = {7, 8};
    p.hideWhenEmpty = true;
    p.fit.afterColumns = {3};
    p.fit.lastColumn = 7;
    p.borders = {kFirstColumnBorder,  kInnerOutlineBorder, kInnerOutlineBorder, kInnerOutlineBorder,
                 kInnerOutlineBorder, kInnerOutlineBorder, kInnerBorder};
    p.closingReserve = kDataRowHeight;
    p.pageEnd.kind = PageEndKind::kSubtotal;
    p.pageEnd.border = true;
    // Columns 1 to 5 and 8 each over both column-heading rows, 6 and 7 together; the block of
    // rows 4 and 5 pasted afterwards brings the template's own merges.
    p.headingRepeat.kind = HeadingRepeatKind::kTitleThenBlock;
    p.headingRepeat.merges = {{3, 1, 4, 1}, {3, 2, 4, 2}, {3, 3, 4, 3}, {3, 4, 4, 4},
                              {3, 5, 4, 5}, {3, 8, 4, 8}, {3, 6, 4, 7}};
    p.pageNumbers.firstColumn = 7;
    p.pageNumbers.lastColumn = 8;
    p.pageSums = PageSums{"HJ", 7};
    p.filler.kind = FillerKind::kInsertBelowLast;
    p.filler.reserve = 300;
    p.strikeLines = true;
    p.hooks = DivisionRowKindHooks();
    return p;
  }();
  return sheet;
}

void LayoutPricingTableWithDivisionSubtotals(Connection& connection, Sheet& sheet, Printer& printer,
                                             std::string_view priceMode, bool autoQuantityDecimals,
                                             bool roundAmounts) {
  CheckPricingEngineArguments("LayoutPricingTableWithDivisionSubtotals", priceMode,
                              autoQuantityDecimals, roundAmounts);
  layout::Run(connection, sheet, printer, DivisionSubtotalsLayout());
}

}  // namespace qzv::reports
