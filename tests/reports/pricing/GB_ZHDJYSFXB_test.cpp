// The composite unit-price budget analysis table: the fee and tax from the project's rates, the
// norm lines it lists, and its layout with plain page ends and the closing filler row.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/sample/sample_project.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"
#include "tests/reports/budget/norm_line_fixture.h"

namespace qzv::testing {
namespace {

constexpr const char* kTable = "P_GB_ZHDJYSFXB";

// Title rows 1 to 3 and one column-heading row of 400 twips, the data-format row 5 (numbers from
// column 3 on) and nothing below it; no print margins. Column 3 is the stretch column.
sheet::SheetModel AnalysisTemplate() {
  sheet::SheetModel m;
  m.page.leftMarginInches = m.page.rightMarginInches = 0;
  m.page.topMarginInches = m.page.bottomMarginInches = 0;
  m.colWidthsTwips = {600, 2000, 1000, 900, 900, 900, 1200};
  m.rows.resize(5);
  for (int k = 0; k < 4; ++k) m.rows[k].heightTwips = 400;
  m.rows[4].heightTwips = 300;
  m.rows[0].cells.resize(1);
  m.rows[0].cells[0].value = std::string("综合单价预算分析表");
  m.rows[3].cells.resize(7);
  for (int c = 1; c <= 7; ++c) m.rows[3].cells[c - 1].value = "列" + std::to_string(c);
  sheet::CellStyle number;
  number.numberFormat = "0.00";
  number.hAlign = kHAlignRight;
  const std::uint32_t numberStyle = m.styles.Intern(number);
  m.rows[4].cells.resize(7);
  for (int c = 3; c <= 7; ++c) m.rows[4].cells[c - 1].style = numberStyle;
  return m;
}

class GB_ZHDJYSFXB : public ::testing::Test {
 protected:
  void SetRates(Variant fee, Variant tax) {
    project_.db().Execute("DELETE FROM mark");
    project_.db().Execute("INSERT INTO mark (qdmc_dyfs, fl_gf, fl_sj) VALUES (1, ?, ?)",
                          {fee, tax});
  }
  void Refresh() {
    ASSERT_STREQ(GB_ZHDJYSFXB_ef_Create(&project_.db()), "");
    ASSERT_STREQ(GB_ZHDJYSFXB_ef_Refresh(&project_.db()), "");
  }
  // Create, refresh and report on a page U twips high.
  void Run(int usableHeight) {
    Refresh();
    sheet_ = std::make_unique<sheet::MemorySheet>(AnalysisTemplate(),
                                                  sheet::MakeFixedMeasurer(100, 295));
    TwipPrinter printer(11520, usableHeight);
    EXPECT_EQ(GB_ZHDJYSFXB_ef_Report(&project_.db(), sheet_.get(), &printer), nullptr);
  }
  const sheet::SheetModel& model() const { return sheet_->model(); }
  const sheet::BorderStyle& Border(int row, int col) const {
    return CellStyleAt(*sheet_, row, col).border;
  }

  NormLineProject project_;
  std::unique_ptr<sheet::MemorySheet> sheet_;
};

TEST_F(GB_ZHDJYSFXB, FeeAndTaxFollowTheProjectRates) {
  project_.AddNormLine("1-1", {{"zhdj", Variant::Float(100)}});
  struct Case {
    Variant fee, tax;
    double expected;
  };
  const std::vector<Case> cases = {
      {Variant::Float(10), Variant::Float(3), 13.3},  // 10 + 110 x 3 / 100
      {Variant::Float(0), Variant::Float(3), 3},      // the tax alone
      {Variant::Float(10), Variant::Float(0), 10},    // the fee alone
      {Variant(), Variant(), 0},                      // NULL rates read as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fee.AsText() + "% / " + c.tax.AsText() + "%");
    SetRates(c.fee, c.tax);
    Refresh();
    const auto rows = project_.WorkRows(kTable);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].at("SF").AsFloat(), c.expected);
  }

  // Without a row in mark every SF is 0 and the other columns are unaffected.
  project_.db().Execute("DELETE FROM mark");
  project_.db().Execute("UPDATE QD SET rgf = 7, glf = 1.5, lrf = 2");
  Refresh();
  const auto rows = project_.WorkRows(kTable);
  EXPECT_EQ(rows[0].at("SF").AsFloat(), 0);
  EXPECT_EQ(rows[0].at("RGF").AsFloat(), 7);
  EXPECT_EQ(rows[0].at("ZHQF").AsFloat(), 3.5);
}

TEST_F(GB_ZHDJYSFXB, RefreshListsTheNormLinesOfKey0OneInKeyOrder) {
  Connection& db = project_.db();
  SetRates(Variant::Float(10), Variant::Float(3));
  auto add = [&db](int key0, int key1, int key2, int lbbz, const char* name,
                   std::map<std::string, Variant> numbers) {
    std::string names = "key0, key1, key2, lbbz, xmmc";
    std::string marks = "?, ?, ?, ?, ?";
    std::vector<Variant> values = {Variant::Integer(key0), Variant::Integer(key1),
                                   Variant::Integer(key2), Variant::Integer(lbbz),
                                   Variant::Text(name)};
    for (const auto& [field, value] : numbers) {
      names += ", " + field;
      marks += ", ?";
      values.push_back(value);
    }
    db.Execute("INSERT INTO QD (" + names + ") VALUES (" + marks + ")", values);
  };
  add(1, 2, 1, 4, "后一条", {{"rgf", Variant::Float(5)}});
  add(1, 1, 0, 2, "清单项", {});
  add(2, 1, 1, 4, "措施项目", {});
  add(1, 1, 0, 1, "分部", {});
  add(1, 1, 2, 4, "  第二条 ",
      {{"rgf", Variant()},
       {"clf", Variant()},
       {"jxf", Variant()},
       {"glf", Variant()},
       {"lrf", Variant()},
       {"zhdj", Variant()}});
  add(1, 1, 1, 4, "第一条",
      {{"rgf", Variant::Float(1.25)},
       {"clf", Variant::Float(2.5)},
       {"jxf", Variant::Float(3)},
       {"glf", Variant::Float(0.4)},
       {"lrf", Variant::Float(0.35)},
       {"zhdj", Variant::Float(200)}});
  Refresh();

  const auto rows = project_.WorkRows(kTable);
  ASSERT_EQ(rows.size(), 3u);
  const char* names[] = {"第一条", "  第二条 ", "后一条"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(rows[k].at("SortIndex").AsInteger(), k + 1);
    EXPECT_EQ(rows[k].at("XH").AsText(), std::to_string(k + 1));
    EXPECT_EQ(rows[k].at("XMMC").AsText(), names[k]);
  }
  EXPECT_EQ(rows[0].at("RGF").AsFloat(), 1.25);
  EXPECT_EQ(rows[0].at("CLF").AsFloat(), 2.5);
  EXPECT_EQ(rows[0].at("JXF").AsFloat(), 3);
  EXPECT_DOUBLE_EQ(rows[0].at("ZHQF").AsFloat(), 0.75);
  EXPECT_DOUBLE_EQ(rows[0].at("SF").AsFloat(), 26.6);
  // NULL numbers read as 0.
  for (const char* column : {"RGF", "CLF", "JXF", "ZHQF", "SF"}) {
    EXPECT_FALSE(rows[1].at(column).IsNull()) << column;
    EXPECT_EQ(rows[1].at(column).AsFloat(), 0) << column;
  }
  EXPECT_EQ(rows[2].at("RGF").AsFloat(), 5);
}

TEST_F(GB_ZHDJYSFXB, ANumberThatIsNoNumberNamesTheNormLine) {
  project_.AddNormLine("1-1");
  project_.AddNormLine("1-2", {{"clf", Variant::Text("abc")}});
  ASSERT_STREQ(GB_ZHDJYSFXB_ef_Create(&project_.db()), "");
  try {
    GB_ZHDJYSFXB_ef_Refresh(&project_.db());
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("norm line 2 of the bill (QD ID 2)"), std::string::npos)
        << e.what();
  }
  // The row before the failing one stays.
  EXPECT_EQ(project_.WorkRows(kTable).size(), 1u);
}

TEST_F(GB_ZHDJYSFXB, OnePageWithItsCellsBordersAndClosingFiller) {
  SetRates(Variant::Float(10), Variant::Float(3));
  project_.AddNormLine("1-1", {{"xmmc", Variant::Text(" 挖土方")},
                               {"rgf", Variant::Float(12.5)},
                               {"clf", Variant::Float(3)},
                               {"jxf", Variant::Float(1)},
                               {"glf", Variant::Float(2)},
                               {"lrf", Variant::Float(0.5)},
                               {"zhdj", Variant::Float(100)}});
  project_.AddNormLine("1-2", {{"xmmc", Variant::Text("回填\r\n夯实")}});
  Run(7020);

  EXPECT_TRUE(sheet_->Visible());
  EXPECT_EQ(CellText(model(), 3, 1), "工程名称：测试工程");
  EXPECT_EQ(CellText(model(), 3, 6), "第1页 共1页");
  EXPECT_EQ(CellText(model(), 5, 1), "1");
  EXPECT_EQ(CellText(model(), 5, 2), " 挖土方");  // untrimmed
  const double expected[] = {12.5, 3, 1, 2.5, 13.3};
  for (int c = 3; c <= 7; ++c) EXPECT_DOUBLE_EQ(CellNumber(model(), 5, c), expected[c - 3]);
  EXPECT_EQ(CellStyleAt(*sheet_, 5, 7).numberFormat, "0.00");
  // Record 1 goes into the data-format row; both rows are fitted, record 2 to its two lines
  // (2 x 295 + 60) with the fit allowance.
  EXPECT_EQ(sheet_->GetRowHeight(5), 355);
  EXPECT_EQ(sheet_->GetRowHeight(6), 650 + 200);

  // Thick outer edges, thin lines inside.
  EXPECT_EQ(Border(6, 1).left, 2);
  EXPECT_EQ(Border(6, 1).right, 1);
  EXPECT_EQ(Border(6, 4).left, 1);
  EXPECT_EQ(Border(6, 7).right, 2);

  // The filler closes the page: U - (1600 + 355 + 850) - 450, thick bottom and outer edges.
  ASSERT_EQ(model().rows.size(), 7u);
  EXPECT_EQ(sheet_->GetRowHeight(7), 7020 - 2805 - 450);
  EXPECT_EQ(Border(7, 1).left, 2);
  EXPECT_EQ(Border(7, 4).bottom, 2);
  EXPECT_EQ(Border(7, 4).left, 1);
  EXPECT_EQ(Border(7, 7).right, 2);
  EXPECT_TRUE(model().pageBreaks.empty());
}

TEST_F(GB_ZHDJYSFXB, AFullPageEndsPlainlyAndTheLastRecordOpensTheNextPage) {
  // Heading 1600 and five records of 355 make 3375. On a page of U = 3825 that is exactly
  // U - 450 and still fits; on 4140 the page has 315 twips to spare. Either way record 6 opens
  // page 2, and the page's last row is stretched to the page foot.
  for (int k = 1; k <= 6; ++k) project_.AddNormLine("1-" + std::to_string(k));
  for (int usable : {3825, 4140}) {
    SCOPED_TRACE(usable);
    Run(usable);
    EXPECT_EQ(model().pageBreaks, std::vector<int>{10});
    EXPECT_EQ(CellText(model(), 9, 1), "5");
    EXPECT_EQ(sheet_->GetRowHeight(9), usable - (1600 + 4 * 355) - 450);
    EXPECT_EQ(Border(9, 3).bottom, 2);
    // Page 2: the four heading rows one by one, then the last record and the filler that takes
    // the rest of the new page.
    EXPECT_EQ(CellText(model(), 10, 1), "综合单价预算分析表");
    EXPECT_EQ(CellText(model(), 13, 2), "列2");
    EXPECT_EQ(sheet_->GetRowHeight(13), 400);
    EXPECT_EQ(CellText(model(), 14, 1), "6");
    ASSERT_EQ(model().rows.size(), 15u);
    EXPECT_EQ(sheet_->GetRowHeight(15), usable - (1600 + 355) - 450);
    EXPECT_EQ(Border(15, 7).bottom, 2);
    EXPECT_EQ(Border(15, 7).right, 2);
    EXPECT_EQ(CellText(model(), 3, 6), "第1页 共2页");
    EXPECT_EQ(CellText(model(), 12, 6), "第2页 共2页");
    EXPECT_TRUE(CellStyleAt(*sheet_, 12, 6).pageLabel);
  }
}

TEST_F(GB_ZHDJYSFXB, NoNormLinesHidesTheSheetAndNumbersPageOne) {
  Run(7020);
  EXPECT_FALSE(sheet_->Visible());
  EXPECT_EQ(model().rows.size(), 5u);
  EXPECT_EQ(CellText(model(), 3, 6), "第1页 共1页");
  EXPECT_EQ(CellText(model(), 3, 1), "工程名称：测试工程");
}

TEST(GB_ZHDJYSFXBOnTheSampleProject, EveryNormLineOnceAndEveryPageNumbered) {
  TempFolder folder;
  auto db = db::OpenConnection(db::ConnectionTextForFile(folder.File("project.db")), true);
  sample::WriteSampleProject(*db);
  const RecordSet norm = db->Select(
      "SELECT xmmc, zhdj FROM QD WHERE lbbz = 4 AND key0 = 1 ORDER BY key0, key1, key2, key3, "
      "key4");
  const RecordSet mark = db->Select("SELECT fl_gf, fl_sj FROM mark");
  const double fee = mark.rows.at(0)[0].AsFloat(), tax = mark.rows.at(0)[1].AsFloat();

  sheet::MemorySheet sheet(
      sheet::LoadXlsx(std::string(QZV_SOURCE_DIR) + "/host/templates/GB_ZHDJYSFXB.xlsx"));
  printer::PaperPrinter printer;
  ASSERT_STREQ(GB_ZHDJYSFXB_ef_Create(db.get()), "");
  ASSERT_STREQ(GB_ZHDJYSFXB_ef_Refresh(db.get()), "");
  EXPECT_EQ(GB_ZHDJYSFXB_ef_Report(db.get(), &sheet, &printer), nullptr);
  // The template's other columns leave the labour column more than its minimum of 1000 twips:
  // at the minimum the table would be wider than the page and its last column print apart.
  EXPECT_GT(sheet.model().colWidthsTwips.at(2), 1000);
  const std::string out = folder.File("GB_ZHDJYSFXB.xlsx");
  sheet::SaveXlsx(sheet.model(), out);
  const sheet::SheetModel m = sheet::LoadXlsx(out);

  ASSERT_GT(m.pageBreaks.size(), 0u);
  const std::string pages = std::to_string(m.pageBreaks.size() + 1);
  std::vector<int> firstRows = {1};
  for (int row : m.pageBreaks) firstRows.push_back(row);
  for (std::size_t p = 0; p < firstRows.size(); ++p) {
    EXPECT_EQ(CellText(m, firstRows[p] + 2, 6),
              "第" + std::to_string(p + 1) + "页 共" + pages + "页");
  }
  int record = 0;
  for (int row = 1; row <= static_cast<int>(m.rows.size()); ++row) {
    const std::string first = CellText(m, row, 1);
    if (first.empty() || first.find_first_not_of("0123456789") != std::string::npos) continue;
    ++record;
    ASSERT_LE(record, static_cast<int>(norm.rows.size()));
    EXPECT_EQ(first, std::to_string(record));
    EXPECT_EQ(CellText(m, row, 2), norm.rows[record - 1][0].AsText());
    const double price = norm.rows[record - 1][1].AsFloat();
    EXPECT_NEAR(CellNumber(m, row, 7), price * fee / 100 + price * (fee / 100 + 1) * tax / 100,
                1e-9);
  }
  EXPECT_EQ(record, static_cast<int>(norm.rows.size()));
}

}  // namespace
}  // namespace qzv::testing
