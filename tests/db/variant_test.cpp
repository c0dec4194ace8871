#include <gtest/gtest.h>
#include <qzv/qzv.h>

namespace qzv {
namespace {

// The text of 0.1 + 0.2 is rounded to 0.3, yet AsFloat must give back the unrounded double.
// 9007199254740993 is 2^53 + 1, which no double holds, so AsInteger must not go through one: the
// last digit would turn from 3 to 2.
TEST(Variant, ReadingRules) {
  const struct {
    Variant value;
    const char* text;
    double number;
    std::int64_t whole;
  } cases[] = {
      {Variant(), "", 0, 0},
      {Variant::Integer(42), "42", 42, 42},
      {Variant::Integer(-3), "-3", -3, -3},
      {Variant::Float(0.1 + 0.2), "0.3", 0.1 + 0.2, 0},
      {Variant::Float(2.5), "2.5", 2.5, 2},  // half to even
      {Variant::Float(3.5), "3.5", 3.5, 4},
      {Variant::Float(-2.5), "-2.5", -2.5, -2},
      {Variant::Float(1e15), "1E15", 1e15, 1000000000000000},
      {Variant::Text("12.5"), "12.5", 12.5, 12},
      {Variant::Text(" 7 "), " 7 ", 7, 7},
      {Variant::Text("9007199254740993"), "9007199254740993", 9007199254740993.0, 9007199254740993},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.AsText(), c.text);
    EXPECT_EQ(c.value.AsFloat(), c.number) << c.text;
    EXPECT_EQ(c.value.AsInteger(), c.whole) << c.text;
  }
}

TEST(Variant, TextThatIsNoNumberFailsAsNumber) {
  try {
    Variant::Text("abc").AsFloat();
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }
  EXPECT_THROW(Variant::Text("").AsInteger(), Error);
  // 1e30 is beyond the int64 range of about 9.2e18, so the read throws instead of wrapping.
  EXPECT_THROW(Variant::Float(1e30).AsInteger(), Error);
}

TEST(Variant, ConversionOfNullFails) {
  try {
    Variant().ToDouble();
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (Null) into type (Double)");
  }
  try {
    Variant().ToText();
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (Null) into type (String)");
  }
  try {
    Variant::Text("abc").ToDouble();
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (String) into type (Double)");
  }
  EXPECT_EQ(Variant::Float(12.5).ToText(), "12.5");
  EXPECT_EQ(Variant::Text("1.5").ToDouble(), 1.5);
  EXPECT_EQ(Variant::Integer(3).ToDouble(), 3.0);
}

TEST(Variant, SumIsNullWhenEitherIsNull) {
  EXPECT_TRUE(Variant::Add(Variant(), Variant::Float(1)).IsNull());
  EXPECT_TRUE(Variant::Add(Variant::Integer(1), Variant()).IsNull());
  EXPECT_TRUE(Variant::Add(Variant(), Variant()).IsNull());
  EXPECT_EQ(Variant::Add(Variant::Float(1.25), Variant::Float(2.5)), Variant::Float(3.75));
  EXPECT_EQ(Variant::Add(Variant::Integer(2), Variant::Integer(3)), Variant::Integer(5));
  EXPECT_EQ(Variant::Add(Variant::Integer(2), Variant::Float(0.5)), Variant::Float(2.5));
  EXPECT_EQ(Variant::Add(Variant::Text("1.5"), Variant::Float(1)), Variant::Float(2.5));
  // Two texts are joined; with a float on the other side, as in the line above, the text is parsed
  // and added.
  EXPECT_EQ(Variant::Add(Variant::Text("1"), Variant::Text("2")), Variant::Text("12"));
  // The int64 sum would overflow, so the result widens to a float.
  EXPECT_EQ(Variant::Add(Variant::Integer(INT64_MAX), Variant::Integer(1)).kind(),
            Variant::Kind::kFloat);
  EXPECT_THROW(Variant::Add(Variant::Text("x"), Variant::Float(1)), Error);
}

}  // namespace
}  // namespace qzv
