// MoneyToChinese works on the decimal text of the rounded amount, character by character, so
// that the digits written are exactly the digits the host's number text shows.
#include "common/money.h"

#include <qzv/qzv.h>

#include <cmath>
#include <string>

#include "common/delphi_text.h"

namespace qzv {
namespace {

constexpr std::string_view kDigitWords[] = {"零", "壹", "贰", "叁", "肆",
                                            "伍", "陆", "柒", "捌", "玖"};
constexpr std::string_view kPlaceWords[] = {"", "拾", "佰", "仟"};

std::string_view WordOf(char digit) { return DigitWord(digit - '0'); }

// The words of one group of up to four digits. Placing is from the right, so the group's last
// digit has place 1; a zero writes 零 only when the next digit of the group is not 0.
void AppendGroupWords(std::string_view group, std::string& words) {
  for (std::size_t i = 0; i < group.size(); ++i) {
    char c = group[i];
    if (c != '0') {
      words += WordOf(c);
      words += PlaceWord(static_cast<std::int32_t>(group.size() - i));
    } else if (i + 1 < group.size() && group[i + 1] != '0') {
      words += "零";
    }
  }
}

// The words of a non-negative amount already rounded to hundredths.
std::string WordsOfMagnitude(double rounded) {
  const std::string text = FloatToStr(rounded);
  if (text.find_first_not_of("0123456789.") != std::string::npos) {
    throw Error("MoneyToChinese: the amount " + text + " has no plain decimal text");
  }
  const std::size_t point = text.find('.');
  const bool belowOne = text.rfind("0.", 0) == 0;

  std::string decimals;
  if (point != std::string::npos) {
    std::string_view fraction = std::string_view(text).substr(point + 1);
    if (fraction.size() == 1) {
      decimals = std::string(WordOf(fraction[0])) + "角";
    } else if (fraction.size() == 2 && fraction[0] != '0') {
      decimals = std::string(WordOf(fraction[0])) + "角" + std::string(WordOf(fraction[1])) + "分";
    } else if (fraction.size() == 2) {
      decimals = std::string(belowOne ? "" : "零") + std::string(WordOf(fraction[1])) + "分";
    } else {
      throw Error("MoneyToChinese: the amount " + text + " has more than two decimals");
    }
    if (belowOne) return decimals;
  }

  std::string_view integer = std::string_view(text).substr(0, point);
  std::string_view g1 = integer.substr(integer.size() > 4 ? integer.size() - 4 : 0);
  integer.remove_suffix(g1.size());
  std::string_view g2 = integer.substr(integer.size() > 4 ? integer.size() - 4 : 0);
  integer.remove_suffix(g2.size());
  std::string_view g3 = integer;

  std::string words;
  if (!g3.empty()) {
    AppendGroupWords(g3, words);
    words += "亿";
  }
  if (!g2.empty()) {
    AppendGroupWords(g2, words);
    if (g2.find_first_not_of('0') != std::string_view::npos) words += "万";
  }
  if (g1 == "0") {
    words += "零";
  } else {
    AppendGroupWords(g1, words);
  }
  words += "元";
  return words + decimals;
}

}  // namespace

std::string_view DigitWord(std::int32_t digit) {
  if (digit < 0 || digit > 9) throw Error("DigitWord: " + std::to_string(digit) + " is no digit");
  return kDigitWords[digit];
}

std::string_view PlaceWord(std::int32_t place) {
  if (place < 1 || place > 4) {
    throw Error("PlaceWord: " + std::to_string(place) + " is no place of a group of four");
  }
  return kPlaceWords[place - 1];
}

std::string MoneyToChinese(double amount) {
  if (!std::isfinite(amount)) {
    throw Error("MoneyToChinese: the amount is not a finite number");
  }
  // The words have groups up to 亿, so twelve integer digits at most: an amount of 10^12 or
  // more (after rounding) has no words and is refused. The limit is checked before rounding
  // too, so that the division by 0.01 cannot overflow.
  constexpr double kLimit = 1e12;
  double rounded = std::fabs(amount) < kLimit ? RoundTo2(amount) : amount;
  if (std::fabs(rounded) >= kLimit) {
    throw Error("MoneyToChinese: the amount " + FloatToStr(amount) +
                " is too large to be written in words (the limit is below 1E12)");
  }
  if (rounded == 0) rounded = 0;  // -0 (from a small negative amount) is written as 零元
  if (rounded < 0) return "负" + WordsOfMagnitude(-rounded);
  return WordsOfMagnitude(rounded);
}

}  // namespace qzv
