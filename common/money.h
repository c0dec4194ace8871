// Amounts of money in Chinese capital numerals, as printed under a total: the units 元, 角 and
// 分 and the group words 万 and 亿, with no closing 整. All texts are UTF-8.
#ifndef QZV_COMMON_MONEY_H_
#define QZV_COMMON_MONEY_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace qzv {

// The capital numeral of a digit 0..9 (零 壹 贰 … 玖). Throws Error for any other value.
std::string_view DigitWord(std::int32_t digit);

// The word of a digit's place within a group of four, counted from the right: 1 none, 2 拾,
// 3 佰, 4 仟. Throws Error for any other value.
std::string_view PlaceWord(std::int32_t place);

// The amount rounded to hundredths (RoundTo2) in words, for example 1005 → 壹仟零伍元,
// 20.05 → 贰拾元零伍分, 0.5 → 伍角, 0 → 零元. Zeros are judged within their group of four
// digits, so 10001000 gives 壹仟万壹仟元 while 100001 gives 壹拾万零壹元. A negative amount is 负
// followed by the words of its magnitude. Throws Error for an amount of 10^12 or more in
// magnitude (after rounding: its integer part has more digits than the words' groups up to 亿
// hold) and for infinities and NaN.
std::string MoneyToChinese(double amount);

}  // namespace qzv

#endif  // QZV_COMMON_MONEY_H_
