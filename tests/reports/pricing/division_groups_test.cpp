// The refreshes of the two pricing tables with division subtotals: the grouping pass they share,
// the columns each writes, item names by mode, and the rows that end a refresh.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/delphi_text.h"
#include "tests/reports/pricing/pricing_fixture.h"

namespace qzv::pricing_test {
namespace {

using Rows = std::vector<std::map<std::string, Variant>>;

// The work rows in one line: "H" and the code for a heading, the item number, ':' and the code
// for a bill item, "S" and the amount for a division subtotal.
std::string Describe(const Rows& rows) {
  // A column the work table lacks makes at() throw, so a renamed column fails the test instead of
  // reading as empty. Names are left out of the line; the column tests compare them.
  std::string out;
  for (const auto& row : rows) {
    if (!out.empty()) out += ' ';
    const std::string kind = row.at("BZ").AsText();
    if (kind == "1") {
      out += "H" + row.at("XMBM").AsText();
    } else if (kind == "2") {
      out += row.at("XH").AsText() + ":" + row.at("XMBM").AsText();
    } else if (kind == "5") {
      out += "S" + FloatToStr(row.at("HJ").AsFloat());
    } else {
      // An unexpected kind stays visible in the line, so the comparison fails and shows which kind
      // turned up.
      out += "?" + kind;
    }
  }
  return out;
}

// Creates the work table, fills it and reads it back. The checks are EXPECT because an ASSERT
// can't be used in a function that returns a value; after a failure the rows are still read and
// returned.
Rows Refresh(PricingProject& project, const PricingUnit& unit) {
  EXPECT_STREQ(unit.create(&project.db()), "");
  EXPECT_STREQ(unit.refresh(&project.db()), "");
  return project.WorkRows(unit.workTable);
}

// For the rules both tables share. Tests of columns or of name modes pick the unit themselves,
// since those results differ between the two.
const PricingUnit* const kBothUnits[] = {&kDivisionSubtotals, &kCostBreakdown};

TEST(PricingTableRefresh, GroupsDivisionsItemsAndSubtotalsInKeyOrder) {
  struct Case {
    const char* what;
    // Fills a new project for each unit, so both tables are refreshed from the same rows.
    std::function<void(PricingProject&)> bill;
    const char* rows;
  };
  const Case cases[] = {
      {"divisions with items inside and outside; subtotals carry the division rows' amounts",
       [](PricingProject& p) {
         p.Row(0, 1, {{"code", Variant::Text("T")}});  // a row of kind 0: skipped
         // The amount differs from the sum of the items on purpose: a1 and a2 add up to 250, yet
         // S300 is expected, so a subtotal computed from the items would fail here.
         p.Division(1, "A", "分部A", Num(300));
         p.Item(1, "a1", "甲", Num(100));
         p.Row(3, 1, {{"xmmc", Variant::Text("内容")}});
         // Rows of kinds 3 and 4 take no item number and add nothing to a subtotal: a2 is still
         // number 2, and the 40 shows up nowhere.
         p.Row(4, 1, {{"code", Variant::Text("1-1")}, {"hj_zhdj", Num(40)}});
         p.Item(1, "a2", "乙", Num(150));
         p.Division(2, "B", "分部B", Num(500));
         p.Item(2, "b1", "丙", Num(1));
         // Key1 3 differs from the 2 of the open division B, so S500 comes before this item and
         // numbering starts again at 1. The next item has key1 4 but no division is open any more,
         // so it goes on as 2, and no second subtotal follows at the end.
         p.Item(3, "c1", "丁", Num(2));
         p.Item(4, "d1", "戊", Num(3));
         p.Item(4, "m1", "措施", Num(9), {{"key0", Variant::Integer(2)}});  // not the bill
       },
       "HA 1:a1 2:a2 S300 HB 1:b1 S500 1:c1 2:d1"},
      {"items before the first division number on; the division owes no subtotal before it",
       [](PricingProject& p) {
         p.Item(1, "x1", "甲", Num(1));
         p.Item(1, "x2", "乙", Num(1));
         // Without an open division a new key1 does not restart the numbers: this item is 3. Only
         // division C sets the count back, so c1 is 1.
         p.Item(2, "y1", "丙", Num(1));
         p.Division(3, "C", "分部C", Num(70));
         p.Item(3, "c1", "丁", Num(1));
       },
       "1:x1 2:x2 3:y1 HC 1:c1 S70"},
      {"two divisions in a row, and a division as the last row",
       [](PricingProject& p) {
         // Has no items, yet its S10 is expected before HB: the next division closes it. Division
         // C at the end has no row after it, so the end of the bill must close it.
         p.Division(1, "A", "分部A", Num(10));
         p.Division(2, "B", "分部B", Num(20.5));
         p.Item(2, "b1", "甲", Num(1));
         p.Division(3, "C", "分部C", Num(30));
       },
       "HA S10 HB 1:b1 S20.5 HC S30"},
      {"an item with neither code nor name leaves no trace, NULL keys and all",
       [](PricingProject& p) {
         p.Division(1, "A", "分部A", Num(10));
         p.Item(1, "a1", "甲", Num(1));
         p.Item(1, "", "", Num(1));
         // The blank test has to come before Key1 is read: a NULL Key1 ends the refresh for an
         // item that has a code or name, but must not do so here. The blank items use up no number
         // either, so a3 is 2.
         p.Item(1, "", "", Num(1), {{"code", Variant()}, {"xmmc", Variant()}, {"key1", Variant()}});
         p.Item(1, "a3", "乙", Num(1));
       },
       "HA 1:a1 2:a3 S10"},
  };
  for (const PricingUnit* unit : kBothUnits) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(unit->name) + ": " + c.what);
      // A project for each unit and case keeps rows and item numbers of one run out of the next.
      PricingProject project;
      c.bill(project);
      const Rows rows = Refresh(project, *unit);
      EXPECT_EQ(Describe(rows), c.rows);
      // SortIndex runs from 1 without gaps over headings, items and subtotals alike, so skipped
      // bill rows must not use up an index.
      for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].at("SortIndex").AsInteger(), static_cast<std::int64_t>(k + 1));
      }
    }
  }
}

TEST(PricingTableRefresh, EmptyBillLeavesAnEmptyTable) {
  for (const PricingUnit* unit : kBothUnits) {
    SCOPED_TRACE(unit->name);
    PricingProject project;
    // The bill has a row, but it is neither a division nor an item, so there is nothing to write
    // and no subtotal to close.
    project.Row(4, 1);
    EXPECT_TRUE(Refresh(project, *unit).empty());
  }
}

TEST(PricingTableRefresh, ColumnsOfEachRowKind) {
  PricingProject project;
  // Mode 2 joins the name, CR LF and the work content from qd_gznr. The break stays when there is
  // no content, as the second item shows.
  project.SetItemNameMode(2);
  project.Division(1, "01", "  土石方工程 ", Num(350));
  const std::int64_t item = project.Item(1, "010101001001", "平整场地", Num(100));
  project.db().Execute("INSERT INTO qd_gznr (qdid, gznr) VALUES (?, '场地找平')",
                       {Variant::Integer(item)});
  project.Item(1, "010101002001", "挖土方", Variant(), {{"gcl", Variant()}, {"zhdj", Variant()}});
  const Rows rows = Refresh(project, kDivisionSubtotals);
  // Fatal, because the checks below index rows 0 to 3: heading, two items, subtotal.
  ASSERT_EQ(rows.size(), 4u);

  // The heading: code and the name as stored, never composed; every other column its default.
  EXPECT_EQ(rows[0].at("XH").AsText(), "");
  EXPECT_EQ(rows[0].at("XMBM").AsText(), "01");
  EXPECT_EQ(rows[0].at("XMMC").AsText(), "  土石方工程 ");
  EXPECT_EQ(rows[0].at("JLDW").AsText(), "");
  EXPECT_EQ(rows[0].at("GCSL"), Num(0));
  EXPECT_EQ(rows[0].at("HJ"), Num(0));
  EXPECT_EQ(rows[0].at("BZ").AsText(), "1");

  EXPECT_EQ(rows[1].at("XH").AsText(), "1");
  EXPECT_EQ(rows[1].at("XMBM").AsText(), "010101001001");
  EXPECT_EQ(rows[1].at("XMMC").AsText(), "平整场地\r\n场地找平");
  // Unit, quantity and price are not given above; they are the defaults of the project's Item. The
  // amount of 100 is not 2 * 5, which shows that HJ is copied and not computed.
  EXPECT_EQ(rows[1].at("JLDW").AsText(), "m3");
  EXPECT_EQ(rows[1].at("GCSL"), Num(2));
  EXPECT_EQ(rows[1].at("ZHDJ"), Num(5));
  EXPECT_EQ(rows[1].at("HJ"), Num(100));
  EXPECT_EQ(rows[1].at("BZ").AsText(), "2");

  // Numbers are copied as read: NULL stays NULL. Without a qd_gznr row the work content is empty.
  EXPECT_EQ(rows[2].at("XMMC").AsText(), "挖土方\r\n");
  EXPECT_TRUE(rows[2].at("GCSL").IsNull());
  EXPECT_TRUE(rows[2].at("ZHDJ").IsNull());
  EXPECT_TRUE(rows[2].at("HJ").IsNull());

  // The subtotal: the division row's own amount, not the sum of its items.
  EXPECT_EQ(rows[3].at("XMMC").AsText(), "小    计");
  EXPECT_EQ(rows[3].at("XMBM").AsText(), "");
  EXPECT_EQ(rows[3].at("GCSL"), Num(0));
  EXPECT_EQ(rows[3].at("ZHDJ"), Num(0));
  // The items hold 100 and NULL, so 350 can only come from the division row; the NULL does not
  // reach the subtotal.
  EXPECT_EQ(rows[3].at("HJ"), Num(350));
  EXPECT_EQ(rows[3].at("BZ").AsText(), "5");
}

TEST(PricingTableRefresh, CostBreakdownSumsTheCostsAsReadAndANullMakesTheSumNull) {
  PricingProject project;
  project.Division(1, "01", "分部", Num(1000));
  project.Item(1, "i1", "甲", Num(100),
               {{"rgf", Num(10)},
                {"clf", Num(20)},
                {"jxf", Num(5)},
                {"glf", Num(3)},
                {"lrf", Num(2)},
                {"zcf", Num(7)},
                {"hj_rgf", Num(20)},
                {"hj_clf", Num(40)},
                {"hj_jxf", Num(10)},
                {"hj_glf", Num(6)},
                {"hj_lrf", Num(4)},
                {"hj_zcf", Num(14)}});
  // NULLs are placed in some addends only: clf and zcf among the unit costs, hj_lrf among the
  // totals. Each sum has to turn NULL on its own.
  project.Item(1, "i2", "乙", Num(100),
               {{"rgf", Num(10)},
                {"clf", Variant()},
                {"jxf", Num(5)},
                {"glf", Num(3)},
                {"lrf", Num(2)},
                {"zcf", Variant()},
                {"hj_rgf", Num(20)},
                {"hj_clf", Num(40)},
                {"hj_jxf", Num(10)},
                {"hj_glf", Num(6)},
                {"hj_lrf", Variant()},
                {"hj_zcf", Num(14)}});
  const Rows rows = Refresh(project, kCostBreakdown);
  // Fixes the row positions first, since the checks below rely on items at 1 and 2 and the
  // subtotal at 3.
  ASSERT_EQ(Describe(rows), "H01 1:i1 2:i2 S1000");

  const auto& full = rows[1];
  EXPECT_EQ(full.at("ZCF"), Num(7));
  // rgf + clf + jxf = 10 + 20 + 5; GLFLR is glf + lrf = 3 + 2. The _ZH columns add the hj_ fields
  // in the same way: 20 + 40 + 10 = 70 and 6 + 4 = 10.
  EXPECT_EQ(full.at("AZF"), Num(35));
  EXPECT_EQ(full.at("GLFLR"), Num(5));
  EXPECT_EQ(full.at("ZCF_ZH"), Num(14));
  EXPECT_EQ(full.at("AZF_ZH"), Num(70));
  EXPECT_EQ(full.at("GLFLR_ZH"), Num(10));
  EXPECT_EQ(full.at("ZHDJ"), Num(5));
  EXPECT_EQ(full.at("HJ"), Num(100));

  const auto& partial = rows[2];
  EXPECT_TRUE(partial.at("ZCF").IsNull());
  // 10 + NULL + 5 is NULL, not 15. AZF_ZH is still 70, because the totals are summed from their
  // own fields and not from the unit costs.
  EXPECT_TRUE(partial.at("AZF").IsNull());
  EXPECT_EQ(partial.at("GLFLR"), Num(5));
  EXPECT_EQ(partial.at("AZF_ZH"), Num(70));
  EXPECT_TRUE(partial.at("GLFLR_ZH").IsNull());

  // Heading and subtotal rows keep every cost column at 0; BZ_1 is 0 everywhere.
  for (const char* column :
       {"ZCF", "AZF", "GLFLR", "ZHDJ", "ZCF_ZH", "AZF_ZH", "GLFLR_ZH", "GCSL"}) {
    EXPECT_EQ(rows[0].at(column), Num(0)) << column;
    EXPECT_EQ(rows[3].at(column), Num(0)) << column;
  }
  EXPECT_EQ(rows[3].at("HJ"), Num(1000));
  for (const auto& row : rows) EXPECT_EQ(row.at("BZ_1"), Num(0));
}

TEST(PricingTableRefresh, ItemNamesByModeAsEachTableKnowsThem) {
  struct Case {
    const PricingUnit* unit;
    int mode;  // -1: no mark row
    bool workContent;
    const char* name;
  };
  // One mode number can mean different things to the two tables: 7 gives the plain name in the
  // first, but the name and its content lines, each closed by CR LF, in the second. Mode 4 prints
  // the work content alone, so without a qd_gznr row the name is empty and does not fall back to
  // the item's own.
  const Case cases[] = {
      {&kDivisionSubtotals, -1, true, "挖土方"},
      {&kDivisionSubtotals, 7, true, "挖土方"},
      {&kDivisionSubtotals, 4, true, "人工挖土"},
      {&kDivisionSubtotals, 4, false, ""},
      {&kDivisionSubtotals, 3, true, "挖土方\r\n人工挖土\r\n三类土"},
      {&kCostBreakdown, 7, true, "挖土方\r\n第一行\r\n第二行\r\n"},
      {&kCostBreakdown, 8, true, "挖土方"},
      {&kCostBreakdown, 6, true, "挖土方\r\n说明"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit->name) + " mode " + std::to_string(c.mode));
    PricingProject project;
    if (c.mode >= 0) project.SetItemNameMode(c.mode);
    project.Division(1, "01", "分部", Num(1));
    const std::int64_t item = project.Item(1, "i1", "挖土方", Num(1));
    // Content lines of the item (its key2 is its ID), and one of another item.
    project.Row(3, 1,
                {{"key2", Variant::Integer(item)},
                 {"key3", Variant::Integer(2)},
                 {"xmmc", Variant::Text("第二行")}});
    project.Row(3, 1,
                {{"key2", Variant::Integer(item)},
                 {"key3", Variant::Integer(1)},
                 {"xmmc", Variant::Text("第一行")}});
    project.Row(3, 1, {{"key2", Variant::Integer(item + 10)}, {"xmmc", Variant::Text("别的")}});
    if (c.workContent) {
      project.db().Execute(
          "INSERT INTO qd_gznr (qdid, gznr, xmtz, qdms) VALUES (?, '人工挖土', '三类土', '说明')",
          {Variant::Integer(item)});
    }
    const Rows rows = Refresh(project, *c.unit);
    // Heading, item and subtotal: the content lines become part of a name at most, not rows of
    // their own.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].at("XMMC").AsText(), c.name);
    EXPECT_EQ(rows[0].at("XMMC").AsText(), "分部");
  }
}

TEST(PricingTableRefresh, NullKeyOrDivisionAmountEndsTheRefreshKeepingTheRowsBefore) {
  struct Case {
    const char* what;
    std::function<void(PricingProject&)> bill;
    const char* message;  // the start of the error's message, after the row's ID
    const char* rowsLeft;
  };
  // The rows left show when each value is read. A heading is written before its Key1 and amount
  // are read, so HA and HB remain; the amount is read before the next item, so b1 is missing. An
  // item's Key1 is read before its row is written, so nothing remains in the last case.
  const Case cases[] = {
      {"division without Key1",
       [](PricingProject& p) {
         p.Row(1, 1, {{"code", Variant::Text("A")}, {"key1", Variant()}, {"hj_zhdj", Num(1)}});
       },
       "QD.Key1 of the division row with ID 1: Could not convert variant of type (Null)", "HA"},
      {"division without an amount",
       [](PricingProject& p) {
         p.Division(1, "A", "分部A", Num(5));
         p.Item(1, "a1", "甲", Num(1));
         p.Division(2, "B", "分部B", Variant());
         p.Item(2, "b1", "乙", Num(1));
       },
       "QD.HJ_ZHDJ of the division row with ID 3: Could not convert variant of type (Null)",
       "HA 1:a1 S5 HB"},
      {"bill item without Key1",
       [](PricingProject& p) {
         p.Item(1, "a1", "甲", Num(1), {{"key1", Variant()}});
       },
       "QD.Key1 of the bill item with ID 1: Could not convert variant of type (Null)", ""},
  };
  for (const PricingUnit* unit : kBothUnits) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(unit->name) + ": " + c.what);
      PricingProject project;
      c.bill(project);
      ASSERT_STREQ(unit->create(&project.db()), "");
      // A failing refresh throws Error instead of returning a text. ADD_FAILURE is not fatal, so
      // the rows left are compared even when nothing was thrown.
      try {
        unit->refresh(&project.db());
        ADD_FAILURE() << "the refresh did not fail";
      } catch (const Error& e) {
        // rfind from position 0 tests for a prefix only; the rest of the message is left open.
        EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
      }
      // Read after the error over the same connection: the rows written before it must not be
      // rolled back.
      EXPECT_EQ(Describe(project.WorkRows(unit->workTable)), c.rowsLeft);
    }
  }
}

}  // namespace
}  // namespace qzv::pricing_test
