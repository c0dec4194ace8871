// The contents of one worksheet in memory: what the in-memory sheet edits, what the .xlsx
// reader fills and what the .xlsx writer saves.
//
// Rows and columns count from 1; index 0 of `rows` is row 1. Sizes are twips. Formats are
// interned: a cell holds the index of its CellStyle in the model's StylePool, so a 100,000-row
// report shares a handful of styles.
#ifndef QZV_PLATFORM_SHEET_SHEET_MODEL_H_
#define QZV_PLATFORM_SHEET_SHEET_MODEL_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace qzv::sheet {

struct FontStyle {
  std::string name = "宋体";
  std::int32_t charSet = 134;
  std::int16_t sizeTwentieths = 200;  // 10 points
  bool bold = false, italic = false, underline = false, strikeout = false;
  std::int32_t color = 0;  // 0x00BBGGRR
  bool outline = false, shadow = false;
  friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

// Edge styles: 0 none, 1 thin, 2 thick.
struct BorderStyle {
  std::int8_t left = 0, right = 0, top = 0, bottom = 0;
  bool diagonalUp = false;  // a line from the cell's lower-left to its upper-right corner
  friend bool operator==(const BorderStyle&, const BorderStyle&) = default;
};

struct CellStyle {
  FontStyle font;
  std::int16_t hAlign = 1;  // kHAlign* codes of qzv.h (1 general)
  bool wordWrap = false;
  std::int16_t vAlign = 3;  // kVAlign* codes of qzv.h (3 bottom)
  std::int16_t orientation = 0;
  std::string numberFormat = "General";
  BorderStyle border;
  bool multiLine = false;
  bool pageLabel = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// Interned styles; index 0 is the default style.
class StylePool {
 public:
  StylePool();
  std::uint32_t Intern(const CellStyle& style);
  const CellStyle& Get(std::uint32_t index) const { return styles_[index]; }
  std::size_t size() const { return styles_.size(); }

 private:
  std::vector<CellStyle> styles_;
  std::unordered_map<std::size_t, std::vector<std::uint32_t>> byHash_;
};

using CellValue = std::variant<std::monostate, double, std::string>;

struct Cell {
  CellValue value;
  std::uint32_t style = 0;
};

struct Row {
  std::int16_t heightTwips = -1;  // -1: the sheet's default row height
  std::vector<Cell> cells;        // cells[0] is column 1; may be shorter than the sheet
};

struct Merge {
  int row1, col1, row2, col2;
  friend bool operator==(const Merge&, const Merge&) = default;
};

struct Line {
  int id;
  float x1, y1, x2, y2;  // x column edges, y row edges, from 0
  std::int16_t option = 0;
};

enum class Orientation { kPortrait, kLandscape };

struct PageSetup {
  double leftMarginInches = 0.75, rightMarginInches = 0.75;
  double topMarginInches = 1.0, bottomMarginInches = 1.0;
  double headerMarginInches = 0.5, footerMarginInches = 0.5;
  int paperSize = 9;  // the .xlsx paper code: 9 A4, 8 A3, 13 B5, 1 Letter, 5 Legal
  Orientation orientation = Orientation::kPortrait;
};

struct SheetModel {
  std::string name = "Sheet1";
  std::vector<Row> rows;
  std::vector<std::int16_t> colWidthsTwips;  // colWidthsTwips[0] is column 1; -1 default
  std::int16_t defaultRowHeightTwips = 285;
  std::int16_t defaultColWidthTwips = 1152;
  StylePool styles;
  std::vector<Merge> merges;    // kept sorted by row1, then col1
  std::vector<int> pageBreaks;  // rows that start a page, ascending
  std::vector<Line> lines;
  PageSetup page;
  bool visible = true;
};

// Conversion between twips and the .xlsx column width (characters of the default font), used by
// both the reader and the writer so that a width survives a round trip.
double TwipsToXlsxColumnWidth(int twips);
int XlsxColumnWidthToTwips(double width);

}  // namespace qzv::sheet

#endif  // QZV_PLATFORM_SHEET_SHEET_MODEL_H_
