// The works quantity overview: the bill items of key0 1 with their composed names, laid out page
// by page with the total of all amounts in words in the footer row.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/delphi_text.h"
#include "common/money.h"
#include "host/sample/sample_project.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"
#include "testing/layout_fixture.h"
#include "tests/reports/budget/bill_project.h"

namespace qzv::testing {
namespace {

constexpr int kHeadingHeight = 400;  // each of rows 1 to 4
constexpr const char* kFooterLabel = "合计：";

// Title rows 1 to 3, column-heading row 4, the data-format row 5 (of the given height; numbers
// in columns 3, 5 and 6) and the footer row 6 with its label; seven columns, no margins.
sheet::SheetModel OverviewTemplate(int formatRowHeight) {
  sheet::SheetModel m;
  m.page.leftMarginInches = m.page.rightMarginInches = 0;
  m.page.topMarginInches = m.page.bottomMarginInches = 0;
  m.colWidthsTwips = {600, 3000, 900, 600, 900, 1200, 900};
  m.rows.resize(6);
  for (int k = 0; k < 4; ++k) m.rows[k].heightTwips = kHeadingHeight;
  m.rows[4].heightTwips = static_cast<std::int16_t>(formatRowHeight);
  m.rows[5].heightTwips = 300;
  auto put = [&](int row, int col, std::string text) {
    auto& cells = m.rows[row - 1].cells;
    if (static_cast<int>(cells.size()) < col) cells.resize(col);
    cells[col - 1].value = std::move(text);
  };
  put(1, 1, "工程量一览表");
  for (int c = 1; c <= 7; ++c) put(4, c, "列" + std::to_string(c));
  sheet::CellStyle number;
  number.numberFormat = "0.00";
  const std::uint32_t numberStyle = m.styles.Intern(number);
  m.rows[4].cells.resize(7);
  for (int c : {3, 5, 6}) m.rows[4].cells[c - 1].style = numberStyle;
  put(6, 1, kFooterLabel);
  return m;
}

class GB_ZSGCLYLB : public ::testing::Test {
 protected:
  // A bill item of key0 1 under division 1, after every item added before.
  void AddItem(const std::string& name, std::optional<double> amount, Fields more = {}) {
    more["key0"] = Int(1);
    more["key1"] = Int(1);
    more["key2"] = Int(++key2_);
    more["lbbz"] = Int(2);
    more["xmmc"] = Str(name);
    more["hj_zhdj"] = amount ? Num(*amount) : Variant();
    project_.AddQd(more);
  }

  void Refresh() {
    ASSERT_STREQ(GB_ZSGCLYLB_ef_Create(project_.get()), "");
    ASSERT_STREQ(GB_ZSGCLYLB_ef_Refresh(project_.get()), "");
  }

  // Create, refresh and report, as the host calls them; returns the report's result.
  const char* Run(int formatRowHeight = 355, int pageHeight = 9000) {
    Refresh();
    sheet_ = std::make_unique<sheet::MemorySheet>(OverviewTemplate(formatRowHeight),
                                                  sheet::MakeFixedMeasurer(100, 295));
    TwipPrinter printer(11520, pageHeight);
    return GB_ZSGCLYLB_ef_Report(project_.get(), sheet_.get(), &printer);
  }

  std::string Text(int row, int col) { return CellText(*sheet_, row, col); }
  double Number(int row, int col) { return CellNumber(*sheet_, row, col); }
  int Height(int row) { return sheet_->GetRowHeight(row); }

  BillProject project_;
  std::unique_ptr<sheet::MemorySheet> sheet_;
  int key2_ = 0;
};

TEST_F(GB_ZSGCLYLB, RefreshCopiesTheBillItemsOfKey0OneInKeyOrder) {
  project_.AddQd({{"key0", Int(1)}, {"key1", Int(1)}, {"lbbz", Int(1)}, {"xmmc", Str("分部")}});
  project_.AddQd({{"key0", Int(1)},
                  {"key1", Int(2)},
                  {"key2", Int(1)},
                  {"lbbz", Int(2)},
                  {"xmmc", Str("后一项")},
                  {"dw", Str("m2")},
                  {"gcl", Num(4)},
                  {"zhdj", Num(2.5)},
                  {"hj_zhdj", Num(10)},
                  {"bz", Str("暂估")}});
  project_.AddQd({{"key0", Int(1)},
                  {"key1", Int(1)},
                  {"key2", Int(1)},
                  {"lbbz", Int(2)},
                  {"xmmc", Str(" 前一项 ")},
                  {"dw", Variant()},
                  {"gcl", Variant()},
                  {"zhdj", Variant()},
                  {"hj_zhdj", Variant()},
                  {"bz", Variant()}});
  project_.AddQd({{"key0", Int(1)},
                  {"key1", Int(1)},
                  {"key2", Int(1)},
                  {"key3", Int(1)},
                  {"lbbz", Int(4)},
                  {"xmmc", Str("定额")}});
  project_.AddQd({{"key0", Int(2)}, {"key1", Int(1)}, {"lbbz", Int(2)}, {"xmmc", Str("措施")}});
  Refresh();

  const std::vector<Fields> rows = project_.WorkRows("P_ZSGCLYLB");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("SortIndex").AsInteger(), 1);
  EXPECT_EQ(rows[0].at("XH").AsText(), "1");
  EXPECT_EQ(rows[0].at("GCXM").AsText(), " 前一项 ");  // untrimmed in the table
  // A NULL number or remark stays NULL; the unit is read as text.
  EXPECT_EQ(rows[0].at("DW").AsText(), "");
  for (const char* field : {"GCL", "DJ", "GCZJ", "BZ"}) {
    EXPECT_TRUE(rows[0].at(field).IsNull()) << field;
  }
  EXPECT_EQ(rows[1].at("SortIndex").AsInteger(), 2);
  EXPECT_EQ(rows[1].at("XH").AsText(), "2");
  EXPECT_EQ(rows[1].at("GCXM").AsText(), "后一项");
  EXPECT_EQ(rows[1].at("DW").AsText(), "m2");
  EXPECT_EQ(rows[1].at("GCL").AsFloat(), 4);
  EXPECT_EQ(rows[1].at("DJ").AsFloat(), 2.5);
  EXPECT_EQ(rows[1].at("GCZJ").AsFloat(), 10);
  EXPECT_EQ(rows[1].at("BZ").AsText(), "暂估");

  // A second refresh leaves the same rows, numbered from 1 again.
  Refresh();
  EXPECT_EQ(project_.WorkRows("P_ZSGCLYLB").size(), 2u);
  EXPECT_EQ(project_.WorkRows("P_ZSGCLYLB")[0].at("SortIndex").AsInteger(), 1);
}

// A value the work table rejects ends the refresh naming the bill row; the rows before stay.
TEST_F(GB_ZSGCLYLB, AFailingRowNamesTheBillRow) {
  struct Case {
    const char* field;
    Variant value;
  };
  const Case cases[] = {{"gcl", Str("abc")}, {"dw", Str("十一个字符的计量单位名称")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    project_.db().Execute("DELETE FROM QD");
    key2_ = 0;
    AddItem("前一项", 1, {{"code", Str("010101001001")}});
    AddItem("坏的一项", 2, {{"code", Str("010101001002")}, {c.field, c.value}});
    ASSERT_STREQ(GB_ZSGCLYLB_ef_Create(project_.get()), "");
    try {
      GB_ZSGCLYLB_ef_Refresh(project_.get());
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("bill row '010101001002' (QD ID " +
                                           std::to_string(2 * (&c - cases) + 2) + ")"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(project_.WorkRows("P_ZSGCLYLB").size(), 1u);
  }
}

TEST_F(GB_ZSGCLYLB, ItemNamesFollowTheModesOneToSixOnly) {
  const std::int64_t id = project_.AddQd(
      {{"key0", Int(1)}, {"key1", Int(1)}, {"lbbz", Int(2)}, {"xmmc", Str("挖土方")}});
  project_.Insert(
      "qd_gznr",
      {{"qdid", Int(id)}, {"gznr", Str("开挖")}, {"xmtz", Str("三类土")}, {"qdms", Str("说明")}});
  project_.AddQd({{"key0", Int(1)},
                  {"key1", Int(1)},
                  {"key3", Int(1)},
                  {"lbbz", Int(3)},
                  {"xmmc", Str("内容")}});
  struct Case {
    std::optional<int> mode;  // nullopt: mark has no row
    std::string name;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "挖土方"},
      {1, "挖土方"},
      {2, "挖土方\r\n开挖"},
      {3, "挖土方\r\n开挖\r\n三类土"},
      {4, "开挖"},
      {5, "挖土方\r\n三类土"},
      {6, "挖土方\r\n说明"},
      {7, "挖土方"},  // the content lines are not listed in this report
      {8, "挖土方"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? std::to_string(*c.mode) : "no mark row");
    project_.db().Execute("DELETE FROM mark");
    if (c.mode) project_.Insert("mark", {{"qdmc_dyfs", Int(*c.mode)}});
    Refresh();
    const std::vector<Fields> rows = project_.WorkRows("P_ZSGCLYLB");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("GCXM").AsText(), c.name);
  }
}

TEST_F(GB_ZSGCLYLB, LaysOutTheItemsAndTheTotalInWords) {
  project_.Insert("jbxx", {{"mc", Str("工程名称")}, {"nr", Str("教学楼")}});
  AddItem("  平整场地\t", 10000,
          {{"dw", Str("m2")}, {"gcl", Num(612.5)}, {"zhdj", Num(3.98)}, {"bz", Str("暂估")}});
  AddItem("回填方", 500, {{"dw", Str("m3")}, {"gcl", Num(20)}, {"zhdj", Num(25)}});
  AddItem("余方弃置", std::nullopt, {{"dw", Str("m3")}});
  EXPECT_EQ(Run(), nullptr);

  EXPECT_TRUE(sheet_->Visible());
  EXPECT_EQ(Text(3, 1), "工程名称：教学楼");
  // Number, trimmed name, quantity left of the unit, price, amount, remark.
  EXPECT_EQ(Text(5, 1), "1");
  EXPECT_EQ(Text(5, 2), "平整场地");
  EXPECT_EQ(Number(5, 3), 612.5);
  EXPECT_EQ(Text(5, 4), "m2");
  EXPECT_EQ(Number(5, 5), 3.98);
  EXPECT_EQ(Number(5, 6), 10000);
  EXPECT_EQ(Text(5, 7), "暂估");
  EXPECT_EQ(Text(6, 2), "回填方");
  // A NULL amount prints as 0 and adds nothing to the total.
  EXPECT_EQ(Number(7, 6), 0);
  EXPECT_EQ(Number(7, 3), 0);
  EXPECT_EQ(Text(9, 1), std::string(kFooterLabel) + "壹万零伍佰元");

  // The pushed-down data-format row fills the page up to the footer row: the running height
  // counts rows 1 to 5 of the template and the three records.
  const int running = 4 * kHeadingHeight + 355 + 3 * 355;
  EXPECT_EQ(Height(8), 9000 - running - 450 - 355);
  EXPECT_EQ(Height(9), 355);
  EXPECT_EQ(sheet_->model().rows.size(), 9u);
  EXPECT_TRUE(sheet_->model().pageBreaks.empty());
  EXPECT_TRUE(sheet_->model().lines.empty());
  EXPECT_EQ(Text(3, 6), "第1页 共1页");

  // Each column's format and border.
  EXPECT_EQ(CellStyleAt(*sheet_, 6, 6).numberFormat, "0.00");
  EXPECT_EQ(CellStyleAt(*sheet_, 6, 1).border.left, 2);
  EXPECT_EQ(CellStyleAt(*sheet_, 6, 2).border.left, 1);
  EXPECT_EQ(CellStyleAt(*sheet_, 6, 6).border.right, 1);
  EXPECT_EQ(CellStyleAt(*sheet_, 6, 7).border.right, 2);
}

TEST_F(GB_ZSGCLYLB, NoBillItemHidesTheSheetAndLeavesTheFooterAsItIs) {
  project_.AddQd({{"key0", Int(1)}, {"key1", Int(1)}, {"lbbz", Int(1)}, {"xmmc", Str("分部")}});
  EXPECT_EQ(Run(), nullptr);
  EXPECT_FALSE(sheet_->Visible());
  EXPECT_EQ(sheet_->model().rows.size(), 6u);
  // No project name: the cell is not written.
  EXPECT_EQ(Text(3, 1), "");
  EXPECT_EQ(Text(3, 6), "第1页 共1页");
  EXPECT_EQ(Text(6, 1), kFooterLabel);
  EXPECT_EQ(Height(6), 355);
}

// U = 5940; the heading rows give 1600 and the data-format row h, so ten records of 355 bring
// the running height to U - 450 exactly with h = 340, and one twip beyond it with h = 341.
TEST_F(GB_ZSGCLYLB, APageTakesRecordsUpToUsableHeightLess450) {
  constexpr int kPage = 5940;
  for (int k = 1; k <= 10; ++k) AddItem("项目", 100);

  {
    SCOPED_TRACE("h = 340: the tenth record still fits");
    EXPECT_EQ(Run(340, kPage), nullptr);
    EXPECT_TRUE(sheet_->model().pageBreaks.empty());
    EXPECT_EQ(Text(14, 1), "10");
    // The filler would be negative: the footer row follows the data at once.
    EXPECT_EQ(Height(15), 0);
    EXPECT_EQ(Text(16, 1), std::string(kFooterLabel) + "壹仟元");
    EXPECT_EQ(Text(3, 6), "第1页 共1页");
  }
  {
    SCOPED_TRACE("h = 341: the tenth record opens page 2");
    EXPECT_EQ(Run(341, kPage), nullptr);
    EXPECT_EQ(sheet_->model().pageBreaks, std::vector<int>{14});
    // Page 1's last row reaches the data-format row's height short of U - 450.
    EXPECT_EQ(Height(13), kPage - (1600 + 341 + 8 * 355) - 450);
    for (int c = 1; c <= 7; ++c) EXPECT_EQ(CellStyleAt(*sheet_, 13, c).border.bottom, 2);
    // Rows 1 to 4 repeated, then the moved record with thin top and bottom edges.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Height(14 + k), kHeadingHeight);
    EXPECT_EQ(Text(14, 1), "工程量一览表");
    EXPECT_EQ(Text(17, 2), "列2");
    EXPECT_EQ(Text(18, 1), "10");
    for (int c = 1; c <= 7; ++c) {
      EXPECT_EQ(CellStyleAt(*sheet_, 18, c).border.top, 1);
      EXPECT_EQ(CellStyleAt(*sheet_, 18, c).border.bottom, 1);
    }
    EXPECT_EQ(Height(19), kPage - (1600 + 341 + 355) - 450 - 355);
    // The footer row moved down with the last record and carries the total of both pages.
    EXPECT_EQ(Text(20, 1), std::string(kFooterLabel) + "壹仟元");
    EXPECT_EQ(Text(3, 6), "第1页 共2页");
    EXPECT_EQ(Text(16, 6), "第2页 共2页");
    EXPECT_TRUE(sheet_->model().lines.empty());
  }
}

// The sample project with its template and an A4 printer, saved as .xlsx and read back: every
// bill item of key0 1 once, page by page, and the footer's total in words.
TEST(GB_ZSGCLYLBOnTheSampleProject, ItemsPagesAndTotalInTheSavedWorkbook) {
  TempFolder folder;
  auto db = db::OpenConnection(db::ConnectionTextForFile(folder.File("project.db")), true);
  sample::WriteSampleProject(*db);
  const RecordSet items = db->Select(
      "SELECT code, hj_zhdj FROM QD WHERE lbbz = 2 AND key0 = 1 "
      "ORDER BY key0, key1, key2, key3, key4");
  ASSERT_GT(items.rows.size(), 50u);

  const std::string label = "工程造价合计（大写）：";
  sheet::MemorySheet sheet(
      sheet::LoadXlsx(std::string(QZV_SOURCE_DIR) + "/host/templates/GB_ZSGCLYLB.xlsx"));
  ASSERT_EQ(CellText(sheet, 6, 1), label);
  printer::PaperPrinter printer;
  ASSERT_STREQ(GB_ZSGCLYLB_ef_Create(db.get()), "");
  ASSERT_STREQ(GB_ZSGCLYLB_ef_Refresh(db.get()), "");
  EXPECT_EQ(GB_ZSGCLYLB_ef_Report(db.get(), &sheet, &printer), nullptr);
  const std::string out = folder.File("GB_ZSGCLYLB.xlsx");
  sheet::SaveXlsx(sheet.model(), out);
  const sheet::MemorySheet saved(sheet::LoadXlsx(out));

  // Data rows hold a running number in column 1; every page starts with the four heading rows.
  const auto& breaks = saved.model().pageBreaks;
  ASSERT_GE(breaks.size(), 1u);
  const std::string pages = std::to_string(breaks.size() + 1);
  std::vector<int> firstRows = {1};
  for (int row : breaks) firstRows.push_back(row);
  for (std::size_t p = 0; p < firstRows.size(); ++p) {
    EXPECT_EQ(CellText(saved, firstRows[p] + 2, 6),
              "第" + std::to_string(p + 1) + "页 共" + pages + "页");
    EXPECT_EQ(CellText(saved, firstRows[p] + 3, 2), "工程项目");
  }
  std::size_t record = 0;
  double total = 0;
  int footerRow = 0;
  const int rowCount = static_cast<int>(saved.model().rows.size());
  for (int row = 1; row <= rowCount; ++row) {
    const std::string first = CellText(saved, row, 1);
    if (first.rfind(label, 0) == 0) {
      footerRow = row;
      break;
    }
    if (first.empty() || first.find_first_not_of("0123456789") != std::string::npos) continue;
    ASSERT_LT(record, items.rows.size());
    EXPECT_EQ(first, std::to_string(++record));
    EXPECT_NEAR(CellNumber(saved, row, 6), items.rows[record - 1][1].AsFloat(), 1e-6);
    total += items.rows[record - 1][1].AsFloat();
  }
  EXPECT_EQ(record, items.rows.size());
  ASSERT_GT(footerRow, 0);
  EXPECT_EQ(CellText(saved, footerRow, 1), label + MoneyToChinese(total));
}

}  // namespace
}  // namespace qzv::testing
