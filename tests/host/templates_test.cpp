// The host's report templates as a user sees them printed: what the layouts write into their
// title rows must fit there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/text_measure.h"
#include "platform/sheet/xlsx.h"

namespace qzv::sheet {
namespace {

namespace fs = std::filesystem;

const Cell* CellAt(const SheetModel& m, int row, int col) {
  if (row > static_cast<int>(m.rows.size())) return nullptr;
  const auto& cells = m.rows[row - 1].cells;
  if (col > static_cast<int>(cells.size())) return nullptr;
  return &cells[col - 1];
}

bool IsEmpty(const SheetModel& m, int row, int col) {
  const Cell* cell = CellAt(m, row, col);
  return cell == nullptr || std::holds_alternative<std::monostate>(cell->value);
}

const Merge* MergeAt(const SheetModel& m, int row, int col) {
  for (const Merge& merge : m.merges) {
    if (row >= merge.row1 && row <= merge.row2 && col >= merge.col1 && col <= merge.col2) {
      return &merge;
    }
  }
  return nullptr;
}

int Width(const SheetModel& m, int col) {
  const std::size_t i = static_cast<std::size_t>(col - 1);
  return i < m.colWidthsTwips.size() && m.colWidthsTwips[i] >= 0 ? m.colWidthsTwips[i]
                                                                 : m.defaultColWidthTwips;
}

// Every template carries page 1's page-number text in row 3, where the layout writes
// "第k页 共n页" on every page. A right-aligned text that is wider than its cell (or the merge
// it opens) runs on into the empty cells left of it, unless a merge stands there: the project
// name's merged cell would cut off its left end. Measured for a report of 99 pages.
TEST(HostTemplates, PageNumberTextFitsItsCellsInRowThree) {
  const auto measurer = MakePangoMeasurer();
  int templates = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(QZV_SOURCE_DIR) / "host/templates")) {
    if (entry.path().extension() != ".xlsx") continue;
    ++templates;
    SCOPED_TRACE(entry.path().filename().string());
    const SheetModel m = LoadXlsx(entry.path().string());
    int pageCol = 0;
    for (int col = 1; col <= 20 && pageCol == 0; ++col) {
      const Cell* cell = CellAt(m, 3, col);
      const auto* text = cell ? std::get_if<std::string>(&cell->value) : nullptr;
      if (text && text->rfind("第1页", 0) == 0) pageCol = col;
    }
    ASSERT_GT(pageCol, 0) << "no page-number text in row 3";
    const CellStyle& style = m.styles.Get(CellAt(m, 3, pageCol)->style);

    int room = 0;
    const Merge* own = MergeAt(m, 3, pageCol);
    const int last = own ? own->col2 : pageCol;
    for (int col = pageCol; col <= last; ++col) room += Width(m, col);
    for (int col = pageCol - 1; col >= 1 && IsEmpty(m, 3, col) && !MergeAt(m, 3, col); --col) {
      room += Width(m, col);
    }
    room -= 2 * MemorySheet::kCellMarginTwips;
    EXPECT_LE(measurer->TextWidthTwips(style.font, "第99页 共99页"), room)
        << "page-number cell in column " << pageCol;
  }
  EXPECT_GE(templates, 1);
}

}  // namespace
}  // namespace qzv::sheet
