// Number texts as the host's language runtime writes and reads them.
//
// FloatToStr rounds to 15 significant decimal digits first (so 0.1 + 0.2 reads "0.3"), then
// chooses the notation from the rounded digits: the decision of fixed or scientific depends on
// the decimal exponent after rounding, not on the binary value, so 999999999999999.9 becomes
// "1E15" rather than a sixteen-digit integer part.
#include "common/delphi_text.h"

#include <qzv/qzv.h>

#include <locale.h>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qzv {

namespace {

constexpr int kSignificantDigits = 15;
// The integer part may have at most this many digits in fixed notation.
constexpr int kMaxFixedIntegerDigits = 15;
// Smallest decimal exponent (of d.ddd × 10^e) still written in fixed notation: 0.00001.
constexpr int kMinFixedExponent = -5;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The C locale, so that strtod reads '.' whatever the process locale is.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";  // also -0

  // "d.dddddddddddddde±x": the 15 significant digits, correctly rounded, and the exponent.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, std::fabs(value));
  std::string digits;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (IsDigit(*p)) digits += *p;
  }
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = value < 0 ? "-" : "";
  if (exponent >= kMaxFixedIntegerDigits || exponent < kMinFixedExponent) {
    text += digits[0];
    if (digits.size() > 1) {
      text += '.';
      text.append(digits, 1, std::string::npos);
    }
    text += 'E';
    text += std::to_string(exponent);
    return text;
  }
  if (exponent < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text += digits;
    return text;
  }
  const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= integerDigits) {
    text += digits;
    text.append(integerDigits - digits.size(), '0');
  } else {
    text.append(digits, 0, integerDigits);
    text += '.';
    text.append(digits, integerDigits, std::string::npos);
  }
  return text;
}

bool TryStrToFloat(std::string_view text, double& value) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  const std::string_view s = text.substr(begin, end - begin);

  // Grammar: [sign] (digits [. [digits]] | . digits) [(e|E) [sign] digits]. Checked here so
  // that strtod's extras (hexadecimal, "inf", "nan") are not accepted.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t mantissaDigits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != s.size()) return false;

  const std::string copy(s);
  errno = 0;
  char* stop = nullptr;
  const double result = strtod_l(copy.c_str(), &stop, CLocale());
  if (stop != copy.c_str() + copy.size()) return false;
  // An overflow is no number; an underflow reads as the nearest representable value.
  if (errno == ERANGE && std::isinf(result)) return false;
  value = result;
  return true;
}

double StrToFloat(std::string_view text) {
  double value = 0;
  if (!TryStrToFloat(text, value)) {
    throw Error("'" + std::string(text) + "' is not a valid floating point value");
  }
  return value;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  // Exact: below 2^52 the fraction is a multiple of the value's last bit; above, it is 0.
  double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  return whole;
}

double RoundTo2(double value) {
  const double quotient = value / 0.01;
  // Beyond 2^52 every double is already whole.
  if (!std::isfinite(quotient) || std::fabs(quotient) >= 4503599627370496.0) return value;
  const double whole = RoundHalfEven(quotient);
  return (whole == 0 ? 0.0 : whole) * 0.01;
}

std::string Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace qzv
