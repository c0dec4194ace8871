// Every report on generated projects, laid out with the real text measurer onto several papers,
// checked as printed pages: every cell's text has the height it needs (and, where it does not
// wrap, the width), no page is taller than
// the printable height, and no subtotal or total row is hidden or lower than a data row.
//
// The projects are the sample project reshaped by one generator: the item-name mode, long names
// of many lines, bill items with no norm line or with many, a first record taller than a page,
// and (in a second run of the same layout) the title row grown by what page 1 left free, so
// that page 1 ends exactly at its foot.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frame/unit_list.h"
#include "host/sample/sample_project.h"
#include "platform/db/sqlite_connection.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/text_measure.h"
#include "platform/sheet/xlsx.h"
#include "testing/temp_folder.h"

namespace qzv::testing {
namespace {

constexpr int kDataRowHeight = 355;
constexpr int kPageReserve = 450;

struct ReportUnit {
  std::string_view name;  // also the template's file name
  const char* (*create)(Connection*);
  const char* (*refresh)(Connection*);
  const char* (*report)(Connection*, Sheet*, Printer*);
};

constexpr std::string_view UnitName(std::string_view function) {
  return function.substr(0, function.size() - std::string_view("_Unit").size());
}

const ReportUnit kUnits[] = {
#define QZV_PRINTED_UNIT(Prefix, Function) \
  {UnitName(#Function), &Prefix##_ef_Create, &Prefix##_ef_Refresh, &Prefix##_ef_Report},
    QZV_FOR_EACH_UNIT(QZV_PRINTED_UNIT)
#undef QZV_PRINTED_UNIT
};

const ReportUnit& Unit(std::string_view name) {
  for (const ReportUnit& unit : kUnits) {
    if (unit.name == name) return unit;
  }
  throw Error("no unit " + std::string(name));
}

// The reports with four heading rows; every other one has five.
const std::set<std::string_view> kFourHeadingRows = {
    "ZYCLTJB",         "GB_ZSGCLYLB", "GB_ZHDJYSFXB", "GB_ZYCLJGB_HZJC",
    "GB_ZYCLTJB_HZJC", "OT_SBMXB",    "OT_WJJCHZB"};

// ---- the generator ---------------------------------------------------------------------------

struct ProjectShape {
  int itemNameMode = 1;
  int nameLines = 1;           // lines of every bill item's name and of its work-content texts
  int normNameLines = 1;       // lines of the name of every bill item's first norm line
  bool normLineBlocks = true;  // some items without norm lines, one with many
  bool tallFirstRecord = false;
  int resourceRows = 0;  // the resource summary keeps only its first rows (0: all of them)
  int recordLines = 0;   // lines added to the name of every row of the bill: records so tall
                         // that each page holds one
};

std::string Lines(std::string_view first, int count, std::string_view filler) {
  std::string text(first);
  for (int k = 2; k <= count; ++k) {
    text += "\r\n";
    text += std::to_string(k) + "." + std::string(filler);
  }
  return text;
}

void WriteProject(const std::string& path, const ProjectShape& shape) {
  sample::WriteSampleProjectFile(path, {.normLines = 60, .seed = 3});
  auto db = db::OpenConnection(db::ConnectionTextForFile(path), false);
  db->Execute("UPDATE mark SET qdmc_dyfs = " + std::to_string(shape.itemNameMode));
  if (shape.nameLines > 1) {
    const std::string tail =
        Lines("", shape.nameLines, "按设计图示尺寸以体积计算，含场内运输及清理");
    db->Execute("UPDATE QD SET xmmc = xmmc || ? WHERE lbbz IN (2, 3)", {Variant::Text(tail)});
    db->Execute("UPDATE qd_gznr SET gznr = gznr || ?, xmtz = xmtz || ?, qdms = qdms || ?",
                {Variant::Text(tail), Variant::Text(tail), Variant::Text(tail)});
  }
  if (shape.normNameLines > 1) {
    const std::string tail = Lines("", shape.normNameLines, "人工挖沟槽土方三类土深度二米以内");
    db->Execute(
        "UPDATE QD SET xmmc = xmmc || ? WHERE lbbz = 4 AND NOT EXISTS (SELECT 1 FROM QD AS e "
        "WHERE e.lbbz = 4 AND e.key0 = QD.key0 AND e.key1 = QD.key1 AND e.key2 = QD.key2 AND "
        "(e.key3 < QD.key3 OR (e.key3 = QD.key3 AND e.key4 < QD.key4)))",
        {Variant::Text(tail)});
  }
  if (shape.normLineBlocks) {
    // Every fourth bill item loses its norm lines; the second one gets eleven more.
    db->Execute(
        "DELETE FROM QD WHERE lbbz = 4 AND EXISTS (SELECT 1 FROM QD AS i WHERE i.lbbz = 2 AND "
        "i.ID % 4 = 0 AND i.key0 = QD.key0 AND i.key1 = QD.key1 AND i.key2 = QD.key2)");
    const RecordSet second = db->Select(
        "SELECT key0, key1, key2 FROM QD WHERE lbbz = 2 ORDER BY key0, key1, key2 "
        "LIMIT 1 OFFSET 1");
    for (int k = 0; k < 11; ++k) {
      db->Execute(
          "INSERT INTO QD (key0, key1, key2, key3, key4, lbbz, code, xmmc, dw, gcl, zhdj, rgf, "
          "clf, jxf, glf, lrf, zcf, jj, hj_rgf, hj_clf, hj_jxf, hj_glf, hj_lrf, hj_zcf, hj_jj) "
          "SELECT key0, key1, key2, key3, key4 + ?, lbbz, code, xmmc || ?, dw, gcl, zhdj, rgf, "
          "clf, jxf, glf, lrf, zcf, jj, hj_rgf, hj_clf, hj_jxf, hj_glf, hj_lrf, hj_zcf, hj_jj "
          "FROM QD WHERE lbbz = 4 AND key0 = ? AND key1 = ? AND key2 = ? ORDER BY key3, key4 "
          "LIMIT 1",
          {Variant::Integer(100 + k), Variant::Text(" 第" + std::to_string(k + 1) + "次"),
           second.rows[0][0], second.rows[0][1], second.rows[0][2]});
    }
  }
  if (shape.resourceRows > 0) {
    db->Execute("DELETE FROM rcjhz WHERE rowid > ?", {Variant::Integer(shape.resourceRows)});
  }
  if (shape.recordLines > 0) {
    const std::string tail = Lines("", shape.recordLines, "高记录");
    db->Execute("UPDATE QD SET xmmc = xmmc || ?", {Variant::Text(tail)});
  }
  if (shape.tallFirstRecord) {
    // The first division, bill item, content line and norm line of the bill: each name alone
    // is taller than a page, so whichever of them a report reads first is.
    const std::string tall = Lines("首条记录", 70, "超长名称") + "\r\n";
    for (int kind = 1; kind <= 4; ++kind) {
      db->Execute(
          "UPDATE QD SET xmmc = ? || xmmc WHERE ID = (SELECT ID FROM QD WHERE key0 = 1 AND "
          "lbbz = ? ORDER BY key0, key1, key2, key3, key4 LIMIT 1)",
          {Variant::Text(tall), Variant::Integer(kind)});
    }
  }
}

// ---- the checker -----------------------------------------------------------------------------

int RowHeight(const sheet::SheetModel& m, int row) {
  if (row > static_cast<int>(m.rows.size())) return m.defaultRowHeightTwips;
  const int h = m.rows[row - 1].heightTwips;
  return h < 0 ? m.defaultRowHeightTwips : h;
}

int ColumnWidth(const sheet::SheetModel& m, int col) {
  const std::size_t i = static_cast<std::size_t>(col - 1);
  return i < m.colWidthsTwips.size() && m.colWidthsTwips[i] >= 0 ? m.colWidthsTwips[i]
                                                                 : m.defaultColWidthTwips;
}

// A cell a text may run on into: empty and in no merge.
bool IsFree(const sheet::SheetModel& m, int row, int col) {
  for (const sheet::Merge& g : m.merges) {
    if (row >= g.row1 && row <= g.row2 && col >= g.col1 && col <= g.col2) return false;
  }
  if (row > static_cast<int>(m.rows.size())) return true;
  const auto& cells = m.rows[row - 1].cells;
  return col > static_cast<int>(cells.size()) ||
         std::holds_alternative<std::monostate>(cells[col - 1].value);
}

std::string TextAt(const sheet::SheetModel& m, int row, int col) {
  if (row > static_cast<int>(m.rows.size())) return "";
  const auto& cells = m.rows[row - 1].cells;
  if (col > static_cast<int>(cells.size())) return "";
  if (const auto* t = std::get_if<std::string>(&cells[col - 1].value)) return *t;
  return "";
}

// The height the sheet's own row fit gives the cell's value over the cell's columns: the cell
// alone, in a scratch sheet with the same column widths and styles, fitted as the layout fits.
class NeedMeter {
 public:
  explicit NeedMeter(const sheet::SheetModel& m) {
    sheet::SheetModel scratch;
    scratch.colWidthsTwips = m.colWidthsTwips;
    scratch.defaultColWidthTwips = m.defaultColWidthTwips;
    scratch.defaultRowHeightTwips = m.defaultRowHeightTwips;
    scratch.styles = m.styles;
    scratch.rows.resize(1);
    scratch.rows[0].cells.resize(std::max<std::size_t>(m.colWidthsTwips.size(), 64));
    sheet_ = std::make_unique<sheet::MemorySheet>(std::move(scratch));
  }
  int Need(const sheet::Cell& cell, int col1, int col2) {
    sheet::SheetModel& m = sheet_->model();
    m.merges.clear();
    if (col2 > col1) m.merges.push_back({1, col1, 1, col2});
    auto& cells = m.rows[0].cells;
    if (static_cast<int>(cells.size()) < col2) cells.resize(col2);
    for (auto& c : cells) c = {};
    cells[col1 - 1] = cell;
    sheet_->AutoFitRowHeights(1, col1, 1, col1, false);
    return sheet_->GetRowHeight(1);
  }

 private:
  std::unique_ptr<sheet::MemorySheet> sheet_;
};

// The page subtotal and total rows, by their captions; not the division subtotal and item
// subtotal rows, which are fitted as data rows are.
bool IsClosingCaption(std::string_view text) {
  for (std::string_view caption :
       {"本页小计", "合计", "合    计", "工程造价合计", "未计价材料用量 小计"}) {
    if (text.starts_with(caption)) return true;
  }
  return false;
}

struct Paper {
  const char* name;
  printer::Orientation orientation;
};

// The free height a page kept in its empty filler row (0 when it has none): of page 1 when
// more pages follow, and of the only page.
struct FreeHeight {
  int pageOne = 0;
  int onlyPage = 0;
  int lastPage = 0;
};

// Checks the laid-out sheet and returns what page 1 kept free, for the runs that move the pages'
// feet by growing the title row.
// `usableWidth` 0: the table is wider than the printable width (its stretch column held at its
// minimum), and the texts that do not wrap are not held to their cells.
FreeHeight CheckPages(const sheet::SheetModel& m, int usable, int usableWidth, int headingRows) {
  // 1. Every text has the height it needs over the rows it spans.
  NeedMeter meter(m);
  const auto measurer = sheet::MakePangoMeasurer();
  for (int row = 1; row <= static_cast<int>(m.rows.size()); ++row) {
    const auto& cells = m.rows[row - 1].cells;
    for (int col = 1; col <= static_cast<int>(cells.size()); ++col) {
      const sheet::Cell& cell = cells[col - 1];
      if (std::holds_alternative<std::monostate>(cell.value)) continue;
      int row2 = row, col2 = col;
      bool covered = false;
      for (const sheet::Merge& g : m.merges) {
        if (row < g.row1 || row > g.row2 || col < g.col1 || col > g.col2) continue;
        covered = row != g.row1 || col != g.col1;
        row2 = g.row2;
        col2 = g.col2;
        break;
      }
      if (covered) continue;
      int given = 0;
      for (int r = row; r <= row2; ++r) given += RowHeight(m, r);
      const int need = meter.Need(cell, col, col2);
      EXPECT_LE(need, given) << "(" << row << ", " << col << ") to (" << row2 << ", " << col2
                             << ") \"" << TextAt(m, row, col) << "\"";
      // A text that does not wrap shows whole: each of its lines is no wider than its cell
      // and the empty cells it runs on into (a left-aligned one to the right, a right-aligned
      // one to the left, a centred one both ways), as spreadsheet programs draw it.
      const sheet::CellStyle& style = m.styles.Get(cell.style);
      const std::string text = TextAt(m, row, col);
      if (usableWidth > 0 && !style.wordWrap && !style.multiLine && row2 == row) {
        int width = 0;
        for (int c = col; c <= col2; ++c) width += ColumnWidth(m, c);
        const bool left = style.hAlign != kHAlignRight && style.hAlign != kHAlignCenter;
        const bool right = style.hAlign == kHAlignRight;
        int leftRoom = 0, rightRoom = 0;
        for (int c = col - 1; !left && c >= 1 && IsFree(m, row, c); --c) {
          leftRoom += ColumnWidth(m, c);
        }
        for (int c = col2 + 1; !right && c <= 64 && IsFree(m, row, c); ++c) {
          rightRoom += ColumnWidth(m, c);
        }
        width += style.hAlign == kHAlignCenter ? 2 * std::min(leftRoom, rightRoom)
                                               : leftRoom + rightRoom;
        std::size_t start = 0;
        for (;;) {
          const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
          EXPECT_LE(measurer->TextWidthTwips(style.font, text.substr(start, end - start)),
                    width - 2 * sheet::MemorySheet::kCellMarginTwips)
              << "(" << row << ", " << col << ") \"" << text << "\"";
          if (end == text.size()) break;
          start = end + 1;
        }
      }
    }
  }

  // 2. and 3., page by page.
  const int pages = static_cast<int>(m.pageBreaks.size()) + 1;
  int headingHeight = 0;
  for (int r = 1; r <= headingRows; ++r) headingHeight += RowHeight(m, r);
  FreeHeight free;
  for (int page = 1; page <= pages; ++page) {
    const int first = page == 1 ? 1 : m.pageBreaks[page - 2];
    const int last = page == pages ? static_cast<int>(m.rows.size()) : m.pageBreaks[page - 1] - 1;
    int height = 0;
    int tallest = 0;  // a row or a merge's rows, taller than any page can take
    for (int r = first; r <= last; ++r) {
      height += RowHeight(m, r);
      if (r >= first + headingRows) tallest = std::max(tallest, RowHeight(m, r));
    }
    for (const sheet::Merge& g : m.merges) {
      if (g.row1 < first + headingRows || g.row2 > last) continue;
      int h = 0;
      for (int r = g.row1; r <= g.row2; ++r) h += RowHeight(m, r);
      tallest = std::max(tallest, h);
    }
    const bool oneTallRecord = tallest > usable - headingHeight - kPageReserve;
    if (!oneTallRecord) {
      EXPECT_LE(height, usable) << "page " << page << " of " << pages;
    }
    for (int r = first + headingRows; r <= last; ++r) {
      const auto& cells = m.rows[r - 1].cells;
      bool closing = false;
      bool empty = true;
      std::string caption;
      for (int c = 1; c <= static_cast<int>(cells.size()); ++c) {
        if (!closing && IsClosingCaption(TextAt(m, r, c))) caption = TextAt(m, r, c);
        closing = closing || IsClosingCaption(TextAt(m, r, c));
        empty = empty && std::holds_alternative<std::monostate>(cells[c - 1].value);
      }
      if (closing) {
        EXPECT_GE(RowHeight(m, r), kDataRowHeight)
            << "closing row " << r << " " << caption << " on page " << page;
      }
      if (page == 1 && pages > 1 && empty && r == last) free.pageOne = RowHeight(m, r);
      if (pages == 1 && empty) free.onlyPage = std::max(free.onlyPage, RowHeight(m, r));
      if (page == pages && empty) free.lastPage = std::max(free.lastPage, RowHeight(m, r));
    }
  }
  return free;
}

// A second run of the same layout with the title row grown by what the first left free.
enum class SecondRun {
  kNone,
  kPageOneAtItsFoot,    // by page 1's free height: page 1 ends exactly at its foot, same rows
  kOnlyPagePastFiller,  // by the only page's free height and 200 more: its last rows run into
                        // the room its filler row had left
  kLastPagePastFiller   // by the last page's free height and 200 more: a last record alone on
                        // its page then leaves its closing rows short of room
};

struct LayoutCase {
  const char* name;
  ProjectShape shape;
  std::vector<std::string_view> units;  // empty: all 22
  Paper paper;
  SecondRun secondRun = SecondRun::kNone;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class PrintedPages : public ::testing::TestWithParam<LayoutCase> {};

// The printable width less the margins when the sheet's columns fit into it, else 0.
int UsableWidthIfTheTableFits(const Printer& printer, const sheet::SheetModel& m) {
  const int usable = static_cast<int>(std::floor(
      (static_cast<double>(printer.DeviceCaps(kHorzRes)) / printer.DeviceCaps(kLogPixelsX) -
       (m.page.leftMarginInches + m.page.rightMarginInches)) *
      1440));
  int table = 0;
  for (std::size_t c = 1; c <= m.colWidthsTwips.size(); ++c) table += ColumnWidth(m, int(c));
  return table <= usable ? usable : 0;
}

int UsableHeight(const Printer& printer, const sheet::SheetModel& m) {
  return static_cast<int>(std::floor(
      (static_cast<double>(printer.DeviceCaps(kVertRes)) / printer.DeviceCaps(kLogPixelsY) -
       (m.page.topMarginInches + m.page.bottomMarginInches)) *
      1440));
}

TEST_P(PrintedPages, EveryTextFitsEveryPageFitsAndClosingRowsPrint) {
  const LayoutCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.File("project.db");
  WriteProject(path, c.shape);
  SetHostFolder(folder.path());
  auto db = db::OpenConnection(db::ConnectionTextForFile(path), false);
  std::vector<std::string_view> units = c.units;
  if (units.empty()) {
    for (const ReportUnit& unit : kUnits) units.push_back(unit.name);
  }
  for (std::string_view name : units) {
    SCOPED_TRACE(std::string(name));
    const ReportUnit& unit = Unit(name);
    // The price-difference table lays out the work table of the price table.
    const ReportUnit& filling = name == "GB_ZYCLTJB_HZJC" ? Unit("GB_ZYCLJGB_HZJC") : unit;
    ASSERT_STREQ(filling.create(db.get()), "");
    ASSERT_STREQ(filling.refresh(db.get()), "");
    sheet::SheetModel tmpl = sheet::LoadXlsx(std::string(QZV_SOURCE_DIR) + "/host/templates/" +
                                             std::string(name) + ".xlsx");
    printer::PaperPrinter printer(c.paper.name, c.paper.orientation);
    const int headingRows = kFourHeadingRows.count(name) ? 4 : 5;
    int grow = 0;
    for (int run = 1; run <= (c.secondRun == SecondRun::kNone ? 1 : 2); ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      sheet::SheetModel start = tmpl;
      if (grow > 0)
        start.rows[0].heightTwips = static_cast<std::int16_t>(RowHeight(tmpl, 1) + grow);
      sheet::MemorySheet sheet(std::move(start));
      const char* result = unit.report(db.get(), &sheet, &printer);
      if (result) {
        ASSERT_STREQ(result, "");
      }
      const FreeHeight free =
          CheckPages(sheet.model(), UsableHeight(printer, sheet.model()),
                     UsableWidthIfTheTableFits(printer, sheet.model()), headingRows);
      if (c.secondRun == SecondRun::kPageOneAtItsFoot) {
        // Grown by what was free, page 1 holds the same rows and ends exactly at its foot.
        if (run == 2) {
          EXPECT_EQ(free.pageOne, 0);
        }
        grow = free.pageOne;
      } else {
        const int freeHeight =
            c.secondRun == SecondRun::kLastPagePastFiller ? free.lastPage : free.onlyPage;
        grow = freeHeight > 0 ? freeHeight + 200 : 0;
      }
      if (grow == 0) break;
    }
  }
  SetHostFolder("");
}

const std::vector<std::string_view> kItemBlockUnits = {"FBFXGCLQDZHDJFXB", "FBFXGCLQDZHDJFXB5",
                                                       "FBFXGCLQDZHDJFXB6"};
constexpr Paper kA4{"A4", printer::Orientation::kPortrait};
constexpr Paper kA4Landscape{"A4", printer::Orientation::kLandscape};
constexpr Paper kB5{"B5", printer::Orientation::kPortrait};
constexpr Paper kA3{"A3", printer::Orientation::kPortrait};

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintedPages,
    ::testing::Values(
        LayoutCase{"mode1_A4", {.itemNameMode = 1}, {}, kA4},
        LayoutCase{
            "mode2_long_names_landscape", {.itemNameMode = 2, .nameLines = 4}, {}, kA4Landscape},
        LayoutCase{"mode3_B5", {.itemNameMode = 3}, {}, kB5},
        LayoutCase{"mode7_long_names_A4", {.itemNameMode = 7, .nameLines = 6}, {}, kA4},
        LayoutCase{"tall_first_norm_names_A4",
                   {.itemNameMode = 2, .nameLines = 3, .normNameLines = 10},
                   {},
                   kA4},
        LayoutCase{"tall_first_norm_names_landscape",
                   {.itemNameMode = 3, .nameLines = 3, .normNameLines = 6},
                   {},
                   kA4Landscape},
        LayoutCase{"only_page_filled_past_its_filler_A3",
                   {.itemNameMode = 1, .resourceRows = 9},
                   {},
                   kA3,
                   SecondRun::kOnlyPagePastFiller},
        LayoutCase{"only_page_filled_past_its_filler_landscape",
                   {.itemNameMode = 2, .resourceRows = 18},
                   {},
                   kA4Landscape,
                   SecondRun::kOnlyPagePastFiller},
        LayoutCase{"tall_first_record_A4", {.itemNameMode = 1, .tallFirstRecord = true}, {}, kA4},
        LayoutCase{"tall_first_record_landscape",
                   {.itemNameMode = 2, .tallFirstRecord = true},
                   {},
                   kA4Landscape},
        LayoutCase{"last_record_alone_fills_its_page_A4",
                   {.itemNameMode = 1, .resourceRows = 1, .recordLines = 26},
                   {},
                   kA4,
                   SecondRun::kLastPagePastFiller},
        LayoutCase{"last_record_alone_fills_its_page_landscape",
                   {.itemNameMode = 2, .resourceRows = 6, .recordLines = 14},
                   {},
                   kA4Landscape,
                   SecondRun::kLastPagePastFiller},
        LayoutCase{"page_one_ends_at_its_foot_A4",
                   {.itemNameMode = 3, .nameLines = 3},
                   kItemBlockUnits,
                   kA4,
                   SecondRun::kPageOneAtItsFoot},
        LayoutCase{"page_one_ends_at_its_foot_B5",
                   {.itemNameMode = 2},
                   kItemBlockUnits,
                   kB5,
                   SecondRun::kPageOneAtItsFoot}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzv::testing
