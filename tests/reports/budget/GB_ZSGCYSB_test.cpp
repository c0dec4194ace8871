// The works budget table: its work rows (divisions, bill items, norm lines, division subtotals),
// the cells of each row kind, the merged runs of norm lines, the copies of the total row at the
// page ends and the run on the sample project.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "host/sample/sample_project.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"
#include "testing/layout_fixture.h"
#include "tests/reports/budget/norm_line_fixture.h"

namespace qzv::testing {
namespace {

constexpr const char* kTable = "P_GB_ZSGCYSB";

// A project whose bill rows are added in key order: every row has key0 1 (unless given) and
// key1 its running number, which is also its ID. The rows are written in one transaction,
// committed before the refresh, so that a test of many rows stays fast.
class BillProject : public NormLineProject {
 public:
  int Add(int lbbz, std::map<std::string, Variant> fields = {}) {
    if (!writing_) {
      db().BeginTransaction();
      writing_ = true;
    }
    ++id_;
    std::map<std::string, Variant> all = {{"ID", Variant::Integer(id_)},
                                          {"key0", Variant::Integer(1)},
                                          {"key1", Variant::Integer(id_)},
                                          {"lbbz", Variant::Integer(lbbz)}};
    for (const auto& [name, value] : fields) all[name] = value;
    Insert("QD", all);
    return id_;
  }
  int Division(const std::string& name, double amount) {
    return Add(1, {{"xmmc", Variant::Text(name)}, {"hj_zhdj", Variant::Float(amount)}});
  }
  int Item(const std::string& name) { return Add(2, {{"xmmc", Variant::Text(name)}}); }
  int Norm(const std::string& name) { return Add(4, {{"xmmc", Variant::Text(name)}}); }

  void Commit() {
    if (writing_) db().Commit();
    writing_ = false;
  }
  void Refresh() {
    Commit();
    ASSERT_STREQ(GB_ZSGCYSB_ef_Create(&db()), "");
    ASSERT_STREQ(GB_ZSGCYSB_ef_Refresh(&db()), "");
  }

 private:
  int id_ = 0;
  bool writing_ = false;
};

// What the test reads of a work row.
struct WorkRow {
  int kind;
  std::string xh, name;
  double amount;
};

std::vector<WorkRow> ReadWorkRows(BillProject& project) {
  std::vector<WorkRow> rows;
  int sortIndex = 0;
  for (const auto& row : project.WorkRows(kTable)) {
    EXPECT_EQ(row.at("SortIndex").AsInteger(), ++sortIndex);
    rows.push_back({static_cast<int>(row.at("LBBZ").AsInteger()), row.at("XH").AsText(),
                    row.at("XMNR").AsText(), row.at("ZJ").AsFloat()});
  }
  return rows;
}

// ---------------------------------------------------------------------------------------------
// Refresh
// ---------------------------------------------------------------------------------------------

TEST(GB_ZSGCYSBRefresh, GroupsTheBillIntoDivisionsItemsNormLinesAndSubtotals) {
  struct Case {
    const char* what;
    std::function<void(BillProject&)> bill;
    std::vector<WorkRow> expected;
  };
  const std::vector<Case> cases = {
      {"a bill that opens with a division row",
       [](BillProject& b) {
         b.Division("分部A", 300);
         b.Item("清单a1");
         b.Norm("定额1");
         b.Add(3, {{"xmmc", Variant::Text("内容行")}});  // content lines are not listed
         b.Norm("定额2");
         b.Item("清单a2");
         b.Add(1, {{"key0", Variant::Integer(2)}});  // another part of the bill
         b.Add(0, {{"xmmc", Variant::Text("跳过")}});
         b.Division("分部B", 500);
         b.Item("清单b1");
         b.Norm("定额3");
       },
       {{1, "", "分部A", 0},
        {2, "1", "清单a1", 0},
        {3, "1.1", "定额1", 0},
        {3, "1.2", "定额2", 0},
        {2, "2", "清单a2", 0},
        {4, "小计", "", 300},
        {1, "", "分部B", 0},
        {2, "1", "清单b1", 0},
        {3, "1.1", "定额3", 0},
        {4, "小计", "", 500}}},
      {"bill items before the first division row, a norm line before its division's first item",
       [](BillProject& b) {
         b.Item("前项");
         b.Norm("定额1");
         b.Item("前项2");
         b.Division("分部A", 300);
         b.Norm("定额2");
         b.Norm("定额3");
         b.Item("清单a1");
       },
       {{2, "1", "前项", 0},
        {3, "1.1", "定额1", 0},
        {2, "2", "前项2", 0},
        {4, "小计", "", 0},
        {1, "", "分部A", 0},
        {3, "0.1", "定额2", 0},
        {3, "0.2", "定额3", 0},
        {2, "1", "清单a1", 0},
        {4, "小计", "", 300}}},
      {"two division rows in a row, the last one the last record",
       [](BillProject& b) {
         b.Division("分部A", 300);
         b.Division("分部B", 500);
       },
       {{1, "", "分部A", 0}, {4, "小计", "", 300}, {1, "", "分部B", 0}, {4, "小计", "", 500}}},
      {"a bill without division rows",
       [](BillProject& b) {
         b.Item("清单1");
         b.Item("清单2");
       },
       {{2, "1", "清单1", 0}, {2, "2", "清单2", 0}, {4, "小计", "", 0}}},
      {"a bill without rows", [](BillProject&) {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BillProject project;
    c.bill(project);
    project.Refresh();
    const std::vector<WorkRow> rows = ReadWorkRows(project);
    ASSERT_EQ(rows.size(), c.expected.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      SCOPED_TRACE(k + 1);
      EXPECT_EQ(rows[k].kind, c.expected[k].kind);
      EXPECT_EQ(rows[k].xh, c.expected[k].xh);
      EXPECT_EQ(rows[k].name, c.expected[k].name);
      EXPECT_EQ(rows[k].amount, c.expected[k].amount);
    }
  }
}

TEST(GB_ZSGCYSBRefresh, ColumnsOfEachRowKind) {
  BillProject project;
  project.Add(1, {{"xmmc", Variant::Text("分部")},
                  {"bz", Variant()},
                  {"hj_zhdj", Variant::Float(99)},
                  {"dw", Variant::Text("m")},
                  {"gcl", Variant::Float(5)}});
  project.Add(2, {{"xmmc", Variant::Text(" 清单 ")},
                  {"dw", Variant::Text(" m3 ")},
                  {"code", Variant::Text("010101001001")},
                  {"gcl", Variant::Float(12.5)},
                  {"zhdj", Variant::Float(30.25)},
                  {"rgf", Variant::Float(10)},
                  {"clf", Variant::Float(8)},
                  {"jxf", Variant::Float(2)},
                  {"glf", Variant::Float(1.5)},
                  {"lrf", Variant::Float(0.75)},
                  {"hj_zhdj", Variant::Float(378.13)},
                  {"bz", Variant()}});
  project.Add(4, {{"xmmc", Variant::Text("定额")},
                  {"code", Variant::Text("1-1")},
                  {"gcl", Variant()},
                  {"zhdj", Variant()},
                  {"glf", Variant()},
                  {"lrf", Variant::Float(1)},
                  {"bz", Variant::Text("换")}});
  project.Refresh();
  const auto rows = project.WorkRows(kTable);
  ASSERT_EQ(rows.size(), 4u);

  // The division row: its name and remark (a NULL remark read as text); no numbers, no unit.
  EXPECT_EQ(rows[0].at("XMNR").AsText(), "分部");
  EXPECT_FALSE(rows[0].at("BZ").IsNull());
  EXPECT_EQ(rows[0].at("BZ").AsText(), "");
  EXPECT_EQ(rows[0].at("DW").AsText(), "");
  EXPECT_EQ(rows[0].at("GCL").AsFloat(), 0);
  EXPECT_EQ(rows[0].at("ZJ").AsFloat(), 0);

  // The bill item: every column, the unit and the name untrimmed, the remark copied as stored.
  const auto& item = rows[1];
  EXPECT_EQ(item.at("XMNR").AsText(), " 清单 ");
  EXPECT_EQ(item.at("DW").AsText(), " m3 ");
  EXPECT_EQ(item.at("DEH").AsText(), "010101001001");
  const std::map<std::string, double> numbers = {
      {"GCL", 12.5}, {"DJ", 30.25}, {"RGF", 10},    {"CLF", 8},      {"JXF", 2},
      {"GLF", 1.5},  {"LR", 0.75},  {"ZHFY", 2.25}, {"ZHJJ", 30.25}, {"ZJ", 378.13}};
  for (const auto& [column, value] : numbers) EXPECT_EQ(item.at(column).AsFloat(), value) << column;
  EXPECT_TRUE(item.at("BZ").IsNull());

  // The norm line: NULL numbers read as 0.
  const auto& norm = rows[2];
  EXPECT_EQ(norm.at("XH").AsText(), "1.1");
  EXPECT_EQ(norm.at("DEH").AsText(), "1-1");
  EXPECT_FALSE(norm.at("GCL").IsNull());
  EXPECT_EQ(norm.at("GCL").AsFloat(), 0);
  EXPECT_EQ(norm.at("DJ").AsFloat(), 0);
  EXPECT_EQ(norm.at("ZHFY").AsFloat(), 1);
  EXPECT_EQ(norm.at("BZ").AsText(), "换");

  // The closing subtotal carries the division row's own amount.
  EXPECT_EQ(rows[3].at("LBBZ").AsInteger(), 4);
  EXPECT_EQ(rows[3].at("ZJ").AsFloat(), 99);
}

TEST(GB_ZSGCYSBRefresh, BillItemNamesByTheItemNameMode) {
  struct Case {
    std::optional<int> mode;  // nullopt: mark has no row
    std::string withTexts, withoutTexts;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "清单", "无内容"},
      {1, "清单", "无内容"},
      {2, "清单\r\n工作内容", "无内容\r\n"},
      {3, "清单\r\n工作内容\r\n项目特征", "无内容\r\n\r\n"},
      {4, "工作内容", ""},
      {5, "清单\r\n项目特征", "无内容\r\n"},
      {6, "清单\r\n清单描述", "无内容\r\n"},
      {7, "清单", "无内容"},  // this report knows modes 1 to 6 only
      {8, "清单", "无内容"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? std::to_string(*c.mode) : "no mark row");
    BillProject project;
    if (c.mode) {
      project.db().Execute("INSERT INTO mark (qdmc_dyfs) VALUES (?)", {Variant::Integer(*c.mode)});
    }
    project.Division("分部", 1);
    const int id = project.Item("清单");
    project.db().Execute(
        "INSERT INTO qd_gznr (qdid, gznr, xmtz, qdms) VALUES (?, '工作内容', '项目特征', "
        "'清单描述')",
        {Variant::Integer(id)});
    project.Add(3, {{"xmmc", Variant::Text("内容行")}});
    project.Item("无内容");
    project.Refresh();
    const auto rows = ReadWorkRows(project);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "分部");  // a division's name is never composed
    EXPECT_EQ(rows[1].name, c.withTexts);
    EXPECT_EQ(rows[2].name, c.withoutTexts);
  }
}

TEST(GB_ZSGCYSBRefresh, AFieldThatIsNoNumberNamesTheBillRow) {
  BillProject project;
  project.Division("分部", 1);
  project.Add(2, {{"xmmc", Variant::Text("清单")}, {"gcl", Variant::Text("abc")}});
  project.Commit();
  ASSERT_STREQ(GB_ZSGCYSB_ef_Create(&project.db()), "");
  try {
    GB_ZSGCYSB_ef_Refresh(&project.db());
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("QD row ID 2 (lbbz 2)"), std::string::npos) << e.what();
  }
  EXPECT_EQ(project.WorkRows(kTable).size(), 1u);  // the division row before it stays
}

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------

// Heading rows 1 to 5 of 400 twips with the template's heading merges, the data-format row 6
// and the total row 7; fourteen columns, column 3 the stretch column.
sheet::SheetModel WorksBudgetTemplate() {
  sheet::SheetModel m = NormLineTemplate(14);
  m.rows.resize(7);
  m.rows[6].cells.clear();
  m.rows[6].cells.resize(1);
  m.rows[6].cells[0].value = std::string("合计");
  m.merges = {{4, 1, 5, 2}};
  for (int c = 3; c <= 14; ++c) {
    if (c < 8 || c > 10) m.merges.push_back({4, c, 5, c});
  }
  m.merges.push_back({4, 8, 4, 10});
  std::sort(m.merges.begin(), m.merges.end(), [](const sheet::Merge& a, const sheet::Merge& b) {
    return a.row1 != b.row1 ? a.row1 < b.row1 : a.col1 < b.col1;
  });
  m.merges.push_back({7, 1, 7, 2});
  m.merges.push_back({7, 3, 7, 14});
  return m;
}

// Heading 2000 and twelve rows of 355 fill a page of U = 7065 to exactly U - 805.
constexpr int kUsable = 7065;

class GB_ZSGCYSBLayout : public ::testing::Test {
 protected:
  void Run() {
    project_.Refresh();
    sheet_ = std::make_unique<sheet::MemorySheet>(WorksBudgetTemplate(),
                                                  sheet::MakeFixedMeasurer(100, 295));
    TwipPrinter printer(11520, kUsable);
    EXPECT_EQ(GB_ZSGCYSB_ef_Report(&project_.db(), sheet_.get(), &printer), nullptr);
  }
  const sheet::SheetModel& model() const { return sheet_->model(); }
  bool Merged(int row1, int col1, int row2, int col2) const {
    const auto& merges = model().merges;
    return std::find(merges.begin(), merges.end(), sheet::Merge{row1, col1, row2, col2}) !=
           merges.end();
  }
  // The merge that covers the cell, or none.
  std::optional<sheet::Merge> MergeAt(int row, int col) const {
    for (const sheet::Merge& m : model().merges) {
      if (m.row1 <= row && row <= m.row2 && m.col1 <= col && col <= m.col2) return m;
    }
    return std::nullopt;
  }
  const sheet::BorderStyle& Border(int row, int col) const {
    return CellStyleAt(*sheet_, row, col).border;
  }

  BillProject project_;
  std::unique_ptr<sheet::MemorySheet> sheet_;
};

TEST_F(GB_ZSGCYSBLayout, CellsOfEachRowKind) {
  project_.db().Execute("INSERT INTO mark (qdmc_dyfs) VALUES (2)");
  project_.Add(1, {{"xmmc", Variant::Text("土方\r\n工程")},
                   {"bz", Variant::Text("分部备注")},
                   {"hj_zhdj", Variant::Float(300)}});
  const int item = project_.Add(2, {{"xmmc", Variant::Text("平整场地")},
                                    {"dw", Variant::Text(" m2 ")},
                                    {"code", Variant::Text("010101001001")},
                                    {"gcl", Variant::Float(10)},
                                    {"zhdj", Variant::Float(3.5)},
                                    {"rgf", Variant::Float(1)},
                                    {"clf", Variant::Float(1.5)},
                                    {"jxf", Variant::Float(0.25)},
                                    {"glf", Variant::Float(0.5)},
                                    {"lrf", Variant::Float(0.25)},
                                    {"hj_zhdj", Variant::Float(35)},
                                    {"bz", Variant::Text("暂估")}});
  project_.db().Execute("INSERT INTO qd_gznr (qdid, gznr) VALUES (?, '清理场地')",
                        {Variant::Integer(item)});
  project_.Add(4, {{"xmmc", Variant::Text("人工平整")}, {"code", Variant::Text("1-1")}});
  project_.Add(4, {{"xmmc", Variant::Text("机械平整")}, {"code", Variant::Text("1-2")}});
  Run();

  EXPECT_TRUE(sheet_->Visible());
  EXPECT_EQ(CellText(model(), 3, 1), "工程名称：测试工程");
  EXPECT_EQ(CellText(model(), 3, 13), "第1页 共1页");
  EXPECT_TRUE(model().pageBreaks.empty());

  // Row 6, the division: columns 1-2 merged and empty, the name, the remark; the row grows to
  // the name's two lines, without the fit allowance.
  EXPECT_TRUE(Merged(6, 1, 6, 2));
  EXPECT_EQ(CellText(model(), 6, 1), "");
  EXPECT_EQ(CellText(model(), 6, 3), "土方\r\n工程");
  EXPECT_EQ(CellText(model(), 6, 4), "");
  EXPECT_EQ(CellText(model(), 6, 14), "分部备注");
  EXPECT_EQ(sheet_->GetRowHeight(6), 650);
  EXPECT_EQ(Border(6, 1).left, 2);
  EXPECT_EQ(Border(6, 5).top, 1);
  EXPECT_EQ(Border(6, 14).right, 2);

  // Row 7, the bill item: its number in columns 1-2 merged, the composed name fitted to its two
  // lines with the fit allowance, the unit trimmed, the amounts in the template's format.
  EXPECT_TRUE(Merged(7, 1, 7, 2));
  EXPECT_EQ(CellText(model(), 7, 1), "1");
  EXPECT_EQ(CellText(model(), 7, 3), "平整场地\r\n清理场地");
  EXPECT_EQ(sheet_->GetRowHeight(7), 650 + 200);
  EXPECT_EQ(CellText(model(), 7, 4), "m2");
  EXPECT_EQ(CellText(model(), 7, 5), "010101001001");
  const double numbers[] = {10, 3.5, 1, 1.5, 0.25, 0.75, 3.5, 35};
  for (int c = 6; c <= 13; ++c) EXPECT_EQ(CellNumber(model(), 7, c), numbers[c - 6]) << c;
  EXPECT_EQ(CellStyleAt(*sheet_, 7, 13).numberFormat, "0.00");
  EXPECT_EQ(CellText(model(), 7, 14), "暂估");
  EXPECT_EQ(Border(7, 1).left, 2);
  EXPECT_EQ(Border(7, 14).right, 2);

  // Rows 8 and 9, the norm lines: "分项" and the number; the subtotal row closes their run, whose
  // cells in column 1 become one.
  EXPECT_EQ(CellText(model(), 8, 1), "分项");
  EXPECT_EQ(CellText(model(), 8, 2), "1.1");
  EXPECT_EQ(CellText(model(), 9, 2), "1.2");
  EXPECT_EQ(CellText(model(), 9, 5), "1-2");
  EXPECT_TRUE(Merged(8, 1, 9, 1));
  EXPECT_EQ(Border(9, 1).left, 2);

  // Row 10, the division subtotal: label and amount in their merged cells.
  EXPECT_TRUE(Merged(10, 1, 10, 2));
  EXPECT_TRUE(Merged(10, 3, 10, 14));
  EXPECT_EQ(CellText(model(), 10, 1), "小计");
  EXPECT_EQ(CellNumber(model(), 10, 3), 300);

  // Row 11, the pushed-down data-format row, fills the page above the total row 12.
  ASSERT_EQ(model().rows.size(), 12u);
  EXPECT_TRUE(Merged(11, 1, 11, 2));
  EXPECT_EQ(sheet_->GetRowHeight(11), kUsable - (2000 + 650 + 3 * 355 + 850) - 750);
  EXPECT_EQ(CellText(model(), 12, 1), "合计");
  EXPECT_EQ(CellNumber(model(), 12, 3), 300);
  EXPECT_EQ(sheet_->GetRowHeight(12), 355);
}

TEST_F(GB_ZSGCYSBLayout, ARunOfNormLinesSplitByAPageBreakIsMergedOnEachPage) {
  // Records 1 to 12 (division, item, norm lines 1.1 to 1.10) bring page 1 to exactly U - 805 and
  // stay; norm line 1.11, record 13, opens page 2.
  project_.Division("分部", 300);
  project_.Item("清单");
  for (int k = 1; k <= 12; ++k) project_.Norm("定额" + std::to_string(k));
  Run();

  EXPECT_EQ(model().pageBreaks, std::vector<int>{19});
  EXPECT_EQ(CellText(model(), 17, 2), "1.10");
  EXPECT_EQ(sheet_->GetRowHeight(17), 355);  // the page was full to the twip
  EXPECT_EQ(Border(17, 7).bottom, 2);
  // Page 1's part of the run: norm lines 1.1 to 1.10 in rows 8 to 17, closed with a thick edge.
  EXPECT_TRUE(Merged(8, 1, 17, 1));
  EXPECT_EQ(Border(17, 1).bottom, 2);
  // The copy of the total row at the foot of page 1 shows the grand total.
  EXPECT_EQ(CellText(model(), 18, 1), "合计");
  EXPECT_EQ(CellNumber(model(), 18, 3), 300);
  EXPECT_TRUE(Merged(18, 3, 18, 14));

  // Page 2: the heading rows with the column-heading merges, then the rest of the run.
  EXPECT_EQ(CellText(model(), 19, 1), "定额预算表");
  EXPECT_TRUE(Merged(22, 1, 23, 2));
  EXPECT_TRUE(Merged(22, 3, 23, 3));
  EXPECT_TRUE(Merged(22, 8, 22, 10));
  EXPECT_TRUE(Merged(22, 14, 23, 14));
  EXPECT_EQ(CellText(model(), 24, 2), "1.11");
  EXPECT_EQ(CellText(model(), 25, 2), "1.12");
  EXPECT_TRUE(Merged(24, 1, 25, 1));
  EXPECT_EQ(CellText(model(), 26, 1), "小计");
  EXPECT_EQ(CellText(model(), 3, 13), "第1页 共2页");
  EXPECT_EQ(CellText(model(), 21, 13), "第2页 共2页");
  ASSERT_EQ(model().rows.size(), 28u);
  EXPECT_EQ(sheet_->GetRowHeight(27), kUsable - (2000 + 3 * 355) - 750);
  EXPECT_EQ(CellNumber(model(), 28, 3), 300);
}

TEST_F(GB_ZSGCYSBLayout, APageBreakAtABillItemAfterASingleNormLineRestartsTheRun) {
  // Division, then item 1 with two norm lines and items 2 to 5 with one each (records 1 to 12);
  // item 6, record 13, opens page 2, followed by its two norm lines and the subtotal.
  project_.Division("分部", 300);
  project_.Item("清单1");
  project_.Norm("定额");
  project_.Norm("定额");
  for (int k = 2; k <= 6; ++k) {
    project_.Item("清单" + std::to_string(k));
    project_.Norm("定额");
  }
  project_.Norm("定额");
  Run();

  EXPECT_EQ(model().pageBreaks, std::vector<int>{19});
  EXPECT_TRUE(Merged(8, 1, 9, 1));
  for (int row : {11, 13, 15, 17}) {
    EXPECT_EQ(CellText(model(), row, 1), "分项");
    EXPECT_FALSE(MergeAt(row, 1)) << row;  // runs of one row stay single cells
  }
  EXPECT_EQ(CellText(model(), 24, 1), "6");
  EXPECT_TRUE(Merged(24, 1, 24, 2));
  EXPECT_EQ(CellText(model(), 26, 2), "6.2");
  // The run of page 2 holds the two norm lines only, not the bill item above them.
  EXPECT_TRUE(Merged(25, 1, 26, 1));
  EXPECT_EQ(CellText(model(), 27, 1), "小计");
}

TEST_F(GB_ZSGCYSBLayout, AnEmptyWorkTableHidesTheSheetAndShowsAZeroTotal) {
  Run();
  EXPECT_FALSE(sheet_->Visible());
  EXPECT_EQ(model().rows.size(), 7u);
  EXPECT_EQ(CellNumber(model(), 7, 3), 0);
  EXPECT_EQ(sheet_->GetRowHeight(7), 355);
  EXPECT_EQ(CellText(model(), 3, 13), "第1页 共1页");
}

// ---------------------------------------------------------------------------------------------
// The sample project
// ---------------------------------------------------------------------------------------------

TEST(GB_ZSGCYSBOnTheSampleProject, GrandTotalOnEveryPageAndEveryRowOnce) {
  TempFolder folder;
  auto db = db::OpenConnection(db::ConnectionTextForFile(folder.File("project.db")), true);
  sample::WriteSampleProject(*db);
  const RecordSet divisions =
      db->Select("SELECT hj_zhdj FROM QD WHERE lbbz = 1 AND key0 = 1 ORDER BY key1");
  double grandTotal = 0;
  for (const auto& row : divisions.rows) grandTotal += row[0].AsFloat();
  const int normLines = static_cast<int>(
      db->Select("SELECT COUNT(*) FROM QD WHERE lbbz = 4 AND key0 = 1").rows[0][0].AsInteger());
  const int items = static_cast<int>(
      db->Select("SELECT COUNT(*) FROM QD WHERE lbbz = 2 AND key0 = 1").rows[0][0].AsInteger());

  sheet::MemorySheet sheet(
      sheet::LoadXlsx(std::string(QZV_SOURCE_DIR) + "/host/templates/GB_ZSGCYSB.xlsx"));
  printer::PaperPrinter printer("A4", printer::Orientation::kLandscape);
  ASSERT_STREQ(GB_ZSGCYSB_ef_Create(db.get()), "");
  ASSERT_STREQ(GB_ZSGCYSB_ef_Refresh(db.get()), "");
  EXPECT_EQ(GB_ZSGCYSB_ef_Report(db.get(), &sheet, &printer), nullptr);
  // The units (of norm lines too, such as 1000m3) and the codes (twelve digits on a bill item)
  // show whole.
  ExpectTextsFitColumn(sheet, 4, 6);
  ExpectTextsFitColumn(sheet, 5, 6);
  const std::string out = folder.File("GB_ZSGCYSB.xlsx");
  sheet::SaveXlsx(sheet.model(), out);
  const sheet::SheetModel m = sheet::LoadXlsx(out);

  // Every full page ends with a copy of the total row, and the total row closes the last page.
  ASSERT_GT(m.pageBreaks.size(), 1u);
  for (int row : m.pageBreaks) {
    EXPECT_EQ(CellText(m, row - 1, 1), "合    计") << row;
    EXPECT_NEAR(CellNumber(m, row - 1, 3), grandTotal, 1e-6) << row;
  }
  const int last = static_cast<int>(m.rows.size());
  EXPECT_EQ(CellText(m, last, 1), "合    计");
  EXPECT_NEAR(CellNumber(m, last, 3), grandTotal, 1e-6);

  const std::string pages = std::to_string(m.pageBreaks.size() + 1);
  std::vector<int> firstRows = {1};
  for (int row : m.pageBreaks) firstRows.push_back(row);
  for (std::size_t p = 0; p < firstRows.size(); ++p) {
    EXPECT_EQ(CellText(m, firstRows[p] + 2, 13),
              "第" + std::to_string(p + 1) + "页 共" + pages + "页");
  }

  // Each division closed by its own amount, every item and norm line once.
  const std::regex normNumber("[0-9]+\\.[0-9]+");
  const std::regex itemNumber("[0-9]+");
  int subtotals = 0, norms = 0, billItems = 0;
  for (int row = 1; row <= last; ++row) {
    const std::string first = CellText(m, row, 1);
    if (first == "小计") {
      ASSERT_LT(subtotals, static_cast<int>(divisions.rows.size()));
      EXPECT_NEAR(CellNumber(m, row, 3), divisions.rows[subtotals][0].AsFloat(), 1e-9);
      ++subtotals;
    } else if (std::regex_match(first, itemNumber)) {
      ++billItems;
    }
    if (std::regex_match(CellText(m, row, 2), normNumber)) ++norms;
  }
  EXPECT_EQ(subtotals, static_cast<int>(divisions.rows.size()));
  EXPECT_EQ(billItems, items);
  EXPECT_EQ(norms, normLines);
}

}  // namespace
}  // namespace qzv::testing
