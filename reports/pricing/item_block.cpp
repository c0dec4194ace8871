#include "reports/pricing/item_block.h"

#include "common/delphi_text.h"

namespace qzv::reports {

bool IsQdRowKind(const Variant& lbbz, char kind) {
  if (lbbz.IsNull()) return false;
  if (lbbz.kind() == Variant::Kind::kText) return lbbz.AsText() == std::string(1, kind);
  return lbbz.AsFloat() == kind - '0';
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

void TakeCodeFromBelow(Sheet& sheet, int first, int column) {
  sheet.SetActiveCell(first, column);
  if (!sheet.Text().empty()) return;
  sheet.SetActiveCell(first + 1, column);
  const std::string below = sheet.Text();
  sheet.SetActiveCell(first, column);
  sheet.SetText(below);
}

void BorderFillerRow(layout::PagedLayout& layout, int row, int columns) {
  for (int c = 1; c <= columns; ++c) {
    const std::int16_t left = c == 1 ? 2 : 1;
    const std::int16_t right = c == columns ? 2 : 1;
    layout.BorderCell(row, c, {-1, left, right, 1, 2, 0});
  }
}

}  // namespace qzv::reports
