/*
 * Reads the bill once and turns it into numbered blocks of work-table rows, then supplies the
 * text, height, merge and border steps for laying such blocks out. Run drives the refresh: Row
 * either replaces the held bill item or hands the line to the report's detailLine callback, and
 * CloseHeldItem writes the subtotal row from the held values. held_, itemNumber_ and sortIndex_
 * carry the state between rows, so an item must be closed before the next one is held. The layout
 * helpers keep no state of their own and mostly work through the sheet's active cell.
 */
#include "reports/pricing/item_block.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/delphi_text.h"

namespace qzv::reports {

// A text must be exactly the one character, so "2 " is not kind '2'. Any other non-NULL variant is
// compared by value: for '2' the right side is '2' - '0' = 2, which 2.0 equals.
bool IsQdRowKind(const Variant& lbbz, char kind) {
  if (lbbz.IsNull()) return false;
  if (lbbz.kind() == Variant::Kind::kText) return lbbz.AsText() == std::string(1, kind);
  return lbbz.AsFloat() == kind - '0';
}

namespace {

// "QD ID 57": how the user finds the source row of a failure. Reading the ID for a message must
// not hide the error being reported.
std::string QdRowName(const db::RecordCursor& row) {
  try {
    return "QD ID " + row.FieldByName("ID").AsText();
  } catch (const Error&) {
    return "a QD row without ID";
  }
}

// Either a code or a name is enough; a line is unnamed only when both are empty.
bool IsNamedLine(const db::RecordCursor& row) {
  return !row.FieldByName("code").AsText().empty() || !row.FieldByName("xmmc").AsText().empty();
}

}  // namespace

ItemBlockRefresh::ItemBlockRefresh(db::Table& table, ItemNamer& namer, Rules rules)
    : table_(table), namer_(namer), rules_(std::move(rules)) {}

void ItemBlockRefresh::Run(db::Query& query, std::string_view billQuery) {
  query.SetSQL(std::string(billQuery));
  query.Open();
  const int count = query.RecordCount();
  for (int i = 1; i <= count; ++i) {
    // A bill item first closes the held one; that failure names the held item.
    if (IsQdRowKind(query.FieldByName("lbbz"), '2')) CloseHeldItem();
    try {
      Row(query);
    } catch (const Error& e) {
      throw Error(std::string(e.what()) + "; " + QdRowName(query));
    }
    // Runs inside the loop because no later bill item closes the last one. If the last row is
    // itself a bill item, it has just been held and gets its subtotal here. A query without rows
    // writes nothing.
    if (i == count) CloseHeldItem();
    query.Next();
  }
}

void ItemBlockRefresh::Row(const db::RecordCursor& row) {
  const Variant& kind = row.FieldByName("lbbz");
  if (IsQdRowKind(kind, '2')) {
    HoldBillItem(row);
  } else if (IsQdRowKind(kind, rules_.detailKind)) {
    // The detail kind is tested before '3' and '4', so a detail line the callback refuses counts
    // nowhere. With detailKind '3', a refused '3' line leaves both counters alone, while a named
    // '4' line raises otherLines.
    if (rules_.detailLine(*this, row)) ++held_.detailLines;
  } else if (IsQdRowKind(kind, '3') || IsQdRowKind(kind, '4')) {
    if (IsNamedLine(row)) ++held_.otherLines;
  }
}

void ItemBlockRefresh::HoldBillItem(const db::RecordCursor& row) {
  // Filled in a local and moved at the end: a field that fails to read leaves held_ as it was, and
  // a successful hold starts both line counters at 0.
  HeldBillItem item;
  item.id = QdRowName(row);
  item.name = namer_.ComposeItemName(row);
  item.code = row.FieldByName("Code").AsText();
  item.plainName = row.FieldByName("XMMC").AsText();
  item.unit = row.FieldByName("dw").AsText();
  item.gcl = row.FieldByName("gcl").AsFloat();
  item.rgf = row.FieldByName("rgf").AsFloat();
  item.clf = row.FieldByName("clf").AsFloat();
  item.zcf = row.FieldByName("zcf").AsFloat();
  item.jxf = row.FieldByName("jxf").AsFloat();
  item.glf = row.FieldByName("glf").AsFloat();
  item.lrf = row.FieldByName("lrf").AsFloat();
  item.zhdj = row.FieldByName("zhdj").AsFloat();
  held_ = std::move(item);
}

// Leaves the row unposted, so the caller adds its own fields and calls Post. sortIndex_ moves with
// each row but itemNumber_ does not: a first item with two detail lines gives SortIndex 1, 2, 3,
// all with XH "1".
void ItemBlockRefresh::StartRow() {
  table_.Append();
  table_.SetField("SortIndex", Variant::Integer(sortIndex_++));
  table_.SetField("XH", Variant::Text(std::to_string(itemNumber_)));
  table_.SetField("XMBM", Variant::Text(held_.code));
  table_.SetField("XMMC", Variant::Text(held_.name));
  table_.SetField("DW", Variant::Text(held_.unit));
}

// Appends the held item's subtotal row when the closing test holds, and counts the block.
void ItemBlockRefresh::CloseHeldItem() {
  if (!held_.HasBlock()) return;
  try {
    StartRow();
    table_.SetField(rules_.captionField, Variant::Text(std::string(kItemSubtotalCaption)));
    table_.SetField("RGF", Variant::Float(held_.rgf));
    table_.SetField("CLF", Variant::Float(held_.clf + held_.zcf));
    table_.SetField("JXSYF", Variant::Float(held_.jxf));
    table_.SetField("GLF", Variant::Float(held_.glf));
    table_.SetField("LR", Variant::Float(held_.lrf));
    table_.SetField("ZHDJ", Variant::Float(held_.zhdj));
    table_.SetField("BZ", Variant::Text(std::string(kItemSubtotalKind)));
    // Runs before Post, so the report's fields land in this same row and may replace values set
    // above.
    if (rules_.subtotalFields) rules_.subtotalFields(table_, held_);
    table_.Post();
  } catch (const Error& e) {
    const std::string item = held_.id.empty() ? "the lines ahead of the first bill item"
                                              : "the bill item of " + held_.id;
    throw Error(std::string(e.what()) + "; item subtotal row of " + item);
  }
  // Reached only after the subtotal row is posted; an item without a block returned earlier and
  // leaves no gap in the numbers.
  ++itemNumber_;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(pos));
      break;
    }
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end;
    // CR and a following LF are consumed as one break, while a lone CR or LF also ends a line.
    // "a\r\n\r\nb" therefore gives "a", "" and "b", keeping the blank line.
    if (text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string ItemNameText(std::string_view xmmc) { return JoinLines(SplitLines(xmmc)); }

std::string PriceNumber(double price) { return FloatToStr(RoundTo2(price)); }

std::string PriceText(std::string_view priceNumber, std::string_view unit) {
  std::string text(priceNumber);
  text += " 元/";
  text += unit;
  return text;
}

int MeasureTextHeight(Sheet& sheet, int row, int column, std::string_view text, int fitLastColumn,
                      const std::function<void()>& prepareCell) {
  const int former = sheet.GetRowHeight(row);
  sheet.SetActiveCell(row, column);
  if (prepareCell) prepareCell();
  // Selected again because prepareCell may have moved the active cell, and SetText writes to
  // whichever cell is active.
  sheet.SetActiveCell(row, column);
  sheet.SetText(text);
  sheet.AutoFitRowHeights(row, 1, row, fitLastColumn, false);
  const int height = sheet.GetRowHeight(row);
  sheet.SetActiveCell(row, column);
  sheet.SetText("");
  sheet.SetRowHeight(row, former);
  return height;
}

void MergeBlockColumn(layout::PagedLayout& layout, int first, int last, int column,
                      const layout::BorderTuple& border) {
  layout.Merge({first, column, last, column});
  layout.ApplyColumnFormat(column);
  layout.SetBorder(border);
}

// Example: three rows of 300, nameHeight 1000, raiseBelow and raiseTo 400, maxGrowth 200. The 900
// falls short, so the rows go to 1200; excess is 300 - max(200, 100) = 100, the last row returns
// to 300, and the result is 200.
int RaiseRowsForName(Sheet& sheet, int first, int last, int nameHeight, int share, int raiseBelow,
                     int raiseTo, int maxGrowth) {
  auto rowsHeight = [&sheet, first, last] {
    int sum = 0;
    for (int r = first; r <= last; ++r) sum += sheet.GetRowHeight(r);
    return sum;
  };
  const int before = rowsHeight();
  std::vector<std::pair<int, int>> raised;  // row and its former height
  if (share > layout::kDataRowHeight || before < nameHeight) {
    for (int r = last; r >= first; --r) {
      const int former = sheet.GetRowHeight(r);
      if (former < raiseBelow) {
        sheet.SetRowHeight(r, raiseTo);
        raised.emplace_back(r, former);
      }
    }
  }
  // Beyond what the name needs, the rows grow no more than maxGrowth: raised rows go back
  // towards their former heights, the last one first.
  int excess = rowsHeight() - before - std::max(maxGrowth, nameHeight - before);
  for (const auto& [r, former] : raised) {
    if (excess <= 0) break;
    // Caps the cut at what this row was raised by, so no row ends below its former height; the
    // remaining excess passes to the row above.
    const int lower = std::min(excess, sheet.GetRowHeight(r) - former);
    sheet.SetRowHeight(r, sheet.GetRowHeight(r) - lower);
    excess -= lower;
  }
  // The name's need outranks maxGrowth: whatever is still lacking goes on the last row, even when
  // no row was low enough to be raised.
  const int shortfall = nameHeight - rowsHeight();
  if (shortfall > 0) sheet.SetRowHeight(last, sheet.GetRowHeight(last) + shortfall);
  return rowsHeight() - before;
}

void TakeCodeFromBelow(Sheet& sheet, int first, int column) {
  sheet.SetActiveCell(first, column);
  if (!sheet.Text().empty()) return;
  sheet.SetActiveCell(first + 1, column);
  const std::string below = sheet.Text();
  // Reading the lower cell moved the selection, so the target is selected again before writing.
  // The lower cell keeps its text.
  sheet.SetActiveCell(first, column);
  sheet.SetText(below);
}

void BorderFillerRow(layout::PagedLayout& layout, int row, int columns) {
  for (int c = 1; c <= columns; ++c) {
    // With three columns the left/right pairs are 2/1, 1/1 and 1/2; a single column gets 2 on both
    // sides.
    const std::int16_t left = c == 1 ? 2 : 1;
    const std::int16_t right = c == columns ? 2 : 1;
    layout.BorderCell(row, c, {-1, left, right, 1, 2, 0});
  }
}

}  // namespace qzv::reports
