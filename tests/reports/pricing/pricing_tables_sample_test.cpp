// The two pricing tables with division subtotals end to end on the sample project: the host's
// templates, an A4 printer, the laid-out sheet saved as .xlsx and read back.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <string>
#include <vector>

#include "common/delphi_text.h"
#include "host/sample/sample_project.h"
#include "platform/db/sqlite_connection.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"
#include "tests/reports/pricing/pricing_fixture.h"

namespace qzv::pricing_test {
namespace {

// Checks the page sums, division subtotals and grand total of both tables against figures taken
// straight from the bill. The expected item codes and total are gathered once, then each unit is
// run on the same database and its reloaded sheet is walked from top to bottom, each row being
// classified by its first three columns. TextAt gives an empty string for a missing or non-text
// cell, so the walk can probe any row, while NumberAt treats a missing number as a test failure.
std::string TextAt(const sheet::SheetModel& m, int row, int col) {
  if (row > static_cast<int>(m.rows.size())) return "";
  const auto& cells = m.rows[row - 1].cells;
  if (col > static_cast<int>(cells.size())) return "";
  if (const auto* text = std::get_if<std::string>(&cells[col - 1].value)) return *text;
  return "";
}

// ADD_FAILURE is non-fatal and allowed in a function with a return value: the test is marked as
// failed, 0 is returned and the walk goes on. A row beyond the sheet throws from at().
double NumberAt(const sheet::SheetModel& m, int row, int col) {
  const auto& cells = m.rows.at(row - 1).cells;
  if (col <= static_cast<int>(cells.size())) {
    if (const auto* number = std::get_if<double>(&cells[col - 1].value)) return *number;
  }
  ADD_FAILURE() << "no number in (" << row << ", " << col << ")";
  return 0;
}

// The empty string needs its own test, because find_first_not_of finds nothing in it either. "12"
// passes; "" and "1.5" don't.
bool IsWholeNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

TEST(PricingTablesOnTheSampleProject, DivisionsPageSumsAndTotalInTheSavedWorkbook) {
  testing::TempFolder folder;
  auto db = db::OpenConnection(db::ConnectionTextForFile(folder.File("project.db")), true);
  sample::WriteSampleProject(*db);
  // The bill as the reports read it: divisions and items of key0 1 in key order.
  const RecordSet bill = db->Select(
      "SELECT lbbz, code, hj_zhdj FROM QD WHERE lbbz IN (1, 2) AND key0 = 1 "
      "ORDER BY key0, key1, key2, key3, key4");
  std::vector<std::string> itemCodes;
  double billTotal = 0;
  for (const auto& row : bill.rows) {
    if (row[0].AsInteger() == 2) {
      itemCodes.push_back(row[1].AsText());
      // Only items are added. A division's amount covers its items, so adding it as well would
      // count them twice.
      billTotal += row[2].AsFloat();
    }
  }
  ASSERT_FALSE(itemCodes.empty());

  for (const PricingUnit* unit : {&kDivisionSubtotals, &kCostBreakdown}) {
    SCOPED_TRACE(unit->name);
    const bool landscape = unit->columns > 8;
    printer::PaperPrinter printer(
        "A4", landscape ? printer::Orientation::kLandscape : printer::Orientation::kPortrait);
    sheet::MemorySheet sheet(
        sheet::LoadXlsx(std::string(QZV_SOURCE_DIR) + "/host/templates/" + unit->name + ".xlsx"));
    ASSERT_STREQ(unit->create(db.get()), "");
    ASSERT_STREQ(unit->refresh(db.get()), "");
    // Success is a null pointer here, whereas create and refresh return an empty string.
    EXPECT_EQ(unit->report(db.get(), &sheet, &printer), nullptr);
    const std::string out = folder.File(std::string(unit->name) + ".xlsx");
    sheet::SaveXlsx(sheet.model(), out);
    const sheet::SheetModel m = sheet::LoadXlsx(out);

    // Walk the sheet page by page: items (a running number in column 1), division headings
    // and subtotals, and the page subtotal row that closes each page.
    std::vector<double> pageSums;
    std::size_t item = 0;
    std::size_t billRow = 0;
    // Carries the amount from a division's heading to its subtotal row, which may stand on a later
    // page.
    double divisionAmount = 0;
    double pageItems = 0;
    int firstHeadingRow = 1;
    int totalRow = 0;
    int subtotals = 0;
    // Starts below the five heading rows of page 1. Those of later pages are walked too and fall
    // through the branches.
    for (int row = 6; row <= static_cast<int>(m.rows.size()); ++row) {
      const std::string label = TextAt(m, row, 3);
      // The running number is tested before the labels, so an item that happens to be named like a
      // total still counts as an item.
      if (IsWholeNumber(TextAt(m, row, 1))) {
        ASSERT_LT(item, itemCodes.size());
        EXPECT_EQ(TextAt(m, row, 2), itemCodes[item]) << "row " << row;
        pageItems += NumberAt(m, row, unit->amountColumn);
        ++item;
        // Keeps billRow level with the sheet. For a bill of division, item, item, division, the
        // first heading leaves it at 1 and the two items at 3, where the next heading finds its
        // record.
        ++billRow;
      } else if (label == "小    计") {
        ++subtotals;
        EXPECT_NEAR(NumberAt(m, row, unit->amountColumn), divisionAmount, 1e-6) << "row " << row;
      } else if (label == "本页小计") {
        const double sum = NumberAt(m, row, unit->sumColumn);
        EXPECT_NEAR(sum, pageItems, 1e-6) << "row " << row;
        pageSums.push_back(sum);
        pageItems = 0;
        const std::string pages = "第" + std::to_string(pageSums.size()) + "页 共";
        // The page's number is known once its sum has been stored. rfind with position 0 tests for
        // a prefix, so the page count after it is left open.
        EXPECT_EQ(TextAt(m, firstHeadingRow + 2, unit->columns - 1).rfind(pages, 0), 0u);
        // The next page starts right below. After a subtotal in row 30 its headings fill rows 31
        // to 35, and row 36 is the first that can be a division heading.
        firstHeadingRow = row + 1;
      } else if (label == "合计") {
        totalRow = row;
        break;
      } else if (!TextAt(m, row, 2).empty() && TextAt(m, row, 1).empty() &&
                 row - firstHeadingRow >= 5) {
        // A division heading: its amount is the one its subtotal row must show.
        while (billRow < bill.rows.size() && bill.rows[billRow][0].AsInteger() != 1) ++billRow;
        ASSERT_LT(billRow, bill.rows.size());
        EXPECT_EQ(TextAt(m, row, 2), bill.rows[billRow][1].AsText()) << "row " << row;
        divisionAmount = bill.rows[billRow][2].AsFloat();
        ++billRow;
      }
    }
    EXPECT_EQ(item, itemCodes.size());
    EXPECT_GT(subtotals, 1);
    ASSERT_GT(pageSums.size(), 1u);
    // Breaks lie between pages, so there is one fewer than there are page sums.
    EXPECT_EQ(m.pageBreaks.size() + 1, pageSums.size());
    ASSERT_GT(totalRow, 0);
    double total = 0;
    // Each page sum goes through its text form before it is added, so the total is compared with
    // the sum of the figures as text.
    for (double sum : pageSums) total += StrToFloat(FloatToStr(sum));
    EXPECT_NEAR(NumberAt(m, totalRow, unit->sumColumn), total, 1e-6);
    // Compared with the unconverted bill amounts, hence the wider tolerance than for the page
    // sums.
    EXPECT_NEAR(NumberAt(m, totalRow, unit->sumColumn), billTotal, 1e-4);
  }
}

}  // namespace
}  // namespace qzv::pricing_test
