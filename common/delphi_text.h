// Number texts and trimming as the host's language runtime writes and reads them. Every report
// that turns a number into a text or back goes through here.
#ifndef QZV_COMMON_DELPHI_TEXT_H_
#define QZV_COMMON_DELPHI_TEXT_H_

#include <string>
#include <string_view>

namespace qzv {

// General format with 15 significant digits and '.' as decimal separator: fixed notation while
// the magnitude is at least 0.00001 and the integer part has at most 15 digits ("0.3", "12.5",
// "-7", "100000000000000"), otherwise scientific notation ("1E15", "1.5E-7", "-2.5E20": no plus
// sign, no leading zeros in the exponent).
std::string FloatToStr(double value);

// Reads a decimal number (optional sign, digits, '.', exponent), allowing blanks around it.
// Throws Error "'TEXT' is not a valid floating point value" otherwise.
double StrToFloat(std::string_view text);
// As StrToFloat, without throwing: false when the text is no number.
bool TryStrToFloat(std::string_view text, double& value);

// Rounds to the nearest whole number, an exact half going to the even neighbour (2.5 gives 2,
// 3.5 gives 4, -2.5 gives -2), as the host's runtime and database round. Infinities and NaN
// come back as they are.
double RoundHalfEven(double value);

// Rounds to two decimals the host's way: x / 0.01, rounded to the nearest whole number with an
// exact half going to the even neighbour, times 0.01, all in double precision.
double RoundTo2(double value);

// Removes every character of code 32 or below from both ends.
std::string Trim(std::string_view text);

}  // namespace qzv

#endif  // QZV_COMMON_DELPHI_TEXT_H_
