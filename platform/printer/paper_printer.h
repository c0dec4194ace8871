// The library's default Printer: a page printer described by its paper, orientation,
// resolution and the border of the page it cannot print on.
//
// It answers the four device capabilities the reports read (qzv.h): HORZRES and VERTRES, the
// printable width and height in dots, and LOGPIXELSX and LOGPIXELSY, the dots per inch.
//
// Paper sizes are held in whole 1/300-inch units, the way printer command languages define
// their pages (A4 is 2480 x 3507 units), and scaled to the resolution with the fraction
// dropped; the printable area is the page less the border on each side. So the default, A4
// portrait at 600 dpi with a border of 100 dots, answers HORZRES 4760 and VERTRES 6814, as
// such printers do. Landscape swaps the two axes.
#ifndef QZV_PLATFORM_PRINTER_PAPER_PRINTER_H_
#define QZV_PLATFORM_PRINTER_PAPER_PRINTER_H_

#include <qzv/qzv.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qzv::printer {

enum class Orientation { kPortrait, kLandscape };

class PaperPrinter : public Printer {
 public:
  // A4 portrait, 600 dpi, 100 dots of border on each side.
  PaperPrinter();
  // `paper` is one of PaperNames(), matched without regard to case. Throws Error for an
  // unknown paper, a resolution below 1 dpi, a negative border, or a border that leaves no
  // printable area.
  PaperPrinter(std::string_view paper, Orientation orientation, int dotsPerInch = 600,
               int borderDots = 100);

  // The paper names known, in a fixed order: A4, A3, B5, Letter, Legal.
  static std::vector<std::string> PaperNames();

  int DeviceCaps(int index) const override;

  const std::string& paper() const { return paper_; }
  Orientation orientation() const { return orientation_; }
  int dotsPerInch() const { return dotsPerInch_; }
  int borderDots() const { return borderDots_; }
  // The .xlsx paper code of the paper (9 A4, 8 A3, 13 B5, 1 Letter, 5 Legal), for a host
  // that saves the sheet with the page it was laid out for.
  int xlsxPaperCode() const { return xlsxPaperCode_; }

 private:
  std::string paper_;
  Orientation orientation_;
  int dotsPerInch_;
  int borderDots_;
  int xlsxPaperCode_;
  int horzRes_;  // for the current orientation
  int vertRes_;
};

// The portrait width and height in inches of the paper with the .xlsx paper code `xlsxCode`, or
// nothing for a paper not known here.
struct PaperInches {
  double width, height;
};
std::optional<PaperInches> PaperOfXlsxCode(int xlsxCode);

}  // namespace qzv::printer

#endif  // QZV_PLATFORM_PRINTER_PAPER_PRINTER_H_
