// The reading rules of database values: every report reads fields through these.
#include <qzv/qzv.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "common/delphi_text.h"

namespace qzv {

namespace {

const char* TypeName(Variant::Kind kind) {
  switch (kind) {
    case Variant::Kind::kNull:
      return "Null";
    case Variant::Kind::kInteger:
      return "Int64";
    case Variant::Kind::kFloat:
      return "Double";
    case Variant::Kind::kText:
      return "String";
  }
  return "Unknown";
}

[[noreturn]] void ThrowConversion(Variant::Kind from, const char* to) {
  throw Error(std::string("Could not convert variant of type (") + TypeName(from) +
              ") into type (" + to + ")");
}

// Rounds half to even and checks that the result fits 64 bits.
std::int64_t RoundToInt64(double value) {
  const double whole = RoundHalfEven(value);
  // Written as a negated test so that NaN, for which both comparisons are false, fails too. The
  // upper bound is exclusive because 2^63 is exact as a double while the largest 64-bit integer is
  // not; without the check the cast below would be undefined.
  if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) {
    throw Error("'" + FloatToStr(value) + "' is out of the range of a whole number");
  }
  return static_cast<std::int64_t>(whole);
}

// A text of only a sign and digits (blanks around allowed) is read exactly; any other number
// text through its floating-point value.
std::int64_t TextToInteger(const std::string& text) {
  const std::string trimmed = Trim(text);
  const char* begin = trimmed.data();
  const char* end = begin + trimmed.size();
  // from_chars takes a minus sign but no plus sign.
  if (begin != end && *begin == '+') ++begin;
  std::int64_t whole = 0;
  const auto [stop, ec] = std::from_chars(begin, end, whole);
  // "12.5" stops at the point and goes on to the rounding below, giving 12. Digits too long for 64
  // bits leave an error in ec and also go on, to fail the range check there. The exact path keeps
  // 9007199254740993, which a double cannot hold.
  if (ec == std::errc() && stop == end && begin != end) return whole;
  return RoundToInt64(StrToFloat(text));
}

}  // namespace

Variant Variant::Integer(std::int64_t value) {
  Variant v;
  v.value_ = value;
  return v;
}

Variant Variant::Float(double value) {
  Variant v;
  v.value_ = value;
  return v;
}

Variant Variant::Text(std::string value) {
  Variant v;
  v.value_ = std::move(value);
  return v;
}

// The order of Kind must match the order of the alternatives in value_, since the index is cast as
// it is.
Variant::Kind Variant::kind() const { return static_cast<Kind>(value_.index()); }

std::string Variant::AsText() const {
  switch (kind()) {
    case Kind::kNull:
      return "";
    case Kind::kInteger:
      return std::to_string(std::get<std::int64_t>(value_));
    case Kind::kFloat:
      return FloatToStr(std::get<double>(value_));
    case Kind::kText:
      return std::get<std::string>(value_);
  }
  return "";
}

double Variant::AsFloat() const {
  switch (kind()) {
    case Kind::kNull:
      return 0;
    case Kind::kInteger:
      return static_cast<double>(std::get<std::int64_t>(value_));
    case Kind::kFloat:
      return std::get<double>(value_);
    case Kind::kText:
      return StrToFloat(std::get<std::string>(value_));
  }
  return 0;
}

// Null gives 0 and fractions round to the even neighbour: 2.5 gives 2, 3.5 gives 4.
std::int64_t Variant::AsInteger() const {
  switch (kind()) {
    case Kind::kNull:
      return 0;
    case Kind::kInteger:
      return std::get<std::int64_t>(value_);
    case Kind::kFloat:
      return RoundToInt64(std::get<double>(value_));
    case Kind::kText:
      return TextToInteger(std::get<std::string>(value_));
  }
  return 0;
}

double Variant::ToDouble() const {
  if (kind() == Kind::kText) {
    double value = 0;
    // TryStrToFloat reports failure by its result, so a bad text gets the same conversion message
    // as Null.
    if (!TryStrToFloat(std::get<std::string>(value_), value)) ThrowConversion(kind(), "Double");
    return value;
  }
  if (kind() == Kind::kNull) ThrowConversion(kind(), "Double");
  return AsFloat();
}

std::string Variant::ToText() const {
  if (kind() == Kind::kNull) ThrowConversion(kind(), "String");
  return AsText();
}

Variant Variant::Add(const Variant& a, const Variant& b) {
  // Null on either side wins before any conversion, so even a text that is no number raises no
  // error beside it.
  if (a.IsNull() || b.IsNull()) return Variant();
  // Two texts join, as the host's variants do; a text with a number is read as a number.
  if (a.kind() == Kind::kText && b.kind() == Kind::kText) {
    return Text(std::get<std::string>(a.value_) + std::get<std::string>(b.value_));
  }
  // A sum that overflows 64 bits falls through and is added as doubles, so the result becomes a
  // Float instead of wrapping.
  if (a.kind() == Kind::kInteger && b.kind() == Kind::kInteger) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(std::get<std::int64_t>(a.value_), std::get<std::int64_t>(b.value_),
                                &sum)) {
      return Integer(sum);
    }
  }
  return Float(a.ToDouble() + b.ToDouble());
}

}  // namespace qzv
