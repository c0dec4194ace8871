// The shared services every layout uses before its first row: the project name for the
// project-name cell, the printable area of the host's printer, and the format of a template
// cell, read once per column from the data-format row and applied to every data cell of that
// column.
#ifndef QZV_COMMON_REPORT_SERVICES_H_
#define QZV_COMMON_REPORT_SERVICES_H_

#include <qzv/qzv.h>

#include <cstdint>
#include <string>

#include "platform/db/query.h"

namespace qzv {

// ---------------------------------------------------------------------------------------------
// Project name
// ---------------------------------------------------------------------------------------------

// Runs "SELECT nr FROM jbxx WHERE mc="工程名称" OR mc="预算名称"" on `query` and sets
// ProjectName to the `nr` of the first row it returns read as text: empty when there is no
// such row or `nr` is NULL. A failing query (no `jbxx`) throws and leaves ProjectName as it was.
void ReadProjectInfo(db::Query& query);

// The project name set by the latest ReadProjectInfo. Every layout reads it afresh, so nothing
// passes from one call to the next; it is released when the library is unloaded.
const std::string& ProjectName();

// ---------------------------------------------------------------------------------------------
// Page geometry
// ---------------------------------------------------------------------------------------------

// The printable area of the printer's current paper and orientation.
struct TPageGeometry {
  double PrintableHeightInches = 0;  // VERTRES / LOGPIXELSY
  double PrintableWidthInches = 0;   // HORZRES / LOGPIXELSX
};

// Fills `geometry` from the printer's device capabilities. Throws Error when the printer has
// no current device (its DeviceCaps throws) or reports no positive resolution.
void ReadPageGeometry(TPageGeometry& geometry, const Printer& printer);

// ---------------------------------------------------------------------------------------------
// Cell formats
// ---------------------------------------------------------------------------------------------

// The format of one template cell, as GetFont, GetAlignment and NumberFormat give it.
struct TCellFormat {
  std::string FontName;
  std::int32_t FontCharSet = 0;
  std::int16_t FontSize = 0;  // twentieths of a point
  bool FontBold = false;
  bool FontFlag2 = false;  // italic
  bool FontFlag3 = false;  // underline
  bool FontFlag4 = false;  // strike-out
  std::int32_t FontColor = 0;
  bool FontFlag5 = false;  // outline
  bool FontFlag6 = false;  // shadow
  std::int16_t HAlign = 0;
  bool AlignFlag = false;  // word wrap
  std::int16_t VAlign = 0;
  std::int16_t AlignCode4 = 0;  // orientation
  std::string NumberFormat;
};

// Reads the format of the active cell (the caller makes the wanted cell active first).
void ReadCellFormat(Sheet& sheet, TCellFormat& format);

// Formats the selection: the font with its size in whole points (the twentieths divided by 20,
// the fraction dropped, so a 10.5-point cell gives 10 points), then the alignment, then the
// number format.
void ApplyCellFormat(Sheet& sheet, const TCellFormat& format);

}  // namespace qzv

#endif  // QZV_COMMON_REPORT_SERVICES_H_
