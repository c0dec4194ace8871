/*
 * Turns a paper name, an orientation, a resolution and a border into the numbers a page printer
 * reports. One table of portrait sizes serves the name lookup, the .xlsx code lookup and the list
 * in the error text. The full constructor does the checking and the arithmetic once and throws
 * before a bad description can become an object, so DeviceCaps just hands back stored values.
 */
#include "platform/printer/paper_printer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace qzv::printer {
namespace {

struct Paper {
  const char* name;
  int widthUnits;   // portrait width in 1/300 inch
  int heightUnits;  // portrait height in 1/300 inch
  int xlsxCode;
};

// 1/300-inch units, the fraction of the metric sizes dropped (A4 210 x 297 mm, A3 297 x 420 mm,
// B5 176 x 250 mm, Letter 8.5 x 11 in, Legal 8.5 x 14 in).
constexpr std::array<Paper, 5> kPapers = {{
    {"A4", 2480, 3507, 9},
    {"A3", 3507, 4960, 8},
    {"B5", 2078, 2952, 13},
    {"Letter", 2550, 3300, 1},
    {"Legal", 2550, 4200, 5},
}};

bool SameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a holds.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string KnownNames() {
  std::string names;
  for (const Paper& p : kPapers) {
    if (!names.empty()) names += ", ";
    names += p.name;
  }
  return names;
}

// Units scaled to dots with the fraction dropped; 64-bit so that no resolution overflows.
std::int64_t UnitsToDots(int units, int dotsPerInch) {
  // Multiplying before dividing keeps the precision: 2480 units at 96 dpi give 238080 / 300 = 793
  // dots, where dividing first would give 8 * 96 = 768.
  return static_cast<std::int64_t>(units) * dotsPerInch / 300;
}

}  // namespace

std::optional<PaperInches> PaperOfXlsxCode(int xlsxCode) {
  for (const Paper& p : kPapers) {
    // Dividing by 300.0 keeps the fraction, so Letter's 2550 units give 8.5 inches and not 8.
    if (p.xlsxCode == xlsxCode) return PaperInches{p.widthUnits / 300.0, p.heightUnits / 300.0};
  }
  return std::nullopt;
}

PaperPrinter::PaperPrinter() : PaperPrinter("A4", Orientation::kPortrait) {}

PaperPrinter::PaperPrinter(std::string_view paper, Orientation orientation, int dotsPerInch,
                           int borderDots)
    : orientation_(orientation), dotsPerInch_(dotsPerInch), borderDots_(borderDots) {
  const Paper* found = nullptr;
  for (const Paper& p : kPapers) {
    if (SameName(p.name, paper)) found = &p;
  }
  if (found == nullptr) {
    throw Error("printer: unknown paper '" + std::string(paper) + "' (known: " + KnownNames() +
                ")");
  }
  if (dotsPerInch < 1) {
    throw Error("printer: resolution must be at least 1 dpi, not " + std::to_string(dotsPerInch));
  }
  if (borderDots < 0) {
    throw Error("printer: unprintable border must not be negative, not " +
                std::to_string(borderDots));
  }
  // The table's spelling is kept, not the caller's: "a4" reads back as "A4".
  paper_ = found->name;
  xlsxPaperCode_ = found->xlsxCode;
  std::int64_t width = UnitsToDots(found->widthUnits, dotsPerInch) - 2LL * borderDots;
  std::int64_t height = UnitsToDots(found->heightUnits, dotsPerInch) - 2LL * borderDots;
  if (width < 1 || height < 1) {
    throw Error("printer: a border of " + std::to_string(borderDots) + " dots leaves no " +
                "printable area on " + paper_ + " at " + std::to_string(dotsPerInch) + " dpi");
  }
  // Tested while still 64 bits wide, since the casts to int below would lose the excess.
  if (width > INT32_MAX || height > INT32_MAX) {
    throw Error("printer: resolution " + std::to_string(dotsPerInch) + " dpi is too large");
  }
  // Swapping after the border is taken off works because the border is the same on all four sides.
  // A4 at the default settings becomes 6814 x 4760 in landscape.
  if (orientation == Orientation::kLandscape) std::swap(width, height);
  horzRes_ = static_cast<int>(width);
  vertRes_ = static_cast<int>(height);
}

std::vector<std::string> PaperPrinter::PaperNames() {
  std::vector<std::string> names;
  for (const Paper& p : kPapers) names.emplace_back(p.name);
  return names;
}

int PaperPrinter::DeviceCaps(int index) const {
  switch (index) {
    case kHorzRes:
      return horzRes_;
    case kVertRes:
      return vertRes_;
    case kLogPixelsX:
    case kLogPixelsY:
      return dotsPerInch_;
    default:
      throw Error("printer: device capability " + std::to_string(index) +
                  " is not one of HORZRES (8), VERTRES (10), LOGPIXELSX (88), LOGPIXELSY (90)");
  }
}

}  // namespace qzv::printer
