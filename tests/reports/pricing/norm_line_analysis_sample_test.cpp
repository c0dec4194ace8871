// The two composite unit-price analysis tables by norm line end to end on the sample project:
// their templates, an A4 printer (landscape for the thirteen columns), the laid-out sheet saved
// as .xlsx and read back.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/delphi_text.h"
#include "host/sample/sample_project.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"
#include "testing/layout_fixture.h"
#include "tests/reports/pricing/norm_line_analysis_fixture.h"

namespace qzv::testing {
namespace {

// A name as a block prints it: each line followed by CR LF.
std::string NameText(const std::string& xmmc) {
  std::string text;
  // A final CR LF adds no extra line: "a\r\n" moves pos to 3, the size, and the loop stops, while
  // "a\r\nb" becomes "a\r\nb\r\n". An empty name stays empty.
  std::size_t pos = 0;
  while (pos < xmmc.size()) {
    std::size_t end = xmmc.find("\r\n", pos);
    if (end == std::string::npos) end = xmmc.size();
    text += xmmc.substr(pos, end - pos) + "\r\n";
    pos = end + 2;
  }
  return text;
}

// Rows count from 1 here but from 0 in the model. A negative height means the row has none of its
// own and takes the sheet's default.
int RowHeight(const sheet::SheetModel& m, int row) {
  const int h = m.rows.at(row - 1).heightTwips;
  return h < 0 ? m.defaultRowHeightTwips : h;
}

TEST(NormLineAnalysisOnTheSampleProject, EveryBlockPartCarriesItsCellsAndEveryPageFits) {
  TempFolder folder;
  auto db = db::OpenConnection(db::ConnectionTextForFile(folder.File("project.db")), true);
  sample::WriteSampleProject(*db);

  std::vector<std::vector<Fields>> tables;
  for (const AnalysisTwin* twin : kTwins) {
    SCOPED_TRACE(twin->name);
    const bool wide = twin->columns == 13;
    sheet::MemorySheet sheet(
        sheet::LoadXlsx(std::string(QZV_SOURCE_DIR) + "/host/templates/" + twin->name + ".xlsx"));
    printer::PaperPrinter printer(
        "A4", wide ? printer::Orientation::kLandscape : printer::Orientation::kPortrait);
    // The order matters: create makes the work table, refresh fills it from the project and report
    // lays out the rows found there.
    ASSERT_STREQ(twin->create(db.get()), "");
    ASSERT_STREQ(twin->refresh(db.get()), "");
    ASSERT_STREQ(twin->report(db.get(), &sheet, &printer), "");
    // The norm codes, and the norm lines' own units of the wide twin, show whole.
    ExpectTextsFitColumn(sheet, 4, 6);
    if (wide) ExpectTextsFitColumn(sheet, 6, 6);
    const std::string out = folder.File(std::string(twin->name) + ".xlsx");
    sheet::SaveXlsx(sheet.model(), out);
    // The checks below read the reloaded file, so they cover saving and loading as well as the
    // layout.
    const sheet::MemorySheet saved(sheet::LoadXlsx(out));
    const sheet::SheetModel& m = saved.model();

    // SortIndex gives the order in which the rows are expected down the sheet, so one running
    // index can pair the two.
    const RecordSet set =
        db->Select(std::string("SELECT * FROM ") + twin->table + " ORDER BY SortIndex");
    std::vector<Fields> rows;
    for (const auto& values : set.rows) {
      Fields named;
      for (std::size_t i = 0; i < set.fields.size(); ++i) named[set.fields[i]] = values[i];
      rows.push_back(std::move(named));
    }
    ASSERT_GT(rows.size(), 100u);
    tables.push_back(rows);

    // Printable height in inches less both margins, at 1440 twips to the inch and rounded down: 11
    // inches with margins of 1 inch in all would give 14400.
    const int usable = static_cast<int>(std::floor(
        (static_cast<double>(printer.DeviceCaps(kVertRes)) / printer.DeviceCaps(kLogPixelsY) -
         (m.page.topMarginInches + m.page.bottomMarginInches)) *
        1440));
    const int pages = static_cast<int>(m.pageBreaks.size()) + 1;
    ASSERT_GT(pages, 2);
    const int p = twin->columns;
    // Runs on across the pages without a reset, so a row lost or repeated at a page break puts
    // every later comparison out of step.
    std::size_t record = 0;
    bool partStarts = true;
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      // A page break holds the first row of the new page: with breaks 40 and 80, page 2 is rows 40
      // to 79 and page 3 runs from 80 to the last row.
      const int first = page == 1 ? 1 : m.pageBreaks[page - 2];
      const int last = page == pages ? static_cast<int>(m.rows.size()) : m.pageBreaks[page - 1] - 1;
      EXPECT_EQ(CellText(saved, first, 1), CellText(saved, 1, 1));
      EXPECT_EQ(CellText(saved, first + 2, twin->pageNumberColumn),
                "第" + std::to_string(page) + "页 共" + std::to_string(pages) + "页");
      int height = 0;
      for (int row = first; row <= last; ++row) height += RowHeight(m, row);
      EXPECT_LE(height, usable);

      partStarts = true;  // every page opens a block part
      // The first five rows of each page are its title and column headings.
      for (int row = first + 5; row <= last; ++row) {
        // A filler row has no work row behind it, so record must not advance.
        if (CellText(saved, row, 4).empty() && CellText(saved, row, 5).empty()) continue;  // filler
        ASSERT_LT(record, rows.size());
        const Fields& w = rows[record];
        EXPECT_EQ(CellText(saved, row, 4), w.at("DEH").AsText()) << "row " << row;
        EXPECT_EQ(CellText(saved, row, 5), w.at("DEZM").AsText()) << "row " << row;
        if (partStarts) {
          EXPECT_EQ(CellText(saved, row, 1), w.at("XH").AsText()) << "row " << row;
          EXPECT_EQ(CellText(saved, row, 2), w.at("XMBM").AsText()) << "row " << row;
          EXPECT_EQ(CellText(saved, row, 3), NameText(w.at("XMMC").AsText())) << "row " << row;
          EXPECT_EQ(CellText(saved, row, p),
                    FloatToStr(RoundTo2(w.at("ZHDJ").AsFloat())) + " 元/" + w.at("DW").AsText())
              << "row " << row;
        }
        // BZ "0" marks the subtotal that ends a block, so the next row must carry number, code,
        // name and price again.
        partStarts = w.at("BZ").AsText() == "0";
        ++record;
      }
    }
    // Catches work rows left unprinted after the last page.
    EXPECT_EQ(record, rows.size());
  }
  // The twins fill their tables with the same rows.
  ASSERT_EQ(tables.size(), 2u);
  // Values are keyed by field name, so the column order of the two tables plays no part.
  EXPECT_EQ(tables[0], tables[1]);
}

}  // namespace
}  // namespace qzv::testing
