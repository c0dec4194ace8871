// Style interning and the column-width conversion shared by the .xlsx reader and writer.
#include "platform/sheet/sheet_model.h"

#include <cmath>
#include <functional>

namespace qzv::sheet {

namespace {

void HashCombine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t HashStyle(const CellStyle& s) {
  std::size_t h = std::hash<std::string>{}(s.font.name);
  for (long v : {long{s.font.charSet},   long{s.font.sizeTwentieths},
                 long{s.font.bold},      long{s.font.italic},
                 long{s.font.underline}, long{s.font.strikeout},
                 long{s.font.color},     long{s.font.outline},
                 long{s.font.shadow},    long{s.hAlign},
                 long{s.wordWrap},       long{s.vAlign},
                 long{s.orientation},    long{s.border.left},
                 long{s.border.right},   long{s.border.top},
                 long{s.border.bottom},  long{s.border.diagonalUp},
                 long{s.multiLine},      long{s.pageLabel}}) {
    HashCombine(h, std::hash<long>{}(v));
  }
  HashCombine(h, std::hash<std::string>{}(s.numberFormat));
  return h;
}

// The .xlsx width unit is characters of the default font's widest digit, 7 pixels for the
// default font, plus 5 pixels of cell padding; a pixel is 15 twips at 96 dots per inch.
constexpr double kDigitPixels = 7.0;
constexpr double kPaddingPixels = 5.0;
constexpr double kTwipsPerPixel = 15.0;

}  // namespace

StylePool::StylePool() { Intern(CellStyle{}); }

std::uint32_t StylePool::Intern(const CellStyle& style) {
  const std::size_t h = HashStyle(style);
  auto& bucket = byHash_[h];
  for (std::uint32_t index : bucket) {
    if (styles_[index] == style) return index;
  }
  styles_.push_back(style);
  const auto index = static_cast<std::uint32_t>(styles_.size() - 1);
  bucket.push_back(index);
  return index;
}

double TwipsToXlsxColumnWidth(int twips) {
  const double pixels = twips / kTwipsPerPixel;
  if (pixels < kDigitPixels + kPaddingPixels) return pixels / (kDigitPixels + kPaddingPixels);
  return (pixels - kPaddingPixels) / kDigitPixels;
}

int XlsxColumnWidthToTwips(double width) {
  if (width <= 0) return 0;
  double pixels =
      width < 1.0 ? width * (kDigitPixels + kPaddingPixels) : width * kDigitPixels + kPaddingPixels;
  return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

}  // namespace qzv::sheet
