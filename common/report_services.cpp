#include "common/report_services.h"

#include <string>

namespace qzv {
namespace {

// The one piece of state the shared services keep; a function-local static, so that it is
// made on first use and released when the library is unloaded.
std::string& ProjectNameStore() {
  static std::string name;
  return name;
}

}  // namespace

void ReadProjectInfo(db::Query& query) {
  query.SetSQL("SELECT nr FROM jbxx WHERE mc=\"工程名称\" OR mc=\"预算名称\"");
  query.Open();
  // No order is asked for: the first row the database returns wins.
  std::string name = query.RecordCount() > 0 ? query.FieldByName("nr").AsText() : std::string();
  ProjectNameStore() = std::move(name);
}

const std::string& ProjectName() { return ProjectNameStore(); }

void ReadPageGeometry(TPageGeometry& geometry, const Printer& printer) {
  const int horzRes = printer.DeviceCaps(kHorzRes);
  const int vertRes = printer.DeviceCaps(kVertRes);
  const int logPixelsX = printer.DeviceCaps(kLogPixelsX);
  const int logPixelsY = printer.DeviceCaps(kLogPixelsY);
  if (logPixelsX <= 0 || logPixelsY <= 0) {
    throw Error("printer: the device reports " + std::to_string(logPixelsX) + " x " +
                std::to_string(logPixelsY) + " dots per inch; no page geometry can be read");
  }
  geometry.PrintableHeightInches = static_cast<double>(vertRes) / logPixelsY;
  geometry.PrintableWidthInches = static_cast<double>(horzRes) / logPixelsX;
}

void ReadCellFormat(Sheet& sheet, TCellFormat& format) {
  format.FontName.clear();
  sheet.GetFont(format.FontName, format.FontCharSet, format.FontSize, format.FontBold,
                format.FontFlag2, format.FontFlag3, format.FontFlag4, format.FontColor,
                format.FontFlag5, format.FontFlag6);
  sheet.GetAlignment(format.HAlign, format.AlignFlag, format.VAlign, format.AlignCode4);
  format.NumberFormat = sheet.NumberFormat();
}

void ApplyCellFormat(Sheet& sheet, const TCellFormat& format) {
  const auto points = static_cast<std::int16_t>(format.FontSize / 20);
  sheet.SetFont(format.FontName, format.FontCharSet, points, format.FontBold, format.FontFlag2,
                format.FontFlag3, format.FontFlag4, format.FontColor, format.FontFlag5,
                format.FontFlag6);
  sheet.SetAlignment(format.HAlign, format.AlignFlag, format.VAlign, format.AlignCode4);
  sheet.SetNumberFormat(format.NumberFormat);
}

}  // namespace qzv
