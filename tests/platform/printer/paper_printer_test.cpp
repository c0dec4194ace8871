/*
 * Checks that a printer built from paper name, orientation, dpi and border reports the matching
 * printable area and resolution through DeviceCaps. Bad constructor arguments and an unsupported
 * index must throw Error. The expected sizes are in dots, with the border taken off both ends of
 * each axis.
 */
#include "platform/printer/paper_printer.h"

#include <gtest/gtest.h>

namespace qzv::printer {
namespace {

struct PaperCase {
  const char* paper;
  int dpi;
  int border;
  int horzRes;
  int vertRes;
};

TEST(PaperPrinter, DefaultIsA4PortraitAt600DpiWithA100DotBorder) {
  PaperPrinter printer;
  EXPECT_EQ(printer.DeviceCaps(kHorzRes), 4760);
  EXPECT_EQ(printer.DeviceCaps(kVertRes), 6814);
  EXPECT_EQ(printer.DeviceCaps(kLogPixelsX), 600);
  EXPECT_EQ(printer.DeviceCaps(kLogPixelsY), 600);
  EXPECT_EQ(printer.paper(), "A4");
  EXPECT_EQ(printer.orientation(), Orientation::kPortrait);
  EXPECT_EQ(printer.xlsxPaperCode(), 9);
}

TEST(PaperPrinter, PrintableAreaOfEveryPaper) {
  // Letter at 600 dpi is 8.5 * 600 = 5100 dots wide, less 2 * 100 gives 4900. The last row shows
  // that paper names match regardless of case.
  const PaperCase cases[] = {
      {"A4", 600, 100, 4760, 6814},      {"A3", 600, 100, 6814, 9720},
      {"B5", 600, 100, 3956, 5704},      {"Letter", 600, 100, 4900, 6400},
      {"Legal", 600, 100, 4900, 8200},   {"A4", 300, 50, 2380, 3407},
      {"Letter", 1440, 0, 12240, 15840}, {"a4", 600, 100, 4760, 6814},
  };
  for (const PaperCase& c : cases) {
    SCOPED_TRACE(c.paper + std::string(" at ") + std::to_string(c.dpi));
    PaperPrinter printer(c.paper, Orientation::kPortrait, c.dpi, c.border);
    EXPECT_EQ(printer.DeviceCaps(kHorzRes), c.horzRes);
    EXPECT_EQ(printer.DeviceCaps(kVertRes), c.vertRes);
    EXPECT_EQ(printer.DeviceCaps(kLogPixelsY), c.dpi);
  }
}

TEST(PaperPrinter, LandscapeSwapsTheAxes) {
  // The border is the same on all four edges, so turning the sheet exchanges the two default
  // results exactly.
  PaperPrinter printer("A4", Orientation::kLandscape);
  EXPECT_EQ(printer.DeviceCaps(kHorzRes), 6814);
  EXPECT_EQ(printer.DeviceCaps(kVertRes), 4760);
}

TEST(PaperPrinter, RejectsWhatNoPrinterAnswers) {
  EXPECT_THROW(PaperPrinter("A0", Orientation::kPortrait), Error);
  EXPECT_THROW(PaperPrinter("A4", Orientation::kPortrait, 0), Error);
  EXPECT_THROW(PaperPrinter("A4", Orientation::kPortrait, 600, -1), Error);
  // A4 is 4960 dots wide at 600 dpi, so two borders of 2480 leave a width of zero.
  EXPECT_THROW(PaperPrinter("A4", Orientation::kPortrait, 600, 2480), Error);
  PaperPrinter printer;
  EXPECT_THROW(printer.DeviceCaps(4), Error);
}

TEST(PaperPrinter, UnknownPaperMessageListsTheKnownOnes) {
  try {
    PaperPrinter printer("Tabloid", Orientation::kPortrait);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "printer: unknown paper 'Tabloid' (known: A4, A3, B5, Letter, Legal)");
  }
}

}  // namespace
}  // namespace qzv::printer
