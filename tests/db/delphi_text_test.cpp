/*
 * Holds the conversions between numbers and texts, the rounding and the trimming to tables of
 * inputs and exact results. Numbers are written with at most fifteen significant digits and read
 * strictly, and exact halves round to the even neighbour. Writing and reading are checked apart
 * and then together, and RoundTo2 is also compared through FloatToStr. The tests share only the
 * FloatCase pairs and do not depend on their order.
 */
#include "common/delphi_text.h"

#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <cmath>

namespace qzv {
namespace {

// Used in both directions: text is the expected result when writing and the input when reading.
struct FloatCase {
  double value;
  const char* text;
};

TEST(DelphiText, FloatToStrWritesFifteenSignificantDigits) {
  // Fifteen digits hide the binary remainder of 0.1 + 0.2. Rounding comes before the choice of
  // form: 999999999999999.9 rounds up to sixteen digits and is therefore written 1E15. Small
  // values stay plain down to 0.00001, while 0.000009 becomes 9E-6. A negative zero loses its
  // sign.
  const FloatCase cases[] = {
      {0.1 + 0.2, "0.3"},
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-7, "-7"},
      {12.5, "12.5"},
      {-12.5, "-12.5"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {100000000000000, "100000000000000"},
      {999999999999999, "999999999999999"},
      {999999999999999.9, "1E15"},
      {1e15, "1E15"},
      {-2.5e20, "-2.5E20"},
      {123456789012345678.0, "1.23456789012346E17"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {1e-5, "0.00001"},
      {0.0000123, "0.0000123"},
      {0.000009, "9E-6"},
      {1.5e-7, "1.5E-7"},
      {-1.5e-7, "-1.5E-7"},
      {1e-300, "1E-300"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      {12345.678, "12345.678"},
      {1234567.891, "1234567.891"},
      {0.5, "0.5"},
      {3.14159265358979323, "3.14159265358979"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST(DelphiText, FloatToStrNamesNonFiniteValues) {
  EXPECT_EQ(FloatToStr(INFINITY), "INF");
  EXPECT_EQ(FloatToStr(-INFINITY), "-INF");
  EXPECT_EQ(FloatToStr(NAN), "NAN");
}

TEST(DelphiText, StrToFloatReadsDecimalNumbers) {
  // "1E-400" is too small for a double and reads as 0, whereas the too large "1e999" is rejected
  // in the next test.
  const FloatCase cases[] = {
      {0.3, "0.3"},
      {-7, "-7"},
      {7, "+7"},
      {12.5, " 12.5 "},
      {0.5, ".5"},
      {5, "5."},
      {1e15, "1E15"},
      {1.5e-7, "1.5E-7"},
      {-2.5e20, "-2.5e+20"},
      {123456789012345678.0, "123456789012345678"},
      {0, "1E-400"},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
}

TEST(DelphiText, StrToFloatRejectsWhatIsNoNumber) {
  // Hexadecimal, "inf" and "nan" are forms that the C function strtod accepts, so they need a
  // refusal of their own. Blanks around a number are allowed, a tab is not.
  for (const char* text : {"", " ", "abc", "1,5", "1.2.3", "1e", "e5", "-", ".", "0x10", "inf",
                           "nan", "1 2", "1e999", "\t1"}) {
    // A failed try must leave the caller's variable as it was; 42 would show a change to 0.
    double value = 42;
    EXPECT_FALSE(TryStrToFloat(text, value)) << text;
    EXPECT_EQ(value, 42) << text;
    try {
      StrToFloat(text);
      ADD_FAILURE() << "no error for '" << text << "'";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid floating point value");
    }
  }
}

TEST(DelphiText, FloatToStrTextReadsBackToTheSameFifteenDigits) {
  for (double v : {0.1 + 0.2, 1.0 / 3, 123456789012345678.0, -2.5e20, 1.5e-7, 98765.4321}) {
    const std::string text = FloatToStr(v);
    // Texts are compared, not doubles: 1.0 / 3 reads back as 0.333333333333333, a different double
    // that is written with the same digits.
    EXPECT_EQ(FloatToStr(StrToFloat(text)), text);
  }
}

TEST(DelphiText, RoundHalfEvenGoesToTheEvenNeighbourOnExactHalves) {
  const struct {
    double value, rounded;
  } cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {-0.5, -0},
      {2.4999999, 2},
      {2.5000001, 3},
      {-1.2, -1},
      {7, 7},
      {4503599627370497.0, 4503599627370497.0},  // beyond 2^52: already whole
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  // NaN is unequal even to itself, so it cannot stand in the table above.
  EXPECT_TRUE(std::isnan(RoundHalfEven(NAN)));
  EXPECT_EQ(RoundHalfEven(-INFINITY), -INFINITY);
}

TEST(DelphiText, RoundTo2RoundsTheQuotientHalfToEven) {
  const struct {
    double value;
    double rounded;
  } cases[] = {
      {0.005, 0},       // 0.005 / 0.01 is exactly 0.5: to the even 0
      {0.015, 0.02},    // 1.5 -> 2
      {0.025, 0.02},    // 2.5 -> 2
      {1.005, 1.0},     // 1.005 / 0.01 = 100.49999999999999
      {2.675, 2.68},    // 267.5 -> 268
      {12.345, 12.34},  // 1234.5 -> 1234
      {0.145, 0.14},    // 14.499999999999998: looks like a half, is not
      {-0.005, 0},     {-0.015, -0.02}, {12.344, 12.34}, {12.346, 12.35}, {0, 0}, {1e20, 1e20},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(RoundTo2(c.value), c.rounded) << c.value;
    EXPECT_EQ(FloatToStr(RoundTo2(c.value)), FloatToStr(c.rounded)) << c.value;
  }
  // A comparison takes -0 and 0 as equal; only the sign bit shows that -0.001 rounds to a zero
  // without a sign.
  EXPECT_FALSE(std::signbit(RoundTo2(-0.001)));
}

TEST(DelphiText, TrimRemovesControlCharactersAndBlanksAtBothEnds) {
  EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
  // The length is given because a C string would end at the \x00. With it the NUL belongs to the
  // text and has to be trimmed too.
  EXPECT_EQ(Trim(std::string("\x01\x1f x \x00", 6)), "x");
  EXPECT_EQ(Trim("\r\n"), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim(" 工程名称 "), "工程名称");
  EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");  // a no-break space is no control character
}

}  // namespace
}  // namespace qzv
