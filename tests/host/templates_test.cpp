// The host's report templates as a user sees them printed: their own captions and what the
// layouts write into their title rows must fit there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

int Height(const SheetModel& m, int row) {
  const std::size_t i = static_cast<std::size_t>(row - 1);
  return i < m.rows.size() && m.rows[i].heightTwips >= 0 ? m.rows[i].heightTwips
                                                         : m.defaultRowHeightTwips;
}

// Every template of the host, by file name, loaded.
std::vector<std::pair<std::string, SheetModel>> LoadTemplates() {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(fs::path(QZV_SOURCE_DIR) / "host/templates")) {
    if (entry.path().extension() == ".xlsx") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::pair<std::string, SheetModel>> templates;
  for (const fs::path& path : paths) {
    templates.emplace_back(path.filename().string(), LoadXlsx(path.string()));
  }
  if (templates.empty()) ADD_FAILURE() << "no template in host/templates";
  return templates;
}

// The height a text needs in a cell of the given style and width, as the sheet's row fit
// measures it with the real measurer.
int NeedTwips(const std::string& text, const CellStyle& style, int width) {
  SheetModel scratch;
  scratch.colWidthsTwips = {static_cast<std::int16_t>(width)};
  scratch.rows.resize(1);
  scratch.rows[0].cells.push_back(Cell{text, scratch.styles.Intern(style)});
  MemorySheet sheet(std::move(scratch));
  sheet.AutoFitRowHeights(1, 1, 1, 1, false);
  return sheet.GetRowHeight(1);
}

// Every caption of every template - column headings, titles, the labels of the closing rows -
// fits its cell (or the merge it opens): no line of it is wider than the cell (a caption of
// several lines breaks them itself), and its lines take no more than the cell's rows are high.
// The page-number text and the project-name cell, which the layouts write, are tested on their
// own.
TEST(HostTemplates, EveryCaptionFitsItsCell) {
  const auto measurer = MakePangoMeasurer();
  for (const auto& [name, m] : LoadTemplates()) {
    SCOPED_TRACE(name);
    for (int row = 1; row <= static_cast<int>(m.rows.size()); ++row) {
      for (int col = 1; col <= static_cast<int>(m.rows[row - 1].cells.size()); ++col) {
        const auto* text = std::get_if<std::string>(&CellAt(m, row, col)->value);
        if (text == nullptr || text->empty() || (row == 3 && col == 1)) continue;
        if (row == 3 && text->rfind("第1页", 0) == 0) continue;
        const Merge* merge = MergeAt(m, row, col);
        if (merge != nullptr && (merge->row1 != row || merge->col1 != col)) continue;
        int width = 0, height = 0;
        for (int c = col; c <= (merge ? merge->col2 : col); ++c) width += Width(m, c);
        for (int r = row; r <= (merge ? merge->row2 : row); ++r) height += Height(m, r);
        const CellStyle& style = m.styles.Get(CellAt(m, row, col)->style);
        const std::string where =
            "\"" + *text + "\" in (" + std::to_string(row) + ", " + std::to_string(col) + ")";
        EXPECT_LE(NeedTwips(*text, style, width), height) << where;
        // Each line on a line of its own: a spreadsheet program wraps where it likes, a
        // bracketed unit's closing bracket alone on the last line.
        std::size_t start = 0;
        for (;;) {
          const std::size_t end = std::min(text->find('\n', start), text->size());
          EXPECT_LE(measurer->TextWidthTwips(style.font, text->substr(start, end - start)),
                    width - 2 * MemorySheet::kCellMarginTwips)
              << where;
          if (end == text->size()) break;
          start = end + 1;
        }
      }
    }
  }
}

// Every template carries page 1's page-number text in row 3, where the layout writes
// "第k页 共n页" on every page. A right-aligned text that is wider than its cell (or the merge
// it opens) runs on into the empty cells left of it, unless a merge stands there: the project
// name's merged cell would cut off its left end. Measured for a report of thousands of pages
// (a large project's reports run to several thousand), with 8, among the widest digits.
TEST(HostTemplates, PageNumberTextFitsItsCellsInRowThree) {
  const auto measurer = MakePangoMeasurer();
  for (const auto& [name, m] : LoadTemplates()) {
    SCOPED_TRACE(name);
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
    EXPECT_LE(measurer->TextWidthTwips(style.font, "第8888页 共8888页"), room)
        << "page-number cell in column " << pageCol;
  }
}

// The widest texts a large project (the sample project at 100,000 norm lines) writes into the
// data columns that do not wrap: item and norm-line numbers, units. Each fits its column (or the
// columns its cell is merged over) in the data-format row's style, as the layout writes it.
struct WidestDataText {
  const char* file;
  int row;  // the data-format row
  int col1, col2;
  const char* text;
};

const WidestDataText kWidestDataTexts[] = {
    // Norm-line numbers and the units of norm lines.
    {"CTJJ_YSB1.xlsx", 6, 1, 1, "100000"},
    {"CTJJ_YSB2.xlsx", 6, 1, 1, "100000"},
    {"CTJJ_YSB3.xlsx", 6, 1, 1, "100000"},
    {"CTJJ_YSB4.xlsx", 6, 1, 1, "100000"},
    {"CTJJ_YSB5.xlsx", 6, 1, 1, "100000"},
    {"CTJJ_YSB1.xlsx", 6, 4, 4, "100m单线"},
    {"CTJJ_YSB2.xlsx", 6, 4, 4, "100m单线"},
    {"CTJJ_YSB3.xlsx", 6, 4, 4, "100m单线"},
    {"CTJJ_YSB4.xlsx", 6, 4, 4, "100m单线"},
    {"CTJJ_YSB5.xlsx", 6, 4, 4, "100m单线"},
    {"GB_ZHDJYSFXB.xlsx", 5, 1, 1, "100000"},
    // Bill-item numbers; the works budget table's over columns 1-2, its norm lines' in column 2.
    {"GB_ZSGCYSB.xlsx", 6, 1, 2, "10000"},
    {"GB_ZSGCYSB.xlsx", 6, 2, 2, "10000.1"},
    {"GB_ZSGCLYLB.xlsx", 5, 1, 1, "10000"},
    {"GB_FBFXGCLZHDJJSB.xlsx", 6, 1, 1, "10000"},
    {"GB_FBFXGCLZHDJJSB_bhmc.xlsx", 6, 1, 1, "10000"},
    {"GB_FBFXGCLQDJJB.xlsx", 6, 1, 1, "10000"},
    {"GB_FBFXGCLQDJJB_HBZ.xlsx", 6, 1, 1, "10000"},
    {"GB_FBFXGCLQDJJB_HFB.xlsx", 6, 1, 1, "10000"},
    {"GB_GCLQDMXB_HZCF.xlsx", 6, 1, 1, "10000"},
    {"FBFXGCLQDZHDJFXB.xlsx", 6, 1, 1, "10000"},
    {"FBFXGCLQDZHDJFXB5.xlsx", 6, 1, 1, "10000"},
    {"FBFXGCLQDZHDJFXB6.xlsx", 6, 1, 1, "10000"},
    // The main-materials price table numbers its materials.
    {"GB_ZYCLJGB_HZJC.xlsx", 6, 1, 1, "161"},
};

TEST(HostTemplates, WidestDataTextsFitTheirColumns) {
  const auto measurer = MakePangoMeasurer();
  const auto templates = LoadTemplates();
  for (const WidestDataText& c : kWidestDataTexts) {
    SCOPED_TRACE(std::string(c.file) + " column " + std::to_string(c.col1) + " \"" + c.text + "\"");
    const auto it = std::find_if(templates.begin(), templates.end(),
                                 [&](const auto& t) { return t.first == c.file; });
    ASSERT_NE(it, templates.end());
    const SheetModel& m = it->second;
    const Cell* cell = CellAt(m, c.row, c.col1);
    ASSERT_NE(cell, nullptr);
    int width = 0;
    for (int col = c.col1; col <= c.col2; ++col) width += Width(m, col);
    EXPECT_LE(measurer->TextWidthTwips(m.styles.Get(cell->style).font, c.text),
              width - 2 * MemorySheet::kCellMarginTwips);
  }
}

}  // namespace
}  // namespace qzv::sheet
