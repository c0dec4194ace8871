// The work-table statements and the table of units.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/unit.h"

namespace qzv::frame {
namespace {

TEST(Statements, ShapesOfTheNormLineBudgetTable) {
  const UnitDef* unit = FindUnit("CTJJ_YSB1");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(DropTableStatement(unit->workTable), " DROP TABLE P_CTJJ_YSB1 ");
  EXPECT_EQ(DeleteAllStatement(unit->workTable), " DELETE * FROM P_CTJJ_YSB1 ");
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

TEST(Statements, LongNamesAndTypesAreKeptWhole) {
  // No column of the reports is that long, but padding must never cut a name or a type.
  EXPECT_EQ(CreateTableStatement("T", {{"ABCDEFGHIJK", "VarChar(200000)", "0"}}),
            " CREATE TABLE T  (    ABCDEFGHIJKVarChar(200000)DEFAULT 0) ");
}

TEST(Units, EveryWorkTableStartsWithSortIndex) {
  for (const UnitDef* unit : AllUnits()) {
    SCOPED_TRACE(std::string(unit->name));
    if (unit->workTable.empty()) {
      EXPECT_TRUE(unit->columns.empty());
      continue;
    }
    ASSERT_FALSE(unit->columns.empty());
    EXPECT_EQ(unit->columns[0].name, "SortIndex");
    EXPECT_EQ(unit->columns[0].type, "Integer");
    EXPECT_EQ(unit->columns[0].defaultValue, "0");
    std::set<std::string_view> names;
    for (const ColumnDef& column : unit->columns) {
      EXPECT_TRUE(names.insert(column.name).second) << "column twice: " << column.name;
      EXPECT_LE(column.name.size(), 10u) << column.name;
    }
  }
}

TEST(Units, ExportOrderWorkTablesAndResults) {
  struct Expected {
    const char* unit;
    const char* table;
    ReportResult result;
  };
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
  ASSERT_EQ(units.size(), std::size(expected));
  for (std::size_t i = 0; i < units.size(); ++i) {
    SCOPED_TRACE(expected[i].unit);
    EXPECT_EQ(units[i]->name, expected[i].unit);
    EXPECT_EQ(units[i]->workTable, expected[i].table);
    EXPECT_EQ(units[i]->result, expected[i].result);
    EXPECT_EQ(FindUnit(expected[i].unit), units[i]);
    const bool keepsSecondDelete =
        units[i]->name != "GB_ZYCLJGB_HZJC" && units[i]->name != "FBFXGCLQDZHDJFXB" &&
        units[i]->name != "FBFXGCLQDZHDJFXB5" && units[i]->name != "FBFXGCLQDZHDJFXB6";
    if (!units[i]->workTable.empty()) {
      EXPECT_EQ(units[i]->secondDelete, keepsSecondDelete);
    }
  }
}

TEST(Units, FindByExportPrefixOrUnitName) {
  const UnitDef* unit = FindUnit("GB_FBFXGCLZHDJJSB_BHMC");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->name, "GB_FBFXGCLZHDJJSB_bhmc");
  EXPECT_EQ(FindUnit("GB_FBFXGCLZHDJJSB_bhmc"), unit);
  EXPECT_EQ(FindUnit("ctjj_ysb1"), nullptr);
  EXPECT_EQ(FindUnit(""), nullptr);
  EXPECT_EQ(FindUnit("P_CTJJ_YSB1"), nullptr);
}

}  // namespace
}  // namespace qzv::frame
