// The composite unit-price calculation and analysis tables end to end on the sample project:
// its templates, an A4 printer, the laid-out sheet saved as .xlsx and read back.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/delphi_text.h"
#include "frame/unit.h"
#include "host/sample/sample_project.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"
#include "reports/pricing/item_block.h"
#include "testing/layout_fixture.h"
#include "testing/temp_folder.h"
#include "tests/reports/budget/norm_line_fixture.h"

namespace qzv {
namespace {

using testing::CellText;

// Runs report units over the sample bill and checks the reloaded workbook page by page against
// query results. Run takes one unit through create, refresh and report, returns the model read
// back from disk and leaves the usable page height in usable_, so a page-height check is
// meaningful only after Run. Pages cuts that model at its page breaks. The tests then step through
// the pages and the query rows together, which works only because both are in the same order.
class PricingOnTheSampleProject : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so each test fills a project.db in its
  // own folder and sees no work tables left by another.
  void SetUp() override {
    db_ = db::OpenConnection(db::ConnectionTextForFile(folder_.File("project.db")), true);
    sample::WriteSampleProject(*db_);
  }

  // Create, refresh and report of the unit on its template, saved and read back; `laidOut`
  // looks at the sheet before it is saved.
  sheet::SheetModel Run(const char* unit,
                        const std::function<void(const sheet::MemorySheet&)>& laidOut = {}) {
    // The unit must be one that FindUnit knows, since the result is dereferenced at once. Its name
    // also selects the template.
    const frame::UnitDef& def = *frame::FindUnit(unit);
    sheet::MemorySheet sheet(sheet::LoadXlsx(std::string(QZV_SOURCE_DIR) + "/host/templates/" +
                                             std::string(def.name) + ".xlsx"));
    // These are EXPECT and not ASSERT because GoogleTest's fatal assertions return without a
    // value, which a function returning a SheetModel can't do.
    EXPECT_STREQ(frame::RunCreate(def, *db_), "");
    EXPECT_STREQ(frame::RunRefresh(def, *db_), "");
    EXPECT_STREQ(frame::RunReport(def, *db_, sheet, printer_), "");
    if (laidOut) laidOut(sheet);
    const std::string out = folder_.File(std::string(unit) + ".xlsx");
    sheet::SaveXlsx(sheet.model(), out);
    sheet::SheetModel m = sheet::LoadXlsx(out);
    // The cast comes before the division, otherwise two integers would be divided and the fraction
    // of an inch lost. The margins come from the reloaded model. With 11 inches of printable
    // height and margins of 0.5 each, 10 inches remain, which is 14400 twips.
    const double inches =
        static_cast<double>(printer_.DeviceCaps(kVertRes)) / printer_.DeviceCaps(kLogPixelsY);
    usable_ = static_cast<int>(
        std::floor((inches - (m.page.topMarginInches + m.page.bottomMarginInches)) * 1440));
    return m;
  }

  struct Page {
    int first, last;  // rows
  };
  // A page break holds the first row of the page after it. Breaks 20 and 39 in a sheet of 50 rows
  // give pages 1-19, 20-38 and 39-50; without breaks the whole sheet is one page.
  static std::vector<Page> Pages(const sheet::SheetModel& m) {
    std::vector<Page> pages;
    int first = 1;
    for (int row : m.pageBreaks) {
      pages.push_back({first, row - 1});
      first = row;
    }
    pages.push_back({first, static_cast<int>(m.rows.size())});
    return pages;
  }
  // A negative height means that the row has none of its own and takes the sheet's default. Rows
  // count from 1.
  static int Height(const sheet::SheetModel& m, int row) {
    const int h = m.rows[row - 1].heightTwips;
    return h < 0 ? m.defaultRowHeightTwips : h;
  }
  static int PageHeight(const sheet::SheetModel& m, const Page& page) {
    int sum = 0;
    for (int row = page.first; row <= page.last; ++row) sum += Height(m, row);
    return sum;
  }

  testing::TempFolder folder_;
  std::unique_ptr<Connection> db_;
  printer::PaperPrinter printer_;
  int usable_ = 0;
};

TEST_F(PricingOnTheSampleProject, CalculationTablesListTheBillPageByPage) {
  const RecordSet bill = db_->Select(
      "SELECT code, lbbz FROM qd WHERE lbbz <> 0 AND key0 = 1 ORDER BY key0, key1, key2, key3, "
      "key4");
  // The column count does double duty: the page number stands in the last column, and the count
  // tells whether the units are in column 4 or 3.
  for (const auto& [unit, columns] :
       {std::pair{"GB_FBFXGCLZHDJJSB", 11}, std::pair{"GB_FBFXGCLZHDJJSB_bhmc", 10}}) {
    SCOPED_TRACE(unit);
    // The codes and the units (of norm lines too, such as 1000m3) show whole.
    const sheet::SheetModel m = Run(unit, [columns = columns](const sheet::MemorySheet& sheet) {
      testing::ExpectTextsFitColumn(sheet, 2, 6);
      testing::ExpectTextsFitColumn(sheet, columns == 11 ? 4 : 3, 6);
    });
    const std::vector<Page> pages = Pages(m);
    ASSERT_GT(pages.size(), 1u);
    const std::string count = std::to_string(pages.size());
    // Both counters run on across pages, so a row lost or repeated at a page break shifts every
    // later comparison.
    std::size_t record = 0;
    int item = 0;
    for (std::size_t k = 0; k < pages.size(); ++k) {
      const Page& page = pages[k];
      EXPECT_EQ(CellText(m, page.first + 3, 1), "序号");
      EXPECT_EQ(CellText(m, page.first + 2, columns),
                "第" + std::to_string(k + 1) + "页 共" + count + "页");
      // Every page reaches the foot: U - 450, the last one through the filler row.
      EXPECT_EQ(PageHeight(m, page), usable_ - 450) << "page " << k + 1;
      // The filler row on the last page has no bill record and must stay out of the comparison.
      const int lastData = k + 1 == pages.size() ? page.last - 1 : page.last;
      for (int row = page.first + 5; row <= lastData; ++row, ++record) {
        ASSERT_LT(record, bill.rows.size());
        EXPECT_EQ(CellText(m, row, 2), bill.rows[record][0].AsText()) << "row " << row;
        const bool billItem = bill.rows[record][1].AsInteger() == 2;
        // Only rows with lbbz 2 are numbered. The conditional evaluates ++item for those alone, so
        // the other rows leave the count unchanged.
        EXPECT_EQ(CellText(m, row, 1), billItem ? std::to_string(++item) : "") << "row " << row;
      }
    }
    EXPECT_EQ(record, bill.rows.size());
  }
}

TEST_F(PricingOnTheSampleProject, AnalysisTableKeepsEveryBlockOnOnePage) {
  const sheet::SheetModel m = Run("FBFXGCLQDZHDJFXB");
  const RecordSet subtotals =
      db_->Select("SELECT ZHDJ, DW FROM P_FBFXGCLQDZHDJFXB WHERE BZ = '0' ORDER BY SortIndex");
  // Enough blocks are required that the checks below can't pass on a nearly empty table.
  ASSERT_GT(subtotals.rows.size(), 10u);
  const std::vector<Page> pages = Pages(m);
  ASSERT_GT(pages.size(), 1u);
  const std::string count = std::to_string(pages.size());
  int block = 0;
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const Page& page = pages[k];
    EXPECT_EQ(CellText(m, page.first + 3, 1), "序号");
    EXPECT_EQ(CellText(m, page.first + 2, 10),
              "第" + std::to_string(k + 1) + "页 共" + count + "页");
    // An upper limit, not an equality as in the calculation tables: a block that doesn't fit moves
    // on whole and may leave its page short.
    EXPECT_LE(PageHeight(m, page), usable_ - 450) << "page " << k + 1;
    for (int row = page.first + 5; row <= page.last; ++row) {
      const std::string number = CellText(m, row, 1);
      if (number.empty()) continue;
      // A block starts here: numbered in order, merged within this page, with its price text.
      EXPECT_EQ(number, std::to_string(++block));
      // Column 1 is merged over the block's rows, so the merge starting here gives its last row.
      // Without such a merge the block counts as this single row.
      int last = row;
      for (const sheet::Merge& merge : m.merges) {
        if (merge.row1 == row && merge.col1 == 1) last = merge.row2;
      }
      EXPECT_LE(last, page.last) << "block " << block;
      EXPECT_EQ(CellText(m, last, 4), "小  计") << "block " << block;
      ASSERT_LE(block, static_cast<int>(subtotals.rows.size()));
      const auto& subtotal = subtotals.rows[block - 1];
      // The expected text is built from the stored price and unit with the reports' own helpers,
      // so rounding and layout of the text agree exactly. Block n belongs to subtotal n - 1.
      EXPECT_EQ(
          CellText(m, row, 11),
          reports::PriceText(reports::PriceNumber(subtotal[0].AsFloat()), subtotal[1].AsText()));
      row = last;  // the cells under the merge keep their own values
    }
  }
  EXPECT_EQ(block, static_cast<int>(subtotals.rows.size()));
}

}  // namespace
}  // namespace qzv
