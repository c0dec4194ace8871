// Measuring text for fitting row heights: the in-memory sheet's AutoFitRowHeights asks a
// TextMeasurer for the height of a line and the width of a text in a cell's font, in twips.
#ifndef QZV_PLATFORM_SHEET_TEXT_MEASURE_H_
#define QZV_PLATFORM_SHEET_TEXT_MEASURE_H_

#include <memory>
#include <string_view>

#include "platform/sheet/sheet_model.h"

namespace qzv::sheet {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The height of one line of text in the font, in twips.
  virtual int LineHeightTwips(const FontStyle& font) = 0;
  // The width of a text on one line in the font, in twips.
  virtual int TextWidthTwips(const FontStyle& font, std::string_view text) = 0;
};

// Pango over a private fontconfig configuration holding WenQuanYi Micro Hei and DejaVu Sans: every
// font name measures alike, each character as the wider of the two faces, each line as the
// taller, so the same text measures the same on every machine.
std::shared_ptr<TextMeasurer> MakePangoMeasurer();
// Every character the same width, every line the same height: for tests with exact heights.
std::shared_ptr<TextMeasurer> MakeFixedMeasurer(int charWidthTwips, int lineHeightTwips);

}  // namespace qzv::sheet

#endif  // QZV_PLATFORM_SHEET_TEXT_MEASURE_H_
