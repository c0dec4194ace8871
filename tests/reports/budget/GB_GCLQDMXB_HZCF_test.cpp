// The bill detail table with main materials: every QD row in key order, the bill items numbered
// across the whole table, each norm line followed by its main-material lines, laid out page by
// page with no subtotals.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/sample/sample_project.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"
#include "testing/layout_fixture.h"
#include "tests/reports/budget/bill_project.h"

namespace qzv::testing {
namespace {

constexpr int kColumns = 13;
constexpr int kHeadingHeight = 400;  // each of rows 1 to 5

// Title rows 1 to 3, column-heading rows 4 and 5 (columns 1 and 2 merged over both), the
// data-format row 6 (numbers from column 5 on); thirteen columns, no margins.
sheet::SheetModel DetailTemplate(int titleHeight) {
  sheet::SheetModel m;
  m.page.leftMarginInches = m.page.rightMarginInches = 0;
  m.page.topMarginInches = m.page.bottomMarginInches = 0;
  for (int c = 1; c <= kColumns; ++c) m.colWidthsTwips.push_back(c == 3 ? 3000 : 700);
  m.rows.resize(6);
  for (int k = 0; k < 5; ++k) m.rows[k].heightTwips = kHeadingHeight;
  m.rows[0].heightTwips = static_cast<std::int16_t>(titleHeight);
  m.rows[5].heightTwips = 300;
  auto put = [&](int row, int col, std::string text) {
    auto& cells = m.rows[row - 1].cells;
    if (static_cast<int>(cells.size()) < col) cells.resize(col);
    cells[col - 1].value = std::move(text);
  };
  put(1, 1, "工程量清单明细表");
  for (int c = 1; c <= kColumns; ++c) put(4, c, "列" + std::to_string(c));
  m.merges = {{4, 1, 5, 1}, {4, 2, 5, 2}};
  sheet::CellStyle number;
  number.numberFormat = "0.00";
  const std::uint32_t numberStyle = m.styles.Intern(number);
  m.rows[5].cells.resize(kColumns);
  for (int c = 5; c <= kColumns; ++c) m.rows[5].cells[c - 1].style = numberStyle;
  return m;
}

class GB_GCLQDMXB_HZCF : public ::testing::Test {
 protected:
  // A QD row with keys key0, key1 and the given kind; key2 to key4 0.
  std::int64_t AddRow(int key0, int key1, int lbbz, Fields more = {}) {
    more["key0"] = Int(key0);
    more["key1"] = Int(key1);
    more["lbbz"] = Int(lbbz);
    return project_.AddQd(more);
  }

  std::vector<Fields> Refresh() {
    EXPECT_STREQ(GB_GCLQDMXB_HZCF_ef_Create(project_.get()), "");
    EXPECT_STREQ(GB_GCLQDMXB_HZCF_ef_Refresh(project_.get()), "");
    return project_.WorkRows("P_GCLQDMXB_HZCF");
  }

  // Create, refresh and report, as the host calls them; returns the report's result.
  const char* Run(int pageHeight = 9000, int titleHeight = kHeadingHeight) {
    Refresh();
    sheet_ = std::make_unique<sheet::MemorySheet>(DetailTemplate(titleHeight),
                                                  sheet::MakeFixedMeasurer(100, 295));
    TwipPrinter printer(14400, pageHeight);
    return GB_GCLQDMXB_HZCF_ef_Report(project_.get(), sheet_.get(), &printer);
  }

  std::string Text(int row, int col) { return CellText(*sheet_, row, col); }
  double Number(int row, int col) { return CellNumber(*sheet_, row, col); }
  int Height(int row) { return sheet_->GetRowHeight(row); }

  BillProject project_;
  std::unique_ptr<sheet::MemorySheet> sheet_;
};

// The item counter runs across the whole table. Each case is a table in key order: key0 and
// lbbz per row (key1 counts the rows) and the number each row must show ("" unnumbered).
TEST_F(GB_GCLQDMXB_HZCF, BillItemsAreNumberedAcrossTheWholeTable) {
  struct Row {
    int key0, lbbz;
    const char* number;
  };
  struct Case {
    const char* what;
    std::vector<Row> rows;
  };
  const std::vector<Case> cases = {
      {"key0 1: restart at every division row",
       {{1, 1, ""},
        {1, 2, "1"},
        {1, 3, ""},
        {1, 4, ""},
        {1, 2, "2"},
        {1, 2, "3"},
        {1, 1, ""},
        {1, 2, "1"}}},
      {"key0 2: restart after a row of kind 0 only",
       {{1, 1, ""},
        {1, 2, "1"},
        {2, 0, ""},
        {2, 2, "1"},
        {2, 4, ""},
        {2, 2, "2"},
        {2, 1, ""},
        {2, 2, "3"},
        {2, 3, ""},
        {2, 2, "4"}}},
      {"key0 2: the first item counts on from the number before it",
       {{1, 1, ""}, {1, 2, "1"}, {1, 2, "2"}, {2, 1, ""}, {2, 2, "3"}, {3, 0, ""}, {3, 2, "4"}}},
      {"the table opens with a key0 2 bill item", {{2, 2, "1"}, {2, 2, "2"}, {2, 0, ""}}},
      {"rows of kind 0 and other key0 are laid out too",
       {{0, 0, ""}, {0, 2, "1"}, {1, 0, ""}, {1, 2, "2"}, {3, 0, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project_.db().Execute("DELETE FROM QD");
    // Written in reverse: the refresh must read them in key order.
    for (int i = static_cast<int>(c.rows.size()) - 1; i >= 0; --i) {
      AddRow(c.rows[i].key0, i + 1, c.rows[i].lbbz, {{"xmmc", Str("行" + std::to_string(i + 1))}});
    }
    const std::vector<Fields> rows = Refresh();
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i + 1));
      EXPECT_EQ(rows[i].at("SortIndex").AsInteger(), static_cast<int>(i) + 1);
      EXPECT_EQ(rows[i].at("XMMC").AsText(), "行" + std::to_string(i + 1));
      EXPECT_EQ(rows[i].at("XH").AsText(), c.rows[i].number);
      EXPECT_EQ(rows[i].at("BZ").AsText(), std::to_string(c.rows[i].lbbz));
    }
  }
}

TEST_F(GB_GCLQDMXB_HZCF, NormLinesAreFollowedByTheirMainMaterialLines) {
  AddRow(1, 1, 2,
         {{"code", Str("010401001001")},
          {"xmmc", Str("砖基础")},
          {"dw", Str("m3")},
          {"gcl", Num(10)},
          {"zhdj", Num(368.5)},
          {"hj_zhdj", Num(3685)},
          {"rgf", Num(80)},
          {"clf", Num(40)},
          {"jxf", Num(3)},
          {"glf", Num(17)},
          {"lrf", Num(9.5)},
          {"zcf", Num(219)}});
  const std::int64_t norm = AddRow(1, 2, 4, {{"code", Str("4-1")}, {"xmmc", Str("砖基础 M5")}});
  const std::int64_t plain = AddRow(1, 3, 4, {{"code", Str("4-2")}, {"gcl", Variant()}});
  AddRow(1, 4, 2, {{"xmmc", Variant()}});
  auto line = [&](std::int64_t qdid, int wcbz, const char* mc, double sl, double scj) {
    project_.Insert("qd_xhl", {{"qdid", Int(qdid)},
                               {"wcbz", Int(wcbz)},
                               {"mc", Str(mc)},
                               {"dw", Str("千块")},
                               {"sl", Num(sl)},
                               {"scj", Num(scj)}});
  };
  line(norm, 0, "人工", 8, 100);
  line(norm, 1, "标准砖", 5.24, 420);
  line(plain, 0, "砂浆", 1, 200);
  line(norm, 1, "多孔砖", 2, 500.5);
  const std::vector<Fields> rows = Refresh();

  ASSERT_EQ(rows.size(), 6u);
  const char* names[] = {"砖基础", "砖基础 M5", "标准砖", "多孔砖", "", ""};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].at("SortIndex").AsInteger(), static_cast<int>(i) + 1);
    EXPECT_EQ(rows[i].at("XMMC").AsText(), names[i]) << i;
  }
  // The bill item's row: every field copied, LR from LRF, the row kind in BZ.
  const Fields& item = rows[0];
  EXPECT_EQ(item.at("XH").AsText(), "1");
  EXPECT_EQ(item.at("XMBM").AsText(), "010401001001");
  EXPECT_EQ(item.at("DW").AsText(), "m3");
  const std::vector<std::pair<const char*, double>> numbers = {
      {"GCL", 10}, {"DJ", 368.5}, {"HJ", 3685}, {"RGF", 80}, {"CLF", 40},
      {"JXF", 3},  {"GLF", 17},   {"LR", 9.5},  {"ZCF", 219}};
  for (const auto& [field, value] : numbers) EXPECT_EQ(item.at(field).AsFloat(), value) << field;
  EXPECT_EQ(item.at("BZ").AsText(), "2");
  // A main-material line: name, unit, quantity and sl x scj; nothing else.
  const Fields& brick = rows[2];
  EXPECT_EQ(brick.at("DW").AsText(), "千块");
  EXPECT_EQ(brick.at("GCL").AsFloat(), 5.24);
  EXPECT_EQ(brick.at("ZCF").AsFloat(), 5.24 * 420);
  for (const char* field : {"XH", "XMBM", "BZ"}) EXPECT_EQ(brick.at(field).AsText(), "") << field;
  for (const char* field : {"DJ", "HJ", "RGF", "CLF", "JXF", "GLF", "LR"}) {
    EXPECT_EQ(brick.at(field).AsFloat(), 0) << field;
  }
  EXPECT_EQ(rows[3].at("ZCF").AsFloat(), 2 * 500.5);
  // The norm line without main materials is followed by the next bill item at once; NULLs are
  // read as 0 and as an empty text.
  EXPECT_EQ(rows[4].at("XMBM").AsText(), "4-2");
  EXPECT_FALSE(rows[4].at("GCL").IsNull());
  EXPECT_EQ(rows[4].at("GCL").AsFloat(), 0);
  EXPECT_EQ(rows[5].at("XH").AsText(), "2");
}

// A value the work table rejects, at a bill row or at a main-material line of a norm line, ends
// the refresh naming the QD row; the rows before it stay.
TEST_F(GB_GCLQDMXB_HZCF, AFailingRowNamesTheBillRow) {
  struct Case {
    int lbbz;
    Fields fields;
    Fields line;  // a main-material line of the row, when not empty
    std::size_t rowsKept;
  };
  const std::string longUnit = "十一个字符的计量单位名称";
  const Case cases[] = {
      {2, {{"dw", Str(longUnit)}}, {}, 1},
      {2, {{"code", Str(std::string(51, 'x'))}}, {}, 1},
      {4, {}, {{"dw", Str(longUnit)}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    project_.db().Execute("DELETE FROM QD");
    project_.db().Execute("DELETE FROM qd_xhl");
    AddRow(1, 1, 2, {{"code", Str("010101001001")}});
    Fields fields = c.fields;
    if (!fields.count("code")) fields["code"] = Str("4-7");
    const std::int64_t id = AddRow(1, 2, c.lbbz, fields);
    if (!c.line.empty()) {
      Fields line = c.line;
      line["qdid"] = Int(id);
      line["wcbz"] = Int(1);
      project_.Insert("qd_xhl", line);
    }
    ASSERT_STREQ(GB_GCLQDMXB_HZCF_ef_Create(project_.get()), "");
    try {
      GB_GCLQDMXB_HZCF_ef_Refresh(project_.get());
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("bill row '" + fields.at("code").AsText() + "' (QD ID " +
                                           std::to_string(id) + ")"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(project_.WorkRows("P_GCLQDMXB_HZCF").size(), c.rowsKept);
  }
}

TEST_F(GB_GCLQDMXB_HZCF, LaysOutEveryRowWithItsCostBreakdown) {
  project_.Insert("jbxx", {{"mc", Str("预算名称")}, {"nr", Str("综合楼")}});
  AddRow(1, 1, 1, {{"code", Str("0104")}, {"xmmc", Str("砌筑工程")}, {"hj_zhdj", Num(500)}});
  AddRow(1, 2, 2,
         {{"code", Str("010401001001")},
          {"xmmc", Str(" 砖基础 ")},
          {"dw", Str("m3")},
          {"gcl", Num(2)},
          {"zhdj", Num(250)},
          {"hj_zhdj", Num(500)},
          {"rgf", Num(1)},
          {"clf", Num(2)},
          {"jxf", Num(3)},
          {"glf", Num(4)},
          {"lrf", Num(5)},
          {"zcf", Num(6)}});
  const std::int64_t norm = AddRow(1, 3, 4, {{"code", Str("4-1")}});
  project_.Insert("qd_xhl", {{"qdid", Int(norm)},
                             {"wcbz", Int(1)},
                             {"mc", Str("标准砖")},
                             {"sl", Num(3)},
                             {"scj", Num(2.5)}});
  EXPECT_STREQ(Run(), "");

  EXPECT_TRUE(sheet_->Visible());
  EXPECT_EQ(Text(3, 1), "工程名称：综合楼");
  EXPECT_EQ(Text(6, 2), "0104");
  EXPECT_EQ(Number(6, 7), 500);
  // Texts untrimmed; columns 6 to 13: price, amount, labour, material, machinery, main
  // material, management fee, profit.
  EXPECT_EQ(Text(7, 1), "1");
  EXPECT_EQ(Text(7, 3), " 砖基础 ");
  EXPECT_EQ(Text(7, 4), "m3");
  const double breakdown[] = {2, 250, 500, 1, 2, 3, 6, 4, 5};
  for (int c = 5; c <= kColumns; ++c) EXPECT_EQ(Number(7, c), breakdown[c - 5]) << c;
  EXPECT_EQ(Text(9, 3), "标准砖");
  EXPECT_EQ(Number(9, 5), 3);
  EXPECT_EQ(Number(9, 11), 7.5);
  EXPECT_EQ(Text(9, 1), "");

  // Borders by column: thick outer edges, the filler row's bottom edge left as it was.
  EXPECT_EQ(CellStyleAt(*sheet_, 7, 1).border.left, 2);
  EXPECT_EQ(CellStyleAt(*sheet_, 7, 13).border.right, 2);
  EXPECT_EQ(CellStyleAt(*sheet_, 7, 8).border.bottom, 1);
  EXPECT_EQ(CellStyleAt(*sheet_, 7, 5).numberFormat, "0.00");
  EXPECT_EQ(sheet_->model().rows.size(), 10u);
  EXPECT_EQ(Height(10), 9000 - (5 * kHeadingHeight + 4 * 355) - 450);
  EXPECT_EQ(CellStyleAt(*sheet_, 10, 1).border.left, 2);
  EXPECT_EQ(CellStyleAt(*sheet_, 10, 7).border.top, 1);
  EXPECT_EQ(CellStyleAt(*sheet_, 10, 13).border.right, 2);
  for (int c = 1; c <= kColumns; ++c) EXPECT_EQ(CellStyleAt(*sheet_, 10, c).border.bottom, 0);
  EXPECT_EQ(Text(3, 12), "第1页 共1页");
  EXPECT_TRUE(sheet_->model().lines.empty());
}

TEST_F(GB_GCLQDMXB_HZCF, AnEmptyTableStaysVisibleWithLabelAndPageNumber) {
  EXPECT_STREQ(Run(), "");
  EXPECT_TRUE(sheet_->Visible());
  EXPECT_EQ(sheet_->model().rows.size(), 6u);
  EXPECT_EQ(Text(3, 1), "工程名称：");
  EXPECT_EQ(Text(3, 12), "第1页 共1页");
  EXPECT_EQ(Height(6), 300);
}

// U = 7065; heading rows of 400 give 2000, so thirteen rows of 355 bring the running height to
// U - 450 exactly; with a title row of 401 the thirteenth row is one twip too many.
TEST_F(GB_GCLQDMXB_HZCF, APageTakesRowsUpToUsableHeightLess450) {
  constexpr int kPage = 7065;
  for (int k = 1; k <= 13; ++k) AddRow(1, k, 2, {{"xmmc", Str("项目")}});

  EXPECT_STREQ(Run(kPage), "");
  EXPECT_TRUE(sheet_->model().pageBreaks.empty());
  EXPECT_EQ(Text(18, 1), "13");
  EXPECT_EQ(Height(19), 0);  // the filler has no room left

  EXPECT_STREQ(Run(kPage, 401), "");
  EXPECT_EQ(sheet_->model().pageBreaks, std::vector<int>{18});
  // Page 1's last row reaches the page foot with a thick bottom edge.
  EXPECT_EQ(Height(17), kPage - (2001 + 11 * 355) - 450);
  for (int c = 1; c <= kColumns; ++c) EXPECT_EQ(CellStyleAt(*sheet_, 17, c).border.bottom, 2);
  // The heading rows in one block, their merges with them, then the moved row.
  EXPECT_EQ(Height(18), 401);
  EXPECT_EQ(Text(18, 1), "工程量清单明细表");
  EXPECT_EQ(Text(21, 5), "列5");
  const auto& merges = sheet_->model().merges;
  EXPECT_NE(std::find(merges.begin(), merges.end(), sheet::Merge{21, 2, 22, 2}), merges.end());
  EXPECT_EQ(Text(23, 1), "13");
  EXPECT_EQ(Height(24), kPage - (2001 + 355) - 450);
  EXPECT_EQ(Text(3, 12), "第1页 共2页");
  EXPECT_EQ(Text(20, 12), "第2页 共2页");
}

// The sample project with its template and a landscape A4 printer, saved as .xlsx and read
// back: every QD row and every main-material line once, in order, and every page numbered.
TEST(GB_GCLQDMXB_HZCFOnTheSampleProject, RowsAndPagesInTheSavedWorkbook) {
  TempFolder folder;
  auto db = db::OpenConnection(db::ConnectionTextForFile(folder.File("project.db")), true);
  sample::WriteSampleProject(*db);
  const int qdRows = static_cast<int>(db->Select("SELECT COUNT(*) FROM QD").rows[0][0].AsInteger());
  const int mainLines =
      static_cast<int>(db->Select("SELECT COUNT(*) FROM qd_xhl JOIN QD ON qd_xhl.qdid = QD.ID "
                                  "WHERE QD.lbbz = 4 AND qd_xhl.wcbz = 1")
                           .rows[0][0]
                           .AsInteger());
  ASSERT_GT(mainLines, 0);

  sheet::MemorySheet sheet(
      sheet::LoadXlsx(std::string(QZV_SOURCE_DIR) + "/host/templates/GB_GCLQDMXB_HZCF.xlsx"));
  printer::PaperPrinter printer("A4", printer::Orientation::kLandscape);
  ASSERT_STREQ(GB_GCLQDMXB_HZCF_ef_Create(db.get()), "");
  ASSERT_STREQ(GB_GCLQDMXB_HZCF_ef_Refresh(db.get()), "");
  EXPECT_STREQ(GB_GCLQDMXB_HZCF_ef_Report(db.get(), &sheet, &printer), "");
  // The codes and the units (of norm lines too, such as 1000m3) show whole.
  ExpectTextsFitColumn(sheet, 2, 6);
  ExpectTextsFitColumn(sheet, 4, 6);
  const std::string out = folder.File("GB_GCLQDMXB_HZCF.xlsx");
  sheet::SaveXlsx(sheet.model(), out);
  const sheet::MemorySheet saved(sheet::LoadXlsx(out));

  // Every page: five heading rows, then its data rows; the last page ends with the filler.
  const auto& breaks = saved.model().pageBreaks;
  ASSERT_GE(breaks.size(), 1u);
  std::vector<int> firstRows = {1};
  for (int row : breaks) firstRows.push_back(row);
  const std::string pages = std::to_string(firstRows.size());
  const int rowCount = static_cast<int>(saved.model().rows.size());
  int dataRows = 0;
  for (std::size_t p = 0; p < firstRows.size(); ++p) {
    const int first = firstRows[p];
    EXPECT_EQ(CellText(saved, first + 2, 12),
              "第" + std::to_string(p + 1) + "页 共" + pages + "页");
    EXPECT_EQ(CellText(saved, first + 3, 3), "项目名称");
    const int end = p + 1 < firstRows.size() ? firstRows[p + 1] : rowCount;  // the filler
    dataRows += end - (first + 5);
  }
  EXPECT_EQ(dataRows, qdRows + mainLines);
  const RecordSet work = db->Select("SELECT XH, XMMC FROM P_GCLQDMXB_HZCF ORDER BY SortIndex");
  ASSERT_EQ(static_cast<int>(work.rows.size()), qdRows + mainLines);
  // The data rows in work-table order, across the page breaks.
  std::size_t record = 0;
  for (std::size_t p = 0; p < firstRows.size(); ++p) {
    const int end = p + 1 < firstRows.size() ? firstRows[p + 1] : rowCount;
    for (int row = firstRows[p] + 5; row < end; ++row, ++record) {
      EXPECT_EQ(CellText(saved, row, 1), work.rows[record][0].AsText()) << row;
      EXPECT_EQ(CellText(saved, row, 3), work.rows[record][1].AsText()) << row;
    }
  }
}

}  // namespace
}  // namespace qzv::testing
