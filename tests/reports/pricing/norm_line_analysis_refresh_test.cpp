// The work tables of the composite unit-price analysis tables by norm line: the item blocks of
// the bill, the norm lines' costs per unit of the bill item, the item names, and the failures.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <string>
#include <vector>

#include "tests/reports/pricing/norm_line_analysis_fixture.h"

namespace qzv::testing {
namespace {

// The kind and number of each work row, "1:norm 1-1" or "1:subtotal".
std::vector<std::string> Shape(const std::vector<Fields>& rows) {
  std::vector<std::string> shape;
  for (const Fields& row : rows) {
    const std::string kind =
        row.at("BZ").AsText() == "0" ? "subtotal" : "norm " + row.at("DEH").AsText();
    shape.push_back(row.at("XH").AsText() + ":" + kind);
  }
  return shape;
}

TEST(NormLineAnalysisRefresh, NormLineCostsAreSpreadOverOneUnitOfTheBillItem) {
  for (const AnalysisTwin* twin : kTwins) {
    SCOPED_TRACE(twin->name);
    AnalysisBill bill;
    bill.Item("010101001001", "挖土方",
              {{"dw", Str("m3")},
               {"gcl", Num(10)},
               {"rgf", Num(11)},
               {"clf", Num(2)},
               {"zcf", Num(3)},
               {"jxf", Num(4)},
               {"glf", Num(1.5)},
               {"lrf", Num(0.5)},
               {"zhdj", Num(22.5)}});
    bill.Norm("1-8", " 人工挖土 ",
              {{"dw", Str("100m3")},
               {"gcl", Num(2.5)},
               {"rgf", Num(40)},
               {"clf", Num(12)},
               {"zcf", Num(8)},
               {"jxf", Num(6)},
               {"glf", Num(2)},
               {"lrf", Num(1)},
               {"zhdj", Num(999)}});
    bill.Refresh(*twin);

    const std::vector<Fields> rows = bill.WorkRows(twin->table);
    ASSERT_EQ(rows.size(), 2u);
    const Fields& line = rows[0];
    EXPECT_EQ(line.at("SortIndex").AsInteger(), 1);
    EXPECT_EQ(line.at("XH").AsText(), "1");
    EXPECT_EQ(line.at("XMBM").AsText(), "010101001001");
    EXPECT_EQ(line.at("XMMC").AsText(), "挖土方");
    EXPECT_EQ(line.at("DEH").AsText(), "1-8");
    EXPECT_EQ(line.at("DEZM").AsText(), " 人工挖土 ");
    EXPECT_EQ(line.at("DW1").AsText(), "100m3");
    EXPECT_EQ(line.at("GCL").AsFloat(), 2.5);
    // f = 10 / 2.5 = 4.
    EXPECT_EQ(line.at("RGF").AsFloat(), 10);
    EXPECT_EQ(line.at("CLF").AsFloat(), 5);  // (12 + 8) / 4
    EXPECT_EQ(line.at("JXSYF").AsFloat(), 1.5);
    EXPECT_EQ(line.at("GLF").AsFloat(), 0.5);
    EXPECT_EQ(line.at("LR").AsFloat(), 0.25);
    // The bill item's price and unit, not the norm line's.
    EXPECT_EQ(line.at("ZHDJ").AsFloat(), 22.5);
    EXPECT_EQ(line.at("DW").AsText(), "m3");
    EXPECT_EQ(line.at("BZ").AsText(), "");

    const Fields& subtotal = rows[1];
    EXPECT_EQ(subtotal.at("SortIndex").AsInteger(), 2);
    EXPECT_EQ(subtotal.at("XH").AsText(), "1");
    EXPECT_EQ(subtotal.at("XMBM").AsText(), "010101001001");
    EXPECT_EQ(subtotal.at("XMMC").AsText(), "挖土方");
    EXPECT_EQ(subtotal.at("DEH").AsText(), "");
    EXPECT_EQ(subtotal.at("DEZM").AsText(), "小  计");
    EXPECT_EQ(subtotal.at("DW1").AsText(), "");
    EXPECT_EQ(subtotal.at("GCL").AsFloat(), 0);
    EXPECT_EQ(subtotal.at("RGF").AsFloat(), 11);
    EXPECT_EQ(subtotal.at("CLF").AsFloat(), 5);  // clf + zcf
    EXPECT_EQ(subtotal.at("JXSYF").AsFloat(), 4);
    EXPECT_EQ(subtotal.at("GLF").AsFloat(), 1.5);
    EXPECT_EQ(subtotal.at("LR").AsFloat(), 0.5);
    EXPECT_EQ(subtotal.at("ZHDJ").AsFloat(), 22.5);
    EXPECT_EQ(subtotal.at("DW").AsText(), "m3");
    EXPECT_EQ(subtotal.at("BZ").AsText(), "0");
  }
}

TEST(NormLineAnalysisRefresh, WithoutBothQuantitiesTheCostsStayZero) {
  struct Case {
    const char* what;
    double itemQuantity, lineQuantity;
  };
  const Case cases[] = {{"norm line of quantity 0", 10, 0}, {"bill item of quantity 0", 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnalysisBill bill;
    bill.Item("A", "甲",
              {{"dw", Str("t")}, {"gcl", Num(c.itemQuantity)}, {"rgf", Num(7)}, {"zhdj", Num(9)}});
    bill.Norm("1-1", "一", {{"gcl", Num(c.lineQuantity)}, {"rgf", Num(40)}, {"clf", Num(3)}});
    bill.Norm("1-2", "二", {{"gcl", Num(c.lineQuantity)}, {"lrf", Num(5)}});
    bill.Refresh(kTwin5);
    const std::vector<Fields> rows = bill.WorkRows(kTwin5.table);
    ASSERT_EQ(rows.size(), 3u);
    for (int k = 0; k < 2; ++k) {
      for (const char* cost : {"RGF", "CLF", "JXSYF", "GLF", "LR"}) {
        EXPECT_EQ(rows[k].at(cost).AsFloat(), 0) << cost;
      }
      EXPECT_EQ(rows[k].at("GCL").AsFloat(), c.lineQuantity);
      EXPECT_EQ(rows[k].at("ZHDJ").AsFloat(), 9);
      EXPECT_EQ(rows[k].at("DW").AsText(), "t");
    }
    EXPECT_EQ(rows[2].at("RGF").AsFloat(), 7);
    EXPECT_EQ(rows[2].at("ZHDJ").AsFloat(), 9);
  }
}

TEST(NormLineAnalysisRefresh, BlocksAreNumberedWithoutGapsAndOnlyNamedLinesCount) {
  AnalysisBill bill;
  // Lines ahead of the first bill item gather under an empty item of quantity 0: block 1.
  bill.Norm("0-1", "前置定额", {{"gcl", Num(1)}, {"rgf", Num(5)}});
  bill.Item("A", "有编码有名称", {{"gcl", Num(1)}});
  bill.Norm("", "", {{"gcl", Num(1)}});  // unnamed: no row, not counted
  bill.Row(1, "", "分部", {});           // a division row is not read
  bill.Item("", "", {{"gcl", Num(1)}});  // nothing at all: no block, no number
  bill.Item("", "", {{"gcl", Num(1)}});  // a named content line keeps the block
  bill.Content("", "工作内容");
  bill.Item("C", "", {{"gcl", Num(4)}});
  bill.Norm("2-1", "", {{"gcl", Num(2)}});  // a code alone names a norm line
  bill.Norm("", "定额名称", {{"gcl", Num(2)}});
  bill.Row(4, "9-9", "措施", {{"key0", Int(2)}});  // key0 2 lies outside the bill read
  bill.Item("", "最后一项", {{"gcl", Num(1)}});    // the last item, a name alone
  bill.Refresh(kTwin5);

  const std::vector<Fields> rows = bill.WorkRows(kTwin5.table);
  EXPECT_EQ(Shape(rows),
            (std::vector<std::string>{"1:norm 0-1", "1:subtotal", "2:subtotal", "3:subtotal",
                                      "4:norm 2-1", "4:norm ", "4:subtotal", "5:subtotal"}));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k].at("SortIndex").AsInteger(), static_cast<std::int64_t>(k + 1));
  }
  EXPECT_EQ(rows[0].at("RGF").AsFloat(), 0);  // no quantity held ahead of the first item
  EXPECT_EQ(rows[1].at("XMBM").AsText(), "");
  EXPECT_EQ(rows[2].at("XMMC").AsText(), "有编码有名称");
  EXPECT_EQ(rows[5].at("DEZM").AsText(), "定额名称");
  EXPECT_EQ(rows[7].at("XMMC").AsText(), "最后一项");

  // The last item with a code alone is a block too.
  AnalysisBill codeOnly;
  codeOnly.Item("A", "甲");
  codeOnly.Item("Z", "");
  codeOnly.Refresh(kTwin6);
  EXPECT_EQ(Shape(codeOnly.WorkRows(kTwin6.table)),
            (std::vector<std::string>{"1:subtotal", "2:subtotal"}));
}

TEST(NormLineAnalysisRefresh, NullsReadAsZeroExceptTheQuantityOfTheFactor) {
  AnalysisBill bill;
  bill.Item("A", "甲",
            {{"gcl", Num(2)},
             {"rgf", Variant()},
             {"zcf", Variant()},
             {"clf", Num(4)},
             {"zhdj", Variant()},
             {"dw", Variant()}});
  bill.Norm("1-1", "一",
            {{"gcl", Num(1)},
             {"rgf", Variant()},
             {"clf", Num(6)},
             {"zcf", Variant()},
             {"dw", Variant()}});
  bill.Norm("", "", {{"gcl", Variant()}});  // skipped before its quantity is read
  bill.Refresh(kTwin5);
  std::vector<Fields> rows = bill.WorkRows(kTwin5.table);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("RGF").AsFloat(), 0);
  EXPECT_FALSE(rows[0].at("RGF").IsNull());
  EXPECT_EQ(rows[0].at("CLF").AsFloat(), 3);  // (6 + 0) / 2
  EXPECT_EQ(rows[0].at("DW1").AsText(), "");
  EXPECT_EQ(rows[1].at("CLF").AsFloat(), 4);
  EXPECT_FALSE(rows[1].at("ZHDJ").IsNull());

  // A named norm line whose quantity is NULL cannot form its factor, even under an item of
  // quantity 0: the refresh fails naming the field and the row, and keeps the rows before it.
  for (double itemQuantity : {2.0, 0.0}) {
    AnalysisBill broken;
    broken.Item("A", "甲", {{"gcl", Num(itemQuantity)}});
    broken.Norm("1-1", "一", {{"gcl", Num(1)}});
    const std::int64_t id = broken.Norm("1-2", "二", {{"gcl", Variant()}});
    ASSERT_STREQ(kTwin6.create(broken.get()), "");
    try {
      kTwin6.refresh(broken.get());
      FAIL() << "no error";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Null"), std::string::npos) << message;
      EXPECT_NE(message.find("gcl"), std::string::npos) << message;
      EXPECT_NE(message.find("QD ID " + std::to_string(id)), std::string::npos) << message;
    }
    EXPECT_EQ(Shape(broken.WorkRows(kTwin6.table)), std::vector<std::string>{"1:norm 1-1"});
  }
}

TEST(NormLineAnalysisRefresh, ItemNamesFollowTheModeWhileTheBlocksFollowThePlainName) {
  // Mode 4: the work content alone. The second item has no qd_gznr row, so its printed name is
  // empty, but its plain name still makes it a block.
  AnalysisBill bill;
  bill.SetItemNameMode(4);
  const std::int64_t first = bill.Item("A", "甲");
  bill.Norm("1-1", "一", {{"gcl", Num(1)}});
  bill.Item("", "乙");
  bill.Insert("qd_gznr", {{"qdid", Int(first)}, {"gznr", Str("挖、运")}});
  bill.Refresh(kTwin5);
  std::vector<Fields> rows = bill.WorkRows(kTwin5.table);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].at("XMMC").AsText(), "挖、运");
  EXPECT_EQ(rows[1].at("XMMC").AsText(), "挖、运");
  EXPECT_EQ(rows[2].at("XMMC").AsText(), "");
  EXPECT_EQ(rows[2].at("XH").AsText(), "2");

  // Mode 7: the name and the names of the item's content lines, each ending in CR LF.
  AnalysisBill lines;
  lines.SetItemNameMode(7);
  lines.Row(2, "A", "甲", {{"key1", Int(1)}, {"key2", Int(1)}});
  lines.Row(3, "", "内容一", {{"key1", Int(1)}, {"key2", Int(1)}, {"key3", Int(1)}});
  lines.Row(4, "1-1", "一", {{"key1", Int(1)}, {"key2", Int(1)}, {"key3", Int(2)}});
  lines.Row(3, "", "内容二", {{"key1", Int(1)}, {"key2", Int(1)}, {"key3", Int(3)}});
  lines.Refresh(kTwin6);
  rows = lines.WorkRows(kTwin6.table);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("XMMC").AsText(), "甲\r\n内容一\r\n内容二\r\n");
  EXPECT_EQ(rows[1].at("XMMC").AsText(), "甲\r\n内容一\r\n内容二\r\n");
}

}  // namespace
}  // namespace qzv::testing
