// The work-table statements and the table of units.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/unit.h"

namespace qzv::frame {
namespace {

// The three statements are compared character for character, so the blanks at both ends, the two
// blanks before the bracket and the padding between the fields all count. A change of spacing in
// the builders fails here even if a database would read the statement the same way.
TEST(Statements, ShapesOfTheNormLineBudgetTable) {
  const UnitDef* unit = FindUnit("CTJJ_YSB1");
  // Ends the test on a null unit, because the lines below dereference it.
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(DropTableStatement(unit->workTable), " DROP TABLE P_CTJJ_YSB1 ");
  EXPECT_EQ(DeleteAllStatement(unit->workTable), " DELETE * FROM P_CTJJ_YSB1 ");
  // Each column is four blanks, the name padded to 10 characters, the type padded to 13, then
  // DEFAULT and the value as stored. XH gets 8 blanks after it and VarChar(20), 11 characters
  // long, gets 2. A comma follows each column but the last, which is closed by a bracket and a
  // blank. BZ is a text column whose default is a bare 0, so the default can't be derived from the
  // type.
  EXPECT_EQ(CreateTableStatement(unit->workTable, unit->columns),
            " CREATE TABLE P_CTJJ_YSB1  ("
            "    SortIndex Integer      DEFAULT 0,"
            "    XH        VarChar(20)  DEFAULT \"\","
            "    DEBM      VarChar(20)  DEFAULT \"\","
            "    FBFXGCMC  LongChar     DEFAULT \"\","
            "    DW        VarChar(10)  DEFAULT \"\","
            "    SL        Double       DEFAULT 0,"
            "    ZHJJ      Double       DEFAULT 0,"
            "    ZHHJ      Double       DEFAULT 0,"
            "    BZ        VarChar(10)  DEFAULT 0) ");
}

// The name has 11 characters for a width of 10 and the type 15 for a width of 13. Neither gets any
// padding, so each runs straight into what follows it.
TEST(Statements, LongNamesAndTypesAreKeptWhole) {
  // No column of the reports is that long, but padding must never cut a name or a type.
  EXPECT_EQ(CreateTableStatement("T", {{"ABCDEFGHIJK", "VarChar(200000)", "0"}}),
            " CREATE TABLE T  (    ABCDEFGHIJKVarChar(200000)DEFAULT 0) ");
}

// Checks the rules that hold for the whole table of units, whatever the unit: either there is no
// work table and no columns, or there are columns and the first is SortIndex Integer with default
// 0.
TEST(Units, EveryWorkTableStartsWithSortIndex) {
  for (const UnitDef* unit : AllUnits()) {
    SCOPED_TRACE(std::string(unit->name));
    // An empty work-table name marks a unit that has no table of its own, so columns on such a
    // unit would describe nothing.
    if (unit->workTable.empty()) {
      EXPECT_TRUE(unit->columns.empty());
      continue;
    }
    // Must stop the test when there are no columns, since columns[0] is read next.
    ASSERT_FALSE(unit->columns.empty());
    EXPECT_EQ(unit->columns[0].name, "SortIndex");
    EXPECT_EQ(unit->columns[0].type, "Integer");
    EXPECT_EQ(unit->columns[0].defaultValue, "0");
    // The set is new for each unit: a name may recur in different tables but not within one. The
    // comparison is exact, so two names that differ in case alone count as different here.
    std::set<std::string_view> names;
    for (const ColumnDef& column : unit->columns) {
      // The second member of insert's result is false when the name was already in the set.
      EXPECT_TRUE(names.insert(column.name).second) << "column twice: " << column.name;
      // Ten is the width to which CreateTableStatement pads names, as the expected text in the
      // first test shows.
      EXPECT_LE(column.name.size(), 10u) << column.name;
    }
  }
}

// Fixes the order of AllUnits as well as its content, because entries are compared by position. A
// unit added, removed or moved in the library needs the same change at the same place in this
// list.
TEST(Units, ExportOrderWorkTablesAndResults) {
  struct Expected {
    const char* unit;
    const char* table;
    ReportResult result;
  };
  // The table name can't be worked out from the unit name. GB_ZSGCLYLB uses P_ZSGCLYLB without the
  // GB_, GB_FBFXGCLQDJJB_HFB ends in FB_2, and GB_ZYCLJGB_HZJC has no P_ in front. An empty string
  // means the unit has no work table.
  const Expected expected[] = {
      {"CTJJ_YSB1", "P_CTJJ_YSB1", ReportResult::kNull},
      {"CTJJ_YSB2", "P_CTJJ_YSB2", ReportResult::kNull},
      {"CTJJ_YSB3", "P_CTJJ_YSB3", ReportResult::kNull},
      {"CTJJ_YSB4", "P_CTJJ_YSB4", ReportResult::kNull},
      {"CTJJ_YSB5", "P_CTJJ_YSB5", ReportResult::kEmpty},
      {"GB_ZSGCYSB", "P_GB_ZSGCYSB", ReportResult::kNull},
      {"GB_ZSGCLYLB", "P_ZSGCLYLB", ReportResult::kNull},
      {"GB_ZHDJYSFXB", "P_GB_ZHDJYSFXB", ReportResult::kNull},
      {"ZYCLTJB", "P_ZYCLTJB", ReportResult::kNull},
      {"GB_FBFXGCLZHDJJSB", "", ReportResult::kEmpty},
      {"GB_FBFXGCLZHDJJSB_bhmc", "", ReportResult::kEmpty},
      {"GB_ZYCLTJB_HZJC", "", ReportResult::kEmpty},
      {"GB_FBFXGCLQDJJB_HBZ", "P_GB_FBFXGCLQDJJB_HBZ", ReportResult::kNull},
      {"GB_GCLQDMXB_HZCF", "P_GCLQDMXB_HZCF", ReportResult::kEmpty},
      {"FBFXGCLQDZHDJFXB", "P_FBFXGCLQDZHDJFXB", ReportResult::kEmpty},
      {"GB_FBFXGCLQDJJB_HFB", "P_GB_FBFXGCLQDJJB_FB_2", ReportResult::kNull},
      {"GB_FBFXGCLQDJJB", "P_CTJJ_FBFXGCLQDJJB", ReportResult::kNull},
      {"FBFXGCLQDZHDJFXB5", "P_FBFXGCLQDZHDJFXB5", ReportResult::kEmpty},
      {"FBFXGCLQDZHDJFXB6", "P_FBFXGCLQDZHDJFXB6", ReportResult::kEmpty},
      {"GB_ZYCLJGB_HZJC", "GB_ZYCLJGB_HZJC", ReportResult::kEmpty},
      {"OT_SBMXB", "", ReportResult::kEmpty},
      {"OT_WJJCHZB", "", ReportResult::kEmpty},
  };
  const auto& units = AllUnits();
  // The loop runs to units.size() but also indexes expected, so unequal lengths have to stop the
  // test first.
  ASSERT_EQ(units.size(), std::size(expected));
  for (std::size_t i = 0; i < units.size(); ++i) {
    SCOPED_TRACE(expected[i].unit);
    EXPECT_EQ(units[i]->name, expected[i].unit);
    EXPECT_EQ(units[i]->workTable, expected[i].table);
    EXPECT_EQ(units[i]->result, expected[i].result);
    // Compares pointers: FindUnit has to return the very object listed in AllUnits, not an equal
    // copy. Other tests and callers may then compare units by address.
    EXPECT_EQ(FindUnit(expected[i].unit), units[i]);
    // Four units are expected to have secondDelete false; the others with a work table have it
    // true. For units without a table the flag isn't checked.
    const bool keepsSecondDelete =
        units[i]->name != "GB_ZYCLJGB_HZJC" && units[i]->name != "FBFXGCLQDZHDJFXB" &&
        units[i]->name != "FBFXGCLQDZHDJFXB5" && units[i]->name != "FBFXGCLQDZHDJFXB6";
    if (!units[i]->workTable.empty()) {
      EXPECT_EQ(units[i]->secondDelete, keepsSecondDelete);
    }
  }
}

// Every work table's columns as the reports' descriptions give them: name, type as written and
// default as written ("" is the empty Jet string), in stored order.
TEST(Units, WorkTableColumnsNameTypeAndDefaultInOrder) {
  const char* const kText = "\"\"";
  // The expectations are spelled out in these local types instead of being read from the library,
  // so a slip in the library's column lists can't pass by being compared with itself.
  struct Column {
    std::string_view name;
    std::string_view type;
    std::string_view defaultValue;
  };
  struct Table {
    const char* unit;
    std::vector<Column> columns;
  };
  // Shared by the lists below, since every work table opens with this column.
  const Column sortIndex = {"SortIndex", "Integer", "0"};
  const Column budgetHead[] = {sortIndex,
                               {"XH", "VarChar(20)", kText},
                               {"DEBM", "VarChar(20)", kText},
                               {"FBFXGCMC", "LongChar", kText},
                               {"DW", "VarChar(10)", kText},
                               {"SL", "Double", "0"}};
  // Builds the column list of a CTJJ_YSB table: the six head columns, then the given Double
  // columns in the order passed, then BZ if rowKind is set. CTJJ_YSB1 comes to 6 + 2 + 1 = 9
  // columns, the nine of the CREATE TABLE text in the first test; CTJJ_YSB2 comes to 6 + 4 = 10,
  // without BZ.
  auto budget = [&](std::vector<const char*> doubles, bool rowKind) {
    std::vector<Column> columns(std::begin(budgetHead), std::end(budgetHead));
    for (const char* name : doubles) columns.push_back({name, "Double", "0"});
    if (rowKind) columns.push_back({"BZ", "VarChar(10)", "0"});
    return columns;
  };
  // FBFXGCLQDZHDJFXB5 and FBFXGCLQDZHDJFXB6 share this list of 16 columns. DEH is written
  // "Varchar(20)" with a small c, unlike the other columns, and types are compared as text, so the
  // spelling has to stay.
  auto analysisByNormLine = [&] {
    return std::vector<Column>{sortIndex,
                               {"XH", "VarChar(10)", kText},
                               {"XMBM", "VarChar(20)", kText},
                               {"XMMC", "LongChar", kText},
                               {"DEH", "Varchar(20)", kText},
                               {"DEZM", "LongChar", kText},
                               {"DW1", "VarChar(20)", kText},
                               {"GCL", "Double", "0"},
                               {"RGF", "Double", "0"},
                               {"CLF", "Double", "0"},
                               {"JXSYF", "Double", "0"},
                               {"GLF", "Double", "0"},
                               {"LR", "Double", "0"},
                               {"ZHDJ", "Double", "0"},
                               {"DW", "VarChar(10)", kText},
                               {"BZ", "VarChar(1)", kText}};
  };
  // The two tables that use this list differ just in the type of XH: VarChar(20) for
  // GB_FBFXGCLQDJJB_HBZ and VarChar(10) for GB_FBFXGCLQDJJB_HFB.
  auto pricing = [&](const char* xh) {
    return std::vector<Column>{sortIndex,
                               {"XH", xh, kText},
                               {"XMBM", "VarChar(20)", kText},
                               {"XMMC", "LongChar", kText},
                               {"JLDW", "VarChar(10)", kText},
                               {"GCSL", "Double", "0"},
                               {"ZHDJ", "Double", "0"},
                               {"HJ", "Double", "0"},
                               {"BZ", "VarChar(10)", "0"}};
  };
  const Table tables[] = {
      {"CTJJ_YSB1", budget({"ZHJJ", "ZHHJ"}, true)},
      {"CTJJ_YSB2", budget({"XJ_ZHJJ", "RGF_ZHJJ", "RGF_ZHHJ", "XJ_ZHHJ"}, false)},
      {"CTJJ_YSB3", budget({"XJ_JJ", "HJ_JJ", "HJ_ZHJJ", "XJ_ZHJJ"}, false)},
      {"CTJJ_YSB4",
       budget({"ZHJJ", "RGF_HJ", "CLF_HJ", "JXF_HJ", "GLF_HJ", "LR_HJ", "XJ_HJ"}, true)},
      {"CTJJ_YSB5", budget({"ZC_ZHJJ", "XJ_ZHJJ", "RGF_HJ", "CLF_HJ", "JXF_HJ", "GLF_HJ", "ZC_HJ",
                            "LR_HJ", "XJ_HJ"},
                           true)},
      {"GB_ZSGCYSB",
       {sortIndex,
        {"XH", "VarChar(20)", kText},
        {"XMNR", "LongChar", kText},
        {"DW", "VarChar(10)", kText},
        {"DEH", "VarChar(20)", kText},
        {"GCL", "Double", "0"},
        {"DJ", "Double", "0"},
        {"RGF", "Double", "0"},
        {"CLF", "Double", "0"},
        {"JXF", "Double", "0"},
        {"GLF", "Double", "0"},
        {"LR", "Double", "0"},
        {"ZHFY", "Double", "0"},
        {"ZHJJ", "Double", "0"},
        {"ZJ", "Double", "0"},
        {"BZ", "LongChar", kText},
        {"LBBZ", "Integer", "0"}}},
      {"GB_ZSGCLYLB",
       {sortIndex,
        {"XH", "VarChar(20)", kText},
        {"GCXM", "LongChar", kText},
        {"DW", "VarChar(10)", kText},
        {"GCL", "Double", "0"},
        {"DJ", "Double", "0"},
        {"GCZJ", "Double", "0"},
        {"BZ", "LongChar", kText}}},
      {"GB_ZHDJYSFXB",
       {sortIndex,
        {"XH", "VarChar(20)", kText},
        {"XMMC", "LongChar", kText},
        {"RGF", "Double", "0"},
        {"CLF", "Double", "0"},
        {"JXF", "Double", "0"},
        {"ZHQF", "Double", "0"},
        {"SF", "Double", "0"}}},
      {"ZYCLTJB",
       {sortIndex,
        {"BM", "VarChar(20)", kText},
        {"CJMC", "VarChar(20)", kText},
        {"DW", "VarChar(10)", kText},
        {"SL", "Double", "0"},
        {"YSJ", "Double", "0"},
        {"HJ", "Double", "0"},
        {"SCJ", "Double", "0"},
        {"JC", "Double", "0"}}},
      {"GB_FBFXGCLQDJJB_HBZ", pricing("VarChar(20)")},
      {"GB_GCLQDMXB_HZCF",
       {sortIndex,
        {"XH", "VarChar(10)", kText},
        {"XMBM", "VarChar(50)", kText},
        {"XMMC", "LongChar", kText},
        {"DW", "VarChar(10)", kText},
        {"GCL", "Double", "0"},
        {"DJ", "Double", "0"},
        {"HJ", "Double", "0"},
        {"RGF", "Double", "0"},
        {"CLF", "Double", "0"},
        {"JXF", "Double", "0"},
        {"GLF", "Double", "0"},
        {"LR", "Double", "0"},
        {"ZCF", "Double", "0"},
        {"BZ", "VarChar(1)", kText}}},
      {"FBFXGCLQDZHDJFXB",
       {sortIndex,
        {"XH", "VarChar(10)", kText},
        {"XMBM", "VarChar(20)", kText},
        {"XMMC", "LongChar", kText},
        {"GCNR", "LongChar", kText},
        {"SL", "Double", "0"},
        {"RGF", "Double", "0"},
        {"CLF", "Double", "0"},
        {"JXSYF", "Double", "0"},
        {"GLF", "Double", "0"},
        {"LR", "Double", "0"},
        {"QT", "Double", "0"},
        {"ZHDJ", "Double", "0"},
        {"DW", "VarChar(20)", kText},
        {"BZ", "VarChar(1)", kText}}},
      {"GB_FBFXGCLQDJJB_HFB", pricing("VarChar(10)")},
      {"GB_FBFXGCLQDJJB",
       {sortIndex,
        {"XH", "VarChar(20)", kText},
        {"XMBM", "VarChar(20)", kText},
        {"XMMC", "LongChar", kText},
        {"JLDW", "VarChar(10)", kText},
        {"GCSL", "Double", "0"},
        {"ZCF", "Double", "0"},
        {"AZF", "Double", "0"},
        {"GLFLR", "Double", "0"},
        {"ZHDJ", "Double", "0"},
        {"ZCF_ZH", "Double", "0"},
        {"AZF_ZH", "Double", "0"},
        {"GLFLR_ZH", "Double", "0"},
        {"HJ", "Double", "0"},
        {"BZ_1", "Double", "0"},
        {"BZ", "VarChar(10)", "0"}}},
      {"FBFXGCLQDZHDJFXB5", analysisByNormLine()},
      {"FBFXGCLQDZHDJFXB6", analysisByNormLine()},
      {"GB_ZYCLJGB_HZJC",
       {sortIndex,
        {"XH", "VarChar(10)", kText},
        {"CLBM", "VarChar(20)", kText},
        {"CLMC", "LongChar", kText},
        {"TSYQ", "LongChar", kText},
        {"DW", "VarChar(10)", kText},
        {"SL", "Double", "0"},
        {"YSJ", "Double", "0"},
        {"DJ", "Double", "0"},
        {"HJ", "Double", "0"},
        {"DWJC", "Double", "0"}}},
  };
  // Adds 1 for each unit with a work table and compares the sum with the 17 lists above. Without
  // this, a new unit with a table but no list here would go unnoticed, because the loop below
  // visits just the units that are listed.
  std::size_t withTable = 0;
  for (const UnitDef* unit : AllUnits()) withTable += !unit->workTable.empty();
  EXPECT_EQ(withTable, std::size(tables));
  for (const Table& table : tables) {
    SCOPED_TRACE(table.unit);
    const UnitDef* unit = FindUnit(table.unit);
    ASSERT_NE(unit, nullptr);
    // The loop indexes both lists by the same i, so the lengths must agree first. A failed ASSERT
    // ends the whole test, and the tables after this one then go unchecked.
    ASSERT_EQ(unit->columns.size(), table.columns.size());
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      const Column& want = table.columns[i];
      const ColumnDef& have = unit->columns[i];
      EXPECT_EQ(have.name, want.name) << "column " << i + 1;
      EXPECT_EQ(have.type, want.type) << want.name;
      EXPECT_EQ(have.defaultValue, want.defaultValue) << want.name;
    }
  }
}

// One unit can be found under two spellings, its unit name and its export prefix in capitals, and
// both must lead to the same object.
TEST(Units, FindByExportPrefixOrUnitName) {
  const UnitDef* unit = FindUnit("GB_FBFXGCLZHDJJSB_BHMC");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->name, "GB_FBFXGCLZHDJJSB_bhmc");
  EXPECT_EQ(FindUnit("GB_FBFXGCLZHDJJSB_bhmc"), unit);
  // The lookup itself respects case, so small letters find nothing here, although the command-line
  // host accepts "ctjj_ysb1". An empty name and a work-table name give null too, so callers have
  // to check the result.
  EXPECT_EQ(FindUnit("ctjj_ysb1"), nullptr);
  EXPECT_EQ(FindUnit(""), nullptr);
  EXPECT_EQ(FindUnit("P_CTJJ_YSB1"), nullptr);
}

}  // namespace
}  // namespace qzv::frame
