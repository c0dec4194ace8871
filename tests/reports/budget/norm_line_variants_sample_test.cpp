// The four norm-line budget table variants end to end on the sample project: its templates,
// an A4 printer, the laid-out sheet saved as .xlsx and read back.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <string>
#include <vector>

#include "common/delphi_text.h"
#include "host/sample/sample_project.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"
#include "tests/reports/budget/norm_line_fixture.h"

namespace qzv::testing {
namespace {

// The sum and amount columns differ only for CTJJ_YSB2, whose page sums of column 8 are printed in
// column 9.
struct SampleCase {
  UnitEntries unit;
  int sumColumn;     // Ct
  int amountColumn;  // the sheet column whose values the page sums add
  int pageNumberColumn;
};

TEST(NormLineVariantsOnTheSampleProject, PageSumsAndTotalInTheSavedWorkbook) {
  TempFolder folder;
  auto db = db::OpenConnection(db::ConnectionTextForFile(folder.File("project.db")), true);
  sample::WriteSampleProject(*db);
  // Read straight from QD in key order, this is the reference for both the printed sequence and
  // the bill total.
  const RecordSet norm = db->Select(
      "SELECT code, hj_zhdj FROM QD WHERE lbbz = 4 AND key0 = 1 "
      "ORDER BY key0, key1, key2, key3, key4");
  ASSERT_FALSE(norm.rows.empty());
  double bill = 0;
  for (const auto& row : norm.rows) bill += row[1].AsFloat();

  const std::vector<SampleCase> cases = {
      {kYsb2, 9, 8, 8}, {kYsb3, 9, 9, 8}, {kYsb4, 12, 12, 11}, {kYsb5, 14, 14, 13}};
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.unit.name);
    sheet::MemorySheet sheet(
        sheet::LoadXlsx(std::string(QZV_SOURCE_DIR) + "/host/templates/" + c.unit.name + ".xlsx"));
    printer::PaperPrinter printer;
    ASSERT_STREQ(c.unit.create(db.get()), "");
    ASSERT_STREQ(c.unit.refresh(db.get()), "");
    c.unit.report(db.get(), &sheet, &printer);
    const std::string out = folder.File(std::string(c.unit.name) + ".xlsx");
    sheet::SaveXlsx(sheet.model(), out);
    // Reloading the saved file makes the checks below see only what survives the round trip
    // through .xlsx.
    const sheet::SheetModel m = sheet::LoadXlsx(out);

    const LaidOutReport report = ReadLaidOutReport(m, c.sumColumn);
    ASSERT_GT(report.pages.size(), 1u);
    // Breaks lie only between pages, so three pages have two.
    EXPECT_EQ(m.pageBreaks.size() + 1, report.pages.size());
    const std::string pages = std::to_string(report.pages.size());
    double total = 0;
    int record = 0;
    int firstHeadingRow = 1;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
      const LaidOutPage& page = report.pages[p];
      EXPECT_FALSE(page.dataRows.empty());
      double sum = 0;
      for (int row : page.dataRows) {
        // Every norm line once, in key order.
        ++record;
        // Stops the test before an extra data row would index past the end of the reference rows.
        ASSERT_LE(record, static_cast<int>(norm.rows.size()));
        EXPECT_EQ(CellText(m, row, 1), std::to_string(record));
        EXPECT_EQ(CellText(m, row, 2), norm.rows[record - 1][0].AsText());
        sum += CellNumber(m, row, c.amountColumn);
      }
      const double subtotal = CellNumber(m, page.subtotalRow, c.sumColumn);
      EXPECT_NEAR(subtotal, sum, 1e-6) << "page " << p + 1;
      // Each subtotal enters the total through its text form of at most 15 significant digits, so
      // 0.30000000000000004 would add 0.3.
      total += StrToFloat(FloatToStr(subtotal));
      // The page label is in the third heading row: row 3 on page 1, and row 13 on page 2 if the
      // first subtotal is in row 10.
      EXPECT_EQ(CellText(m, firstHeadingRow + 2, c.pageNumberColumn),
                "第" + std::to_string(p + 1) + "页 共" + pages + "页");
      firstHeadingRow = page.subtotalRow + 1;
    }
    // The check inside the loop only catches surplus rows; this one catches norm lines missing at
    // the end.
    EXPECT_EQ(record, static_cast<int>(norm.rows.size()));
    const double printedTotal = CellNumber(m, report.totalRow, c.sumColumn);
    EXPECT_NEAR(printedTotal, total, 1e-6);
    // Compares with the database sum, so an amount misread on both the data rows and the subtotals
    // still shows.
    EXPECT_NEAR(printedTotal, bill, 1e-6);
  }
}

}  // namespace
}  // namespace qzv::testing
