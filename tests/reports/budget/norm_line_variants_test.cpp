// The norm-line budget table variants CTJJ_YSB2 to CTJJ_YSB5 through their entry points: what
// each refresh stores by its columns' read modes, what each layout prints in which sheet column,
// the page sums and totals, and the NULLs that end a refresh or a layout.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "common/delphi_text.h"
#include "tests/reports/budget/norm_line_fixture.h"

namespace qzv::testing {
namespace {

// U = 4230 twips: with 2000 twips of heading rows and rows of 355, a page holds four records
// (2000 + 4 x 355 = 3420 <= 4230 - 450 - 355), and the fifth opens the next page.
constexpr int kPageWidth = 12000;
constexpr int kPageHeight = 4230;

// One value per QD field, all different, so that a column filled from the wrong field shows.
const std::map<std::string, double> kFieldValues = {
    {"gcl", 1.5},      {"zhdj", 2.25},   {"rgf", 3.125},    {"jj", 4.5},     {"zcf", 5.75},
    {"hj_zhdj", 6.5},  {"hj_rgf", 7.25}, {"hj_clf", 8.125}, {"hj_jxf", 9.5}, {"hj_glf", 10.25},
    {"hj_lrf", 11.75}, {"hj_jj", 12.5},  {"clf", 13.25},    {"jxf", 14.5},   {"glf", 15.75},
    {"lrf", 16.125},   {"hj_zcf", 17.5},
};

std::map<std::string, Variant> DistinctFields() {
  std::map<std::string, Variant> fields;
  for (const auto& [name, value] : kFieldValues) fields[name] = Variant::Float(value);
  fields["xmmc"] = Variant::Text("  混凝土垫层 ");
  fields["dw"] = Variant::Text("m3");
  return fields;
}

struct UnitCase {
  UnitEntries unit;
  std::string table;
  int columns;
  // Work-table column -> the QD field it holds.
  std::vector<std::pair<std::string, std::string>> stored;
  // The QD field shown in sheet columns 5, 6, ... N.
  std::vector<std::string> printed;
  int sumColumn;  // Ct; the page sums add the printed column `amountColumn`
  int amountColumn;
  int pageNumberColumn;  // the first of the pair
  bool hidesWhenEmpty;
  bool strikeLines;
  bool nullResult;
};

const std::vector<UnitCase>& UnitCases() {
  static const std::vector<UnitCase> cases = {
      {kYsb2,
       "P_CTJJ_YSB2",
       9,
       {{"SL", "gcl"},
        {"XJ_ZHJJ", "zhdj"},
        {"RGF_ZHJJ", "rgf"},
        {"RGF_ZHHJ", "hj_rgf"},
        {"XJ_ZHHJ", "hj_zhdj"}},
       {"gcl", "zhdj", "rgf", "hj_zhdj", "hj_rgf"},
       9,
       8,
       8,
       true,
       true,
       true},
      {kYsb3,
       "P_CTJJ_YSB3",
       9,
       {{"SL", "gcl"},
        {"XJ_JJ", "jj"},
        {"HJ_JJ", "hj_jj"},
        {"HJ_ZHJJ", "hj_zhdj"},
        {"XJ_ZHJJ", "zhdj"}},
       {"gcl", "jj", "hj_jj", "zhdj", "hj_zhdj"},
       9,
       9,
       8,
       true,
       true,
       true},
      {kYsb4,
       "P_CTJJ_YSB4",
       12,
       {{"SL", "gcl"},
        {"ZHJJ", "zhdj"},
        {"RGF_HJ", "hj_rgf"},
        {"CLF_HJ", "hj_clf"},
        {"JXF_HJ", "hj_jxf"},
        {"GLF_HJ", "hj_glf"},
        {"LR_HJ", "hj_lrf"},
        {"XJ_HJ", "hj_zhdj"}},
       {"gcl", "zhdj", "hj_rgf", "hj_clf", "hj_jxf", "hj_glf", "hj_lrf", "hj_zhdj"},
       12,
       12,
       11,
       true,
       true,
       true},
      {kYsb5,
       "P_CTJJ_YSB5",
       14,
       {{"SL", "gcl"},
        {"ZC_ZHJJ", "zcf"},
        {"XJ_ZHJJ", "zhdj"},
        {"RGF_HJ", "hj_rgf"},
        {"CLF_HJ", "hj_clf"},
        {"JXF_HJ", "hj_jxf"},
        {"GLF_HJ", "hj_glf"},
        {"ZC_HJ", "zcf"},
        {"LR_HJ", "hj_lrf"},
        {"XJ_HJ", "hj_zhdj"}},
       {"gcl", "zhdj", "zcf", "hj_rgf", "hj_clf", "hj_jxf", "zcf", "hj_glf", "hj_lrf", "hj_zhdj"},
       14,
       14,
       13,
       false,
       false,
       false},
  };
  return cases;
}

// Create, refresh and report; returns the sheet and keeps the report's result.
struct LaidOut {
  std::unique_ptr<sheet::MemorySheet> sheet;
  const char* result = nullptr;
};
LaidOut CreateRefreshReport(NormLineProject& project, const UnitCase& c) {
  EXPECT_STREQ(c.unit.create(&project.db()), "");
  EXPECT_STREQ(c.unit.refresh(&project.db()), "");
  LaidOut run;
  run.sheet = NormLineSheet(c.columns);
  TwipPrinter printer(kPageWidth, kPageHeight);
  run.result = c.unit.report(&project.db(), run.sheet.get(), &printer);
  return run;
}

TEST(NormLineVariants, StoreEachColumnFromItsField) {
  for (const UnitCase& c : UnitCases()) {
    SCOPED_TRACE(c.unit.name);
    NormLineProject project;
    project.AddNormLine("A-1", DistinctFields());
    ASSERT_STREQ(c.unit.create(&project.db()), "");
    ASSERT_STREQ(c.unit.refresh(&project.db()), "");
    const auto rows = project.WorkRows(c.table);
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows[0];
    EXPECT_EQ(row.at("SortIndex").AsInteger(), 1);
    EXPECT_EQ(row.at("XH").AsText(), "1");
    EXPECT_EQ(row.at("DEBM").AsText(), "A-1");
    EXPECT_EQ(row.at("FBFXGCMC").AsText(), "  混凝土垫层 ");  // kept as read
    EXPECT_EQ(row.at("DW").AsText(), "m3");
    for (const auto& [column, field] : c.stored) {
      EXPECT_EQ(row.at(column).AsFloat(), kFieldValues.at(field)) << column;
    }
  }
}

TEST(NormLineVariants, PrintEachSheetColumnFromItsField) {
  for (const UnitCase& c : UnitCases()) {
    SCOPED_TRACE(c.unit.name);
    NormLineProject project;
    project.AddNormLine("A-1", DistinctFields());
    LaidOut run = CreateRefreshReport(project, c);
    const sheet::SheetModel& m = run.sheet->model();
    EXPECT_EQ(CellText(m, 3, 1), "工程名称：测试工程");
    EXPECT_EQ(CellText(m, 6, 1), "1");
    EXPECT_EQ(CellText(m, 6, 2), "A-1");
    EXPECT_EQ(CellText(m, 6, 3), "混凝土垫层");  // trimmed
    EXPECT_EQ(CellText(m, 6, 4), "m3");
    ASSERT_EQ(static_cast<int>(c.printed.size()), c.columns - 4);
    for (int col = 5; col <= c.columns; ++col) {
      EXPECT_EQ(CellNumber(m, 6, col), kFieldValues.at(c.printed[col - 5])) << "column " << col;
    }
    // The page subtotal and total rows carry the one amount in column Ct.
    const double amount = kFieldValues.at(c.printed[c.amountColumn - 5]);
    EXPECT_EQ(CellNumber(m, 8, c.sumColumn), amount);
    EXPECT_EQ(CellNumber(m, 9, c.sumColumn), amount);
    EXPECT_EQ(c.nullResult, run.result == nullptr);
    if (run.result != nullptr) {
      EXPECT_STREQ(run.result, "");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// NULLs by read mode

enum class Expect { kNull, kZero, kRejected };

struct NullCase {
  UnitEntries unit;
  std::string table;
  int columns;
  std::string field;   // the QD field that is NULL on the second norm line
  std::string column;  // the work-table column it fills
  Expect expect;
  int sheetColumn;  // where the layout shows it (0: not shown)
};

const std::vector<NullCase> kNullCases = {
    // CTJJ_YSB2 copies every amount as stored.
    {kYsb2, "P_CTJJ_YSB2", 9, "gcl", "SL", Expect::kNull, 5},
    {kYsb2, "P_CTJJ_YSB2", 9, "zhdj", "XJ_ZHJJ", Expect::kNull, 6},
    {kYsb2, "P_CTJJ_YSB2", 9, "rgf", "RGF_ZHJJ", Expect::kNull, 7},
    {kYsb2, "P_CTJJ_YSB2", 9, "hj_zhdj", "XJ_ZHHJ", Expect::kNull, 8},
    {kYsb2, "P_CTJJ_YSB2", 9, "hj_rgf", "RGF_ZHHJ", Expect::kNull, 9},
    // CTJJ_YSB3 reads every amount as a float.
    {kYsb3, "P_CTJJ_YSB3", 9, "gcl", "SL", Expect::kZero, 5},
    {kYsb3, "P_CTJJ_YSB3", 9, "jj", "XJ_JJ", Expect::kZero, 6},
    {kYsb3, "P_CTJJ_YSB3", 9, "hj_jj", "HJ_JJ", Expect::kZero, 7},
    {kYsb3, "P_CTJJ_YSB3", 9, "zhdj", "XJ_ZHJJ", Expect::kZero, 8},
    {kYsb3, "P_CTJJ_YSB3", 9, "hj_zhdj", "HJ_ZHJJ", Expect::kZero, 9},
    // CTJJ_YSB4: labour, material and machinery as text, the rest as stored.
    {kYsb4, "P_CTJJ_YSB4", 12, "gcl", "SL", Expect::kNull, 5},
    {kYsb4, "P_CTJJ_YSB4", 12, "zhdj", "ZHJJ", Expect::kNull, 6},
    {kYsb4, "P_CTJJ_YSB4", 12, "hj_rgf", "RGF_HJ", Expect::kRejected, 7},
    {kYsb4, "P_CTJJ_YSB4", 12, "hj_clf", "CLF_HJ", Expect::kRejected, 8},
    {kYsb4, "P_CTJJ_YSB4", 12, "hj_jxf", "JXF_HJ", Expect::kRejected, 9},
    {kYsb4, "P_CTJJ_YSB4", 12, "hj_glf", "GLF_HJ", Expect::kNull, 10},
    {kYsb4, "P_CTJJ_YSB4", 12, "hj_lrf", "LR_HJ", Expect::kNull, 11},
    {kYsb4, "P_CTJJ_YSB4", 12, "hj_zhdj", "XJ_HJ", Expect::kNull, 12},
    // CTJJ_YSB5: labour, material and machinery as text, the rest as floats.
    {kYsb5, "P_CTJJ_YSB5", 14, "gcl", "SL", Expect::kZero, 5},
    {kYsb5, "P_CTJJ_YSB5", 14, "zhdj", "XJ_ZHJJ", Expect::kZero, 6},
    {kYsb5, "P_CTJJ_YSB5", 14, "zcf", "ZC_ZHJJ", Expect::kZero, 7},
    {kYsb5, "P_CTJJ_YSB5", 14, "hj_rgf", "RGF_HJ", Expect::kRejected, 8},
    {kYsb5, "P_CTJJ_YSB5", 14, "hj_clf", "CLF_HJ", Expect::kRejected, 9},
    {kYsb5, "P_CTJJ_YSB5", 14, "hj_jxf", "JXF_HJ", Expect::kRejected, 10},
    {kYsb5, "P_CTJJ_YSB5", 14, "hj_glf", "GLF_HJ", Expect::kZero, 12},
    {kYsb5, "P_CTJJ_YSB5", 14, "hj_lrf", "LR_HJ", Expect::kZero, 13},
    {kYsb5, "P_CTJJ_YSB5", 14, "hj_zhdj", "XJ_HJ", Expect::kZero, 14},
};

TEST(NormLineVariants, NullFieldIsStoredByItsReadMode) {
  for (const NullCase& c : kNullCases) {
    SCOPED_TRACE(std::string(c.unit.name) + " " + c.field);
    NormLineProject project;
    project.AddNormLine("B-1", DistinctFields());
    auto withNull = DistinctFields();
    withNull[c.field] = Variant();
    project.AddNormLine("B-2", withNull);
    project.AddNormLine("B-3", DistinctFields());
    ASSERT_STREQ(c.unit.create(&project.db()), "");

    if (c.expect == Expect::kRejected) {
      try {
        c.unit.refresh(&project.db());
        ADD_FAILURE() << "the refresh went on";
      } catch (const Error& e) {
        const std::string message = e.what();
        // The data layer's own phrase, then where to mend the bill.
        EXPECT_NE(message.find("Invalid value for field '" + c.column + "'"), std::string::npos)
            << message;
        EXPECT_NE(message.find("norm line 'B-2'"), std::string::npos) << message;
        std::string field = c.field;
        for (char& ch : field) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_NE(message.find("QD field " + field + ", which is NULL"), std::string::npos)
            << message;
      }
      // The rows of the norm lines before it stay.
      const auto rows = project.WorkRows(c.table);
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].at("DEBM").AsText(), "B-1");
      continue;
    }

    ASSERT_STREQ(c.unit.refresh(&project.db()), "");
    const auto rows = project.WorkRows(c.table);
    ASSERT_EQ(rows.size(), 3u);
    const Variant& stored = rows[1].at(c.column);
    if (c.expect == Expect::kNull) {
      EXPECT_TRUE(stored.IsNull()) << stored.AsText();
    } else {
      EXPECT_EQ(stored, Variant::Float(0));
    }
    // The layout shows the NULL amount as 0.
    auto sheet = NormLineSheet(c.columns);
    TwipPrinter printer(kPageWidth, kPageHeight);
    c.unit.report(&project.db(), sheet.get(), &printer);
    EXPECT_EQ(CellText(sheet->model(), 7, 2), "B-2");
    EXPECT_EQ(CellNumber(sheet->model(), 7, c.sheetColumn), 0);
  }
}

// The pair the two read modes make in one report: a NULL labour amount ends the refresh, a NULL
// management fee shows as 0.
TEST(NormLineVariants, NullLabourAmountEndsTheRefreshNullManagementFeeDoesNot) {
  for (const UnitEntries& unit : {kYsb4, kYsb5}) {
    SCOPED_TRACE(unit.name);
    NormLineProject project;
    auto nullFee = DistinctFields();
    nullFee["hj_glf"] = Variant();
    project.AddNormLine("C-1", nullFee);
    auto nullLabour = DistinctFields();
    nullLabour["hj_rgf"] = Variant();
    project.AddNormLine("C-2", nullLabour);
    unit.create(&project.db());
    EXPECT_THROW(
        {
          try {
            unit.refresh(&project.db());
          } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("Invalid value for field 'RGF_HJ'"),
                      std::string::npos);
            throw;
          }
        },
        Error);
    const std::string table = std::string("P_") + unit.name;
    const auto rows = project.WorkRows(table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("GLF_HJ").AsFloat(), 0);
  }
}

// An amount read as text goes through its text form of at most 15 significant digits; one
// copied as stored or read as a float keeps every digit.
TEST(NormLineVariants, AmountReadAsTextKeepsFifteenDigits) {
  const double sum = 0.1 + 0.2;  // 0.30000000000000004
  for (const UnitEntries& unit : {kYsb4, kYsb5}) {
    SCOPED_TRACE(unit.name);
    NormLineProject project;
    auto fields = DistinctFields();
    fields["hj_rgf"] = Variant::Float(sum);
    fields["hj_glf"] = Variant::Float(sum);
    project.AddNormLine("D-1", fields);
    project.AddNormLine("D-2", DistinctFields());
    unit.create(&project.db());
    unit.refresh(&project.db());
    const auto rows = project.WorkRows(std::string("P_") + unit.name);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("RGF_HJ").AsFloat(), 0.3);
    EXPECT_EQ(rows[0].at("GLF_HJ").AsFloat(), sum);
    for (const auto& row : rows) EXPECT_EQ(row.at("BZ"), Variant::Text("4"));
  }
}

// A NULL name in the work table (the refresh never stores one): the variant readers cannot turn
// it into text and end the layout naming the column and the norm line; the text readers print
// an empty name.
TEST(NormLineVariants, NullNameInTheWorkTable) {
  for (const UnitCase& c : UnitCases()) {
    SCOPED_TRACE(c.unit.name);
    NormLineProject project;
    project.AddNormLine("E-1", DistinctFields());
    project.AddNormLine("E-2", DistinctFields());
    c.unit.create(&project.db());
    c.unit.refresh(&project.db());
    project.db().Execute("UPDATE " + c.table + " SET FBFXGCMC = NULL WHERE SortIndex = 2");
    auto sheet = NormLineSheet(c.columns);
    TwipPrinter printer(kPageWidth, kPageHeight);
    const bool readsVariant =
        c.unit.name == std::string("CTJJ_YSB2") || c.unit.name == std::string("CTJJ_YSB3");
    if (readsVariant) {
      try {
        c.unit.report(&project.db(), sheet.get(), &printer);
        ADD_FAILURE() << "the layout went on";
      } catch (const Error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Could not convert variant of type (Null) into type (String)"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("FBFXGCMC"), std::string::npos) << message;
        EXPECT_NE(message.find("norm line 'E-2'"), std::string::npos) << message;
      }
      // Laid out up to the failing step: the first record stands.
      EXPECT_EQ(CellText(sheet->model(), 6, 3), "混凝土垫层");
    } else {
      c.unit.report(&project.db(), sheet.get(), &printer);
      EXPECT_EQ(CellText(sheet->model(), 7, 2), "E-2");
      EXPECT_EQ(CellText(sheet->model(), 7, 3), "");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Pages

TEST(NormLineVariants, EmptyWorkTable) {
  for (const UnitCase& c : UnitCases()) {
    SCOPED_TRACE(c.unit.name);
    NormLineProject project;
    LaidOut run = CreateRefreshReport(project, c);
    const sheet::SheetModel& m = run.sheet->model();
    EXPECT_EQ(m.visible, !c.hidesWhenEmpty);
    EXPECT_EQ(CellText(m, 3, 1), "工程名称：测试工程");
    EXPECT_EQ(CellText(m, 3, c.pageNumberColumn), "第1页 共1页");
    EXPECT_TRUE(m.lines.empty());
    EXPECT_TRUE(m.pageBreaks.empty());
    EXPECT_EQ(m.rows.size(), 8u);  // no row inserted
    EXPECT_EQ(c.nullResult, run.result == nullptr);
    if (run.result != nullptr) {
      EXPECT_STREQ(run.result, "");
    }
  }
}

// The amounts of the k-th norm line, different for every line and every field.
std::map<std::string, Variant> AmountsOf(int k) {
  auto fields = DistinctFields();
  for (auto& [name, value] : fields) {
    if (value.kind() == Variant::Kind::kFloat) value = Variant::Float(value.AsFloat() * 10 + k);
  }
  fields["hj_zhdj"] = Variant::Float(1000 + k * 1.01);
  return fields;
}

TEST(CTJJ_YSB2, PageSumsOfTheAmountGoIntoTheLabourAmountColumn) {
  const UnitCase& c = UnitCases()[0];
  NormLineProject project;
  for (int k = 1; k <= 6; ++k) project.AddNormLine("F-" + std::to_string(k), AmountsOf(k));
  LaidOut run = CreateRefreshReport(project, c);
  const sheet::SheetModel& m = run.sheet->model();

  // Page 1: records 1 to 4 in rows 6 to 9, the inserted page subtotal row 10. Page 2: heading
  // rows 11 to 15, records 5 and 6 in rows 16 and 17, the filler, the template's page subtotal
  // row 19 and the total row 20.
  auto amount = [](int k) { return AmountsOf(k).at("hj_zhdj").AsFloat(); };
  auto labour = [](int k) { return AmountsOf(k).at("hj_rgf").AsFloat(); };
  // The page that closes before record 5 loses its amount again: the sum the scheme keeps.
  const double page1 = amount(1) + amount(2) + amount(3) + amount(4) + amount(5) - amount(5);
  const double page2 = amount(5) + amount(6);
  EXPECT_EQ(m.pageBreaks, std::vector<int>{11});
  EXPECT_EQ(CellText(m, 10, 1), "本页小计");
  EXPECT_EQ(CellNumber(m, 10, 9), page1);
  EXPECT_FALSE(HasNumber(m, 10, 8));  // columns 1 to 8 keep the template's row
  EXPECT_EQ(CellText(m, 16, 2), "F-5");
  EXPECT_EQ(CellNumber(m, 16, 8), amount(5));
  EXPECT_EQ(CellNumber(m, 16, 9), labour(5));  // its own labour amount, not a sum
  EXPECT_EQ(CellNumber(m, 17, 9), labour(6));
  EXPECT_EQ(CellText(m, 19, 1), "本页小计");
  EXPECT_EQ(CellNumber(m, 19, 9), page2);
  EXPECT_FALSE(HasNumber(m, 19, 8));
  EXPECT_EQ(CellText(m, 20, 1), "合计");
  EXPECT_EQ(CellNumber(m, 20, 9), StrToFloat(FloatToStr(page1)) + StrToFloat(FloatToStr(page2)));
  EXPECT_EQ(CellText(m, 3, 8), "第1页 共2页");
  EXPECT_EQ(CellText(m, 13, 8), "第2页 共2页");
  // Five strike lines across columns 1, 2, 4, 5 and 6 of the inserted page subtotal row.
  ASSERT_EQ(m.lines.size(), 5u);
  for (const sheet::Line& line : m.lines) {
    EXPECT_EQ(line.y1, 10);
    EXPECT_EQ(line.y2, 9);
    EXPECT_LE(line.x2, 6);
  }
}

TEST(NormLineVariants, PageSumsAndTotalOverThreePages) {
  for (const UnitCase& c : UnitCases()) {
    SCOPED_TRACE(c.unit.name);
    NormLineProject project;
    for (int k = 1; k <= 10; ++k) project.AddNormLine("G-" + std::to_string(k), AmountsOf(k));
    LaidOut run = CreateRefreshReport(project, c);
    const sheet::SheetModel& m = run.sheet->model();

    const LaidOutReport report = ReadLaidOutReport(m, c.sumColumn);
    ASSERT_EQ(report.pages.size(), 3u);
    EXPECT_EQ(m.pageBreaks.size(), 2u);
    const std::vector<std::size_t> perPage = {4, 4, 2};
    double total = 0;
    int firstHeadingRow = 1;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
      const LaidOutPage& page = report.pages[p];
      EXPECT_EQ(page.dataRows.size(), perPage[p]);
      double sum = 0;
      for (int row : page.dataRows) sum += CellNumber(m, row, c.amountColumn);
      EXPECT_DOUBLE_EQ(CellNumber(m, page.subtotalRow, c.sumColumn), sum) << "page " << p + 1;
      total += StrToFloat(FloatToStr(sum));
      EXPECT_EQ(CellText(m, firstHeadingRow + 2, c.pageNumberColumn),
                "第" + std::to_string(p + 1) + "页 共3页");
      firstHeadingRow = page.subtotalRow + 1;
    }
    EXPECT_DOUBLE_EQ(CellNumber(m, report.totalRow, c.sumColumn), total);
    EXPECT_EQ(m.lines.size(), c.strikeLines ? 10u : 0u);
  }
}

TEST(CTJJ_YSB5, Columns7And11ShowTheMainMaterialPerUnit) {
  const UnitCase& c = UnitCases()[3];
  NormLineProject project;
  for (int k = 1; k <= 6; ++k) project.AddNormLine("H-" + std::to_string(k), AmountsOf(k));
  LaidOut run = CreateRefreshReport(project, c);
  const sheet::SheetModel& m = run.sheet->model();
  const LaidOutReport report = ReadLaidOutReport(m, c.sumColumn);
  int k = 0;
  for (const LaidOutPage& page : report.pages) {
    for (int row : page.dataRows) {
      ++k;
      EXPECT_EQ(CellNumber(m, row, 7), AmountsOf(k).at("zcf").AsFloat());
      EXPECT_EQ(CellNumber(m, row, 11), CellNumber(m, row, 7));
    }
  }
  EXPECT_EQ(k, 6);
}

}  // namespace
}  // namespace qzv::testing
