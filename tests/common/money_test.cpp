#include "common/money.h"

#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <cmath>
#include <limits>
#include <string>

namespace qzv {
namespace {

TEST(MoneyToChinese, WritesTheAmountInCapitalNumerals) {
  struct Case {
    double amount;
    const char* words;
  };
  const Case cases[] = {
      {0, "零元"},
      {0.005, "零元"},  // the quotient 0.5 goes to the even 0
      {0.05, "伍分"},
      {0.5, "伍角"},
      {0.25, "贰角伍分"},
      {1.05, "壹元零伍分"},
      {1.5, "壹元伍角"},
      {10, "壹拾元"},
      {15, "壹拾伍元"},
      {20.05, "贰拾元零伍分"},
      {1005, "壹仟零伍元"},
      {1050, "壹仟零伍拾元"},
      {10500, "壹万零伍佰元"},
      {100001, "壹拾万零壹元"},
      {1000000, "壹佰万元"},
      {10001000, "壹仟万壹仟元"},
      {100000000, "壹亿元"},
      {100000001, "壹亿零壹元"},
      {100010000, "壹亿零壹万元"},
      {123456789012.34, "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元叁角肆分"},
      // Rounded to hundredths before the words are written.
      {2.999, "叁元"},
      {7.104, "柒元壹角"},
      // The largest amounts below 10^12, the first that has no words.
      {999999999999.99, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
      {-999999999999.99, "负玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
      {999999999999.994, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
      // Negative amounts: 负 and the words of the magnitude.
      {-1.05, "负壹元零伍分"},
      {-0.5, "负伍角"},
      {-100010000, "负壹亿零壹万元"},
      {-0.004, "零元"},  // rounds to zero, which has no sign
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoneyToChinese(c.amount), c.words) << "amount " << c.amount;
  }
}

TEST(MoneyToChinese, RefusesAmountsItCannotWrite) {
  // From 10^12 on (also by rounding up to it) the integer part has more digits than the
  // groups up to 亿 hold.
  const double amounts[] = {1e12,
                            -1e12,
                            999999999999.996,
                            1234567890123.45,
                            999999999999999,
                            1e15,
                            -1e15,
                            2.5e20,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::max()};
  for (double amount : amounts) {
    EXPECT_THROW(MoneyToChinese(amount), Error) << amount;
  }
}

TEST(DigitWord, NamesTheTenDigitsAndNothingElse) {
  const char* words[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
  for (int digit = 0; digit < 10; ++digit) EXPECT_EQ(DigitWord(digit), words[digit]);
  EXPECT_THROW(DigitWord(-1), Error);
  EXPECT_THROW(DigitWord(10), Error);
}

TEST(PlaceWord, NamesThePlacesOfAGroupOfFour) {
  EXPECT_EQ(PlaceWord(1), "");
  EXPECT_EQ(PlaceWord(2), "拾");
  EXPECT_EQ(PlaceWord(3), "佰");
  EXPECT_EQ(PlaceWord(4), "仟");
  EXPECT_THROW(PlaceWord(0), Error);
  EXPECT_THROW(PlaceWord(5), Error);
}

}  // namespace
}  // namespace qzv
