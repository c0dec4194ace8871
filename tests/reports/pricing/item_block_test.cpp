// The texts an item block holds: its name text (the name split into lines, every line closed by
// CR LF) and its price text.
#include "reports/pricing/item_block.h"

#include <gtest/gtest.h>

#include <string>

namespace qzv::reports {
namespace {

TEST(ItemBlock, NameTextClosesEveryLineWithCrLf) {
  struct Case {
    std::string name, text;
  };
  const Case cases[] = {
      {"", ""},
      {"甲", "甲\r\n"},
      {"甲\r\n", "甲\r\n"},  // a break at the end opens no further line
      {"甲\r\n乙", "甲\r\n乙\r\n"},
      {"甲\n乙\r丙", "甲\r\n乙\r\n丙\r\n"},
      {"甲\r\n\r\n乙", "甲\r\n\r\n乙\r\n"},
      {"\r\n", "\r\n"},
      {"甲\n\r乙", "甲\r\n\r\n乙\r\n"},  // LF then CR: two breaks
      {" 甲 ", " 甲 \r\n"},              // nothing is trimmed
  };
  for (const Case& c : cases) EXPECT_EQ(ItemNameText(c.name), c.text) << c.name;
}

TEST(ItemBlock, PriceTextRoundsToTwoDecimals) {
  EXPECT_EQ(PriceText(PriceNumber(1234.5678), "t"), "1234.57 元/t");
  EXPECT_EQ(PriceText(PriceNumber(12.3), "m3"), "12.3 元/m3");
  EXPECT_EQ(PriceText(PriceNumber(0), ""), "0 元/");
  EXPECT_EQ(PriceNumber(2.125), "2.12");  // 212.5 hundredths: the half goes to the even side
  EXPECT_EQ(PriceNumber(-3.456), "-3.46");
}

}  // namespace
}  // namespace qzv::reports
