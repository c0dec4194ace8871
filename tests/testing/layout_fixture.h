// A project database, a report template in an in-memory sheet with exact text metrics, and a
// printer whose page is exactly representable, for layout tests with heights known to the twip.
#ifndef QZV_TESTS_TESTING_LAYOUT_FIXTURE_H_
#define QZV_TESTS_TESTING_LAYOUT_FIXTURE_H_

#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/sqlite_connection.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/text_measure.h"
#include "testing/temp_folder.h"

namespace qzv::testing {

// A printer at 1440 dots per inch, so that one dot is one twip. Sizes that are multiples of 45
// twips are exact binary fractions of an inch, so the usable height comes out to the twip.
class TwipPrinter : public Printer {
 public:
  TwipPrinter(int widthTwips, int heightTwips) : width_(widthTwips), height_(heightTwips) {}
  int DeviceCaps(int index) const override {
    switch (index) {
      case kHorzRes:
        return width_;
      case kVertRes:
        return height_;
      case kLogPixelsX:
      case kLogPixelsY:
        return 1440;
      default:
        throw Error("no such capability");
    }
  }
  int width_, height_;
};

// The usual template: title rows 1 to 3, column-heading rows 4 and 5, data-format row 6, page
// subtotal row 7 and total row 8, seven columns; no print margins.
struct TemplateShape {
  std::vector<int> headingHeights = {400, 400, 400, 400, 400};
  std::vector<int> columnWidths = {600, 1200, 3000, 600, 900, 900, 1200};
  bool headingMerges = true;  // (4, c)-(5, c) for c = 1 to 5 and (4, 6)-(4, 7)
  bool secondTitle = true;    // "标题二" in (2, 1)
  int formatRowHeight = -1;   // -1: the sheet's default row height
};

inline sheet::SheetModel MakeTemplate(const TemplateShape& shape = {}) {
  sheet::SheetModel m;
  m.page.leftMarginInches = m.page.rightMarginInches = 0;
  m.page.topMarginInches = m.page.bottomMarginInches = 0;
  for (int w : shape.columnWidths) m.colWidthsTwips.push_back(static_cast<std::int16_t>(w));
  const int cols = static_cast<int>(shape.columnWidths.size());
  const int h = static_cast<int>(shape.headingHeights.size());
  m.rows.resize(h + 3);
  for (int k = 0; k < h; ++k)
    m.rows[k].heightTwips = static_cast<std::int16_t>(shape.headingHeights[k]);
  auto put = [&](int row, int col, std::string text) {
    auto& cells = m.rows[row - 1].cells;
    if (static_cast<int>(cells.size()) < col) cells.resize(col);
    cells[col - 1].value = std::move(text);
  };
  put(1, 1, "定额预算表");
  if (shape.secondTitle) put(2, 1, "标题二");
  for (int c = 1; c <= cols; ++c) {
    put(4, c, "列" + std::to_string(c));
    put(5, c, "下" + std::to_string(c));
  }
  sheet::CellStyle number;
  number.numberFormat = "0.00";
  number.hAlign = kHAlignRight;
  const std::uint32_t numberStyle = m.styles.Intern(number);
  auto& format = m.rows[h].cells;
  format.resize(cols);
  for (int c = 5; c <= cols; ++c) format[c - 1].style = numberStyle;
  put(h + 2, 1, "本页小计");
  put(h + 3, 1, "合计");
  if (shape.formatRowHeight >= 0) {
    m.rows[h].heightTwips = static_cast<std::int16_t>(shape.formatRowHeight);
  }
  m.rows[h + 1].heightTwips = 300;
  m.rows[h + 2].heightTwips = 300;
  if (shape.headingMerges && h == 5) {
    for (int c = 1; c <= 5; ++c) m.merges.push_back({4, c, 5, c});
    m.merges.push_back({4, 6, 4, 7});
  }
  return m;
}

inline std::unique_ptr<Connection> OpenProject(const TempFolder& folder) {
  auto db = db::OpenConnection(db::ConnectionTextForFile(folder.File("project.db")), true);
  db->Execute("CREATE TABLE jbxx (mc VarChar(50), nr LongChar)");
  return db;
}

inline std::string CellText(const sheet::MemorySheet& s, int row, int col) {
  const auto& rows = s.model().rows;
  if (row > static_cast<int>(rows.size())) return "";
  const auto& cells = rows[row - 1].cells;
  if (col > static_cast<int>(cells.size())) return "";
  if (const auto* t = std::get_if<std::string>(&cells[col - 1].value)) return *t;
  return "";
}

inline double CellNumber(const sheet::MemorySheet& s, int row, int col) {
  const auto& cells = s.model().rows.at(row - 1).cells;
  if (col > static_cast<int>(cells.size())) return 0;
  if (const auto* d = std::get_if<double>(&cells[col - 1].value)) return *d;
  ADD_FAILURE() << "no number in (" << row << ", " << col << ")";
  return 0;
}

inline const sheet::CellStyle& CellStyleAt(const sheet::MemorySheet& s, int row, int col) {
  const auto& cells = s.model().rows.at(row - 1).cells;
  return s.model().styles.Get(col > static_cast<int>(cells.size()) ? 0 : cells[col - 1].style);
}

// Every text of column `col` from row `firstRow` down fits on one line of its cell (the column's
// width less the cell margins, in the cell's font, measured as the sheet's row fit measures):
// a code or a unit in a column that does not wrap is cut off in print when it does not. Cells
// inside a merge are left out.
inline void ExpectTextsFitColumn(const sheet::MemorySheet& s, int col, int firstRow) {
  const sheet::SheetModel& m = s.model();
  const auto measurer = sheet::MakePangoMeasurer();
  const std::size_t i = static_cast<std::size_t>(col - 1);
  const int width = i < m.colWidthsTwips.size() && m.colWidthsTwips[i] >= 0
                        ? m.colWidthsTwips[i]
                        : m.defaultColWidthTwips;
  const int room = width - 2 * sheet::MemorySheet::kCellMarginTwips;
  for (int row = firstRow; row <= static_cast<int>(m.rows.size()); ++row) {
    const std::string text = CellText(s, row, col);
    if (text.empty()) continue;
    bool merged = false;
    for (const sheet::Merge& merge : m.merges) {
      merged = merged ||
               (row >= merge.row1 && row <= merge.row2 && col >= merge.col1 && col <= merge.col2);
    }
    if (merged) continue;
    EXPECT_LE(measurer->TextWidthTwips(CellStyleAt(s, row, col).font, text), room)
        << "'" << text << "' in (" << row << ", " << col << ")";
  }
}

}  // namespace qzv::testing

#endif  // QZV_TESTS_TESTING_LAYOUT_FIXTURE_H_
