// The .xlsx writer: saves a laid-out SheetModel through libxlsxwriter.
//
// What it saves: values, fonts, alignment with wrap and rotation, number formats, borders
// (code 1 as a thin edge, code 2 as a medium edge, which is what a spreadsheet's "thick box
// border" draws), merges, row heights (twips / 20 points), column widths (TwipsToXlsxColumnWidth,
// so whole pixels: a width comes back within 7 twips), the default row height, manual page
// breaks, print margins, paper size and orientation. A cell with MultiLineFlag is saved with
// wrap on, since a spreadsheet shows the lines of a text only in a wrapping cell.
//
// Lines. A line object that crosses exactly one cell from its lower-left to its upper-right
// corner is saved as that cell's diagonal-up border (the strike lines of the reports are such
// lines; the first column's may start a little right of the sheet's edge, at x 0.01). Any
// other line has no place in the file: SaveXlsx throws an Error naming it rather than drop it.
//
// Long reports. A worksheet carries at most 1023 manual page breaks (libxlsxwriter drops the
// rest without a word). A sheet with more breaks is saved on several worksheets, split at page
// boundaries: each worksheet holds 1024 pages (the rows of those pages only, renumbered from 1),
// with the same column widths, default row height, margins, paper and orientation; the first
// keeps the sheet's name, the next ones are "NAME (2)", "NAME (3)" and so on. Every page starts
// with its own heading rows, so each worksheet prints as the same pages would. A merge that
// would straddle two worksheets is an Error.
//
// How spreadsheet programs read the sizes, and the print scale. Excel reads a column width as
// whole pixels (15 twips, at 7 pixels to the default font's digit), LibreOffice as the
// characters times the default font's exact digit width: 111 twips with Carlito, the metric
// twin of the default font Calibri 11 (Debian's fonts-crosextra-carlito), about 5.7 % wider.
// Both draw a row at its height, but neither shows a row lower than a pixel: LibreOffice gives
// it the default height. So a row of 1 to 14 twips is saved hidden (as one of 0 twips is), and a
// column of width 0 hidden. The laid-out table is as wide as the printer's printable width
// less the margins; the paper less the margins, which both programs print into, is a sixth of
// an inch wider on each side, often not enough for LibreOffice's wider columns. Each worksheet
// is therefore saved with the largest whole print scale (at most 100 %) at which its columns and
// its tallest page fit the paper less the margins by either program's reading: the columns in
// LibreOffice's width or Excel's pixels, whichever is wider, each row at its height rounded up
// to whole pixels. A print scale keeps the manual page breaks in both programs, where fitting
// to a number of pages would make Excel drop them, and it shrinks the whole page alike, so what
// the fit measured stays as it was relative to its cell. A paper whose code is not one of the
// printer's keeps 100 %.
//
// Other limits that give an Error naming the cell: a number that is not finite, a text longer
// than 32767 characters, a row or column beyond the worksheet's size.
//
// Rows are written in order in libxlsxwriter's constant-memory mode, which keeps one row in
// memory at a time; texts are saved inline in their cells rather than as shared strings.
//
// The file is written next to its target, under a name of its own (see SavingFile), and renamed
// over it when complete, so a failed save leaves an earlier file of that name as it was and
// leaves no file of its own behind; two saves of one file at the same time each write their own
// and the later rename wins. A target that is a folder is an Error. Failures name the system's
// error. MultiLineFlag, PageLabelFlag, DrawingObjectOption
// and Visible have no place in the file; a hidden sheet is saved like any other.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "common/utf8.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/xlsx.h"
#include "qzv/qzv.h"

namespace qzv::sheet {

namespace {

constexpr int kMaxBreaksPerWorksheet = 1023;
constexpr int kTwipsPerPixel = 15;
constexpr double kLibreOfficeTwipsPerDigit = 111.0;  // Carlito 11 pt
constexpr int kMinPrintScale = 10;                   // the least an .xlsx print scale takes
constexpr std::size_t kMaxTextBytesPerCell = 32767;

std::string CellName(int row, int col) {
  std::string letters;
  for (int c = col; c > 0; c = (c - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  }
  return letters + std::to_string(row);
}

std::string LineText(const Line& line) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "line %d from (%g, %g) to (%g, %g)", line.id, line.x1, line.y1,
                line.x2, line.y2);
  return buf;
}

// The cell whose diagonal-up line `line` is, as (row, column), or nothing. x counts column
// edges and y row edges from 0, so the cell of row R and column C spans x C-1..C, y R-1..R.
std::optional<std::pair<int, int>> DiagonalCell(const Line& line) {
  double xa = line.x1, ya = line.y1, xb = line.x2, yb = line.y2;
  if (xa > xb) {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
  constexpr double kEpsilon = 1e-3;
  constexpr double kStartSlack = 0.05;  // the first column's lines start at x 0.01
  const double col = std::round(xb), row = std::round(ya);
  if (col < 1 || row < 1 || col > LXW_COL_MAX || row > LXW_ROW_MAX) return std::nullopt;
  if (std::abs(xb - col) > kEpsilon || std::abs(ya - row) > kEpsilon ||
      std::abs(yb - (row - 1)) > kEpsilon || xa < col - 1 - kEpsilon ||
      xa > col - 1 + kStartSlack) {
    return std::nullopt;
  }
  return std::pair{static_cast<int>(row), static_cast<int>(col)};
}

// A sheet name cut to the 31 characters a worksheet name holds, on a UTF-8 boundary.
std::string CutName(const std::string& name, std::size_t maxChars) {
  std::size_t chars = 0, i = 0;
  while (i < name.size()) {
    const auto lead = static_cast<unsigned char>(name[i]);
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (chars == maxChars) break;
    i += len;
    ++chars;
  }
  return name.substr(0, std::min(i, name.size()));
}

std::string RangeName(const Merge& m) {
  return CellName(m.row1, m.col1) + ":" + CellName(m.row2, m.col2);
}

// One worksheet's share of the sheet: rows first..last (1-based, inclusive) and the breaks
// inside it.
struct Part {
  int firstRow, lastRow;
  std::vector<int> breaks;  // rows of the sheet that start a page, first excluded
};

// A row lower than a pixel is shown by no spreadsheet program: it is saved hidden.
bool SavedHidden(int rowTwips) { return rowTwips < kTwipsPerPixel; }

// The pixels Excel shows a column of `width` (TwipsToXlsxColumnWidth) at, as libxlsxwriter
// saves it: 12 pixels to a width below 1, else 7 to a character and 5 of padding.
int ExcelColumnPixels(double width) {
  if (width <= 0) return 0;
  if (width < 1) return static_cast<int>(width * 12 + 0.5);
  return static_cast<int>(width * 7 + 0.5) + 5;
}

// The widest a spreadsheet program prints a column of `twips` at: Excel's pixels, or the width
// saved in the file (pixels / 7 in 1/256 steps) in LibreOffice's digit width.
double PrintedColumnTwips(int twips) {
  const int pixels = ExcelColumnPixels(TwipsToXlsxColumnWidth(twips));
  const double saved = std::floor(pixels / 7.0 * 256.0) / 256.0;
  return std::max<double>(pixels * kTwipsPerPixel, saved * kLibreOfficeTwipsPerDigit);
}

// The tallest a spreadsheet program prints a row of `twips` at: rounded up to whole pixels.
int PrintedRowTwips(int twips) {
  if (SavedHidden(twips)) return 0;
  return (twips + kTwipsPerPixel - 1) / kTwipsPerPixel * kTwipsPerPixel;
}

// The file a save writes before it is renamed over its target: a name of its own in the
// target's folder ("OUT.xlsx.saving-" and six random characters, made with O_EXCL), so that two
// saves of one file at the same time never share it, and a save clears only its own. Removed
// when the object goes, unless renamed over the target.
class SavingFile {
 public:
  explicit SavingFile(const std::string& target) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = target + ".saving-";
      for (int k = 0; k < 6; ++k) name += kLetters[random() % (sizeof kLetters - 1)];
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        path_ = std::move(name);
        return;
      }
      error = errno;
      if (error != EEXIST) break;
    }
    throw Error(target + ": cannot create a file to save into beside it: " + std::strerror(error));
  }
  ~SavingFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  SavingFile(const SavingFile&) = delete;
  SavingFile& operator=(const SavingFile&) = delete;

  const std::string& path() const { return path_; }

  void RenameOver(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) {
      throw Error(target + ": cannot replace the file: " + std::strerror(errno));
    }
    path_.clear();
  }

 private:
  std::string path_;
};

class Writer {
 public:
  Writer(const SheetModel& model, const std::string& path) : model_(model), path_(path) {}
  ~Writer() {
    if (workbook_ != nullptr) lxw_workbook_free(workbook_);
  }

  void Save();

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw Error(path_ + ": " + what); }
  void Check(lxw_error rc, const std::string& what) const {
    if (rc != LXW_NO_ERROR) Fail(what + ": " + lxw_strerror(rc));
  }
  void CheckCell(lxw_error rc, int row, int col) const {
    if (rc != LXW_NO_ERROR) Check(rc, "cell " + CellName(row, col));
  }

  void CollectDiagonals();
  std::vector<Part> SplitIntoParts() const;
  int PrintScale(const Part& part) const;
  lxw_format* FormatOf(std::uint32_t style, bool diagonal);
  void WritePart(const Part& part, const std::string& name);
  void WriteCell(lxw_worksheet* ws, int sheetRow, int row, int col, bool diagonal);

  const SheetModel& model_;
  std::string path_;
  lxw_workbook* workbook_ = nullptr;
  std::vector<lxw_format*> formats_;                // by style * 2 + diagonal, made when first used
  std::map<int, std::vector<int>> diagonalsByRow_;  // each row's columns, in order
  int lastCol_ = 0;
  int printedCols_ = 0;  // the last column holding a value, a style, a merge or a diagonal
  std::string escaped_;  // the text of the cell being written, when it needs escaping
};

void Writer::CollectDiagonals() {
  for (const Line& line : model_.lines) {
    const auto cell = DiagonalCell(line);
    if (!cell) {
      Fail(LineText(line) +
           " is not the diagonal of one cell; an .xlsx file cannot carry other lines");
    }
    diagonalsByRow_[cell->first].push_back(cell->second);
    lastCol_ = std::max(lastCol_, cell->second);
  }
  for (auto& [row, cols] : diagonalsByRow_) {
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
  }
}

std::vector<Part> Writer::SplitIntoParts() const {
  std::vector<int> breaks;
  for (int b : model_.pageBreaks) {
    if (b > 1) breaks.push_back(b);
  }
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

  int lastRow = static_cast<int>(model_.rows.size());
  for (const Merge& m : model_.merges) lastRow = std::max(lastRow, m.row2);
  if (!diagonalsByRow_.empty()) lastRow = std::max(lastRow, diagonalsByRow_.rbegin()->first);
  if (!breaks.empty()) lastRow = std::max(lastRow, breaks.back());

  std::vector<Part> parts;
  std::size_t next = 0;  // the first break not yet placed
  int first = 1;
  for (;;) {
    Part part{first, lastRow, {}};
    while (next < breaks.size() && part.breaks.size() < kMaxBreaksPerWorksheet) {
      part.breaks.push_back(breaks[next++]);
    }
    if (next < breaks.size()) part.lastRow = breaks[next] - 1;
    parts.push_back(std::move(part));
    if (next >= breaks.size()) break;
    first = breaks[next++];
  }
  return parts;
}

int Writer::PrintScale(const Part& part) const {
  const PageSetup& page = model_.page;
  const std::optional<printer::PaperInches> paper = printer::PaperOfXlsxCode(page.paperSize);
  if (!paper) return 100;
  const bool landscape = page.orientation == Orientation::kLandscape;
  const double paperWidth = landscape ? paper->height : paper->width;
  const double paperHeight = landscape ? paper->width : paper->height;
  const double roomWidth = (paperWidth - page.leftMarginInches - page.rightMarginInches) * 1440;
  const double roomHeight = (paperHeight - page.topMarginInches - page.bottomMarginInches) * 1440;
  if (roomWidth <= 0 || roomHeight <= 0) return 100;

  double width = 0;
  for (int col = 1; col <= printedCols_; ++col) {
    const std::size_t i = static_cast<std::size_t>(col - 1);
    width += PrintedColumnTwips(i < model_.colWidthsTwips.size() && model_.colWidthsTwips[i] >= 0
                                    ? model_.colWidthsTwips[i]
                                    : model_.defaultColWidthTwips);
  }
  long long tallest = 0, pageHeight = 0;
  std::size_t nextBreak = 0;
  const int rowsInModel = static_cast<int>(model_.rows.size());
  for (int row = part.firstRow; row <= part.lastRow; ++row) {
    if (nextBreak < part.breaks.size() && part.breaks[nextBreak] == row) {
      pageHeight = 0;
      ++nextBreak;
    }
    const int height =
        row <= rowsInModel && model_.rows[static_cast<std::size_t>(row - 1)].heightTwips >= 0
            ? model_.rows[static_cast<std::size_t>(row - 1)].heightTwips
            : model_.defaultRowHeightTwips;
    pageHeight += PrintedRowTwips(height);
    tallest = std::max(tallest, pageHeight);
  }
  int scale = 100;
  if (width > roomWidth) scale = std::min(scale, static_cast<int>(100 * roomWidth / width));
  if (tallest > roomHeight) {
    scale = std::min(scale, static_cast<int>(100 * roomHeight / static_cast<double>(tallest)));
  }
  return std::max(scale, kMinPrintScale);
}

lxw_format* Writer::FormatOf(std::uint32_t styleIndex, bool diagonal) {
  const std::size_t key = std::size_t{styleIndex} * 2 + (diagonal ? 1 : 0);
  if (key < formats_.size() && formats_[key] != nullptr) return formats_[key];

  const CellStyle& s = model_.styles.Get(styleIndex);
  lxw_format* f = workbook_add_format(workbook_);
  if (f == nullptr) Fail("out of memory for cell formats");
  format_set_font_name(f, s.font.name.c_str());
  format_set_font_size(f, s.font.sizeTwentieths / 20.0);
  if (s.font.charSet > 0 && s.font.charSet <= 255) {
    format_set_font_charset(f, static_cast<uint8_t>(s.font.charSet));
  }
  if (s.font.bold) format_set_bold(f);
  if (s.font.italic) format_set_italic(f);
  if (s.font.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
  if (s.font.strikeout) format_set_font_strikeout(f);
  if (s.font.outline) format_set_font_outline(f);
  if (s.font.shadow) format_set_font_shadow(f);
  const auto bgr = static_cast<std::uint32_t>(s.font.color) & 0xFFFFFF;
  const lxw_color_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
  if (rgb != 0) format_set_font_color(f, rgb);  // 0 is the automatic colour, black

  if (s.hAlign > kHAlignGeneral && s.hAlign <= kHAlignCenterAcross) {
    // left .. centre across are LXW_ALIGN_LEFT (1) .. LXW_ALIGN_CENTER_ACROSS (6)
    format_set_align(f, static_cast<uint8_t>(s.hAlign - 1));
  }
  if (s.vAlign == kVAlignTop) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
  if (s.vAlign == kVAlignCenter) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
  if (s.wordWrap || s.multiLine) format_set_text_wrap(f);
  if (s.orientation == 1) format_set_rotation(f, 270);  // stacked letters
  if (s.orientation == 2) format_set_rotation(f, 90);
  if (s.orientation == 3) format_set_rotation(f, -90);
  if (!s.numberFormat.empty() && s.numberFormat != "General") {
    format_set_num_format(f, s.numberFormat.c_str());
  }

  auto edge = [](std::int8_t code) -> uint8_t {
    return code == 1 ? LXW_BORDER_THIN : code == 2 ? LXW_BORDER_MEDIUM : LXW_BORDER_NONE;
  };
  if (s.border.left) format_set_left(f, edge(s.border.left));
  if (s.border.right) format_set_right(f, edge(s.border.right));
  if (s.border.top) format_set_top(f, edge(s.border.top));
  if (s.border.bottom) format_set_bottom(f, edge(s.border.bottom));
  if (s.border.diagonalUp || diagonal) {
    format_set_diag_type(f, LXW_DIAGONAL_BORDER_UP);
    format_set_diag_border(f, LXW_BORDER_THIN);
  }
  if (key >= formats_.size()) formats_.resize(std::max(key + 1, model_.styles.size() * 2), nullptr);
  formats_[key] = f;
  return f;
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A text as the file must hold it. XML cannot carry the control characters other than tab and
// line feed, nor U+FFFE and U+FFFF: they are written in the format's own escape _xHHHH_ (a
// carriage return too, which XML would read as a line feed, and NUL, which would end the text
// handed to libxlsxwriter); a literal "_xHHHH_" would read back as the character it names, so
// its underscore is escaped. Done here for every text, so that the file is well-formed whatever
// libxlsxwriter escapes itself in any of its modes.
// Whether EscapeText changes the text; most texts it leaves as they are, and this is quicker.
bool NeedsEscapes(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t' && c != '\n') ||
        (c == '_' && i + 1 < text.size() && text[i + 1] == 'x') ||
        (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
         (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)) {
      return true;
    }
  }
  return false;
}

// Whether a text is plainly well-formed UTF-8 that EscapeText leaves as it is: printable ASCII
// other than '_', tab, line feed, and the two- and three-byte characters whose bytes need no
// closer look (neither U+FFFE nor U+FFFF, no surrogate, no overlong form). A text it answers
// false for is checked the long way.
bool PlainText(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && c != '\n') || c == '_') return false;
      ++p;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (end - p < 2 || !continuation(p[1])) return false;
      p += 2;
    } else if (c >= 0xE1 && c <= 0xEF && c != 0xED) {
      if (end - p < 3 || !continuation(p[1]) || !continuation(p[2])) return false;
      if (c == 0xEF && p[1] == 0xBF && (p[2] & 0xFE) == 0xBE) return false;
      p += 3;
    } else {
      return false;
    }
  }
  return true;
}

std::string EscapeText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t' && c != '\n')) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "_x%04X_", c);
      out += escape;
      continue;
    }
    // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
    if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
      out += static_cast<unsigned char>(text[i + 2]) == 0xBE ? "_xFFFE_" : "_xFFFF_";
      i += 2;
      continue;
    }
    if (c == '_' && i + 6 < text.size() && text[i + 1] == 'x' && IsHex(text[i + 2]) &&
        IsHex(text[i + 3]) && IsHex(text[i + 4]) && IsHex(text[i + 5]) && text[i + 6] == '_') {
      out += "_x005F";
    }
    out += text[i];
  }
  return out;
}

// Writes the model's cell (row, col) at the worksheet's 0-based row `sheetRow`.
void Writer::WriteCell(lxw_worksheet* ws, int sheetRow, int row, int col, bool diagonal) {
  const Cell* cell = nullptr;
  if (row <= static_cast<int>(model_.rows.size())) {
    const Row& r = model_.rows[static_cast<std::size_t>(row - 1)];
    if (col <= static_cast<int>(r.cells.size())) cell = &r.cells[static_cast<std::size_t>(col - 1)];
  }
  const std::uint32_t style = cell != nullptr ? cell->style : 0;
  lxw_format* format = FormatOf(style, diagonal);
  const auto r = static_cast<lxw_row_t>(sheetRow);
  const auto c = static_cast<lxw_col_t>(col - 1);
  auto where = [&] { return "cell " + CellName(row, col); };
  if (cell != nullptr && std::holds_alternative<double>(cell->value)) {
    const double number = std::get<double>(cell->value);
    if (!std::isfinite(number)) Fail(where() + " holds a number that is not finite");
    CheckCell(worksheet_write_number(ws, r, c, number, format), row, col);
  } else if (cell != nullptr && std::holds_alternative<std::string>(cell->value) &&
             !std::get<std::string>(cell->value).empty()) {
    const std::string& text = std::get<std::string>(cell->value);
    const bool plain = PlainText(text);
    if (!plain) {
      if (const std::size_t bad = InvalidUtf8At(text); bad != std::string::npos) {
        Fail(where() + " holds a text that is not valid UTF-8 (at byte " + std::to_string(bad) +
             ")");
      }
    }
    if (text.size() > kMaxTextBytesPerCell &&
        lxw_utf8_strlen(text.c_str()) > kMaxTextBytesPerCell) {
      Fail(where() + " holds a text longer than a cell holds (32767 characters)");
    }
    const char* saved = text.c_str();
    if (!plain && NeedsEscapes(text)) {
      escaped_ = EscapeText(text);
      saved = escaped_.c_str();
    }
    CheckCell(worksheet_write_string(ws, r, c, saved, format), row, col);
  } else {
    CheckCell(worksheet_write_blank(ws, r, c, format), row, col);
  }
}

void Writer::WritePart(const Part& part, const std::string& name) {
  if (lxw_error rc = workbook_validate_sheet_name(workbook_, name.c_str()); rc != LXW_NO_ERROR) {
    Fail("bad worksheet name \"" + name + "\": " + lxw_strerror(rc));
  }
  lxw_worksheet* ws = workbook_add_worksheet(workbook_, name.c_str());
  if (ws == nullptr) Fail("cannot add the worksheet \"" + name + "\"");
  const int offset = part.firstRow - 1;  // sheet row = model row - offset, 1-based

  // Page.
  const PageSetup& page = model_.page;
  worksheet_set_margins(ws, page.leftMarginInches, page.rightMarginInches, page.topMarginInches,
                        page.bottomMarginInches);
  lxw_header_footer_options header{};
  header.margin = page.headerMarginInches;
  lxw_header_footer_options footer{};
  footer.margin = page.footerMarginInches;
  Check(worksheet_set_header_opt(ws, "", &header), "header margin");
  Check(worksheet_set_footer_opt(ws, "", &footer), "footer margin");
  if (page.paperSize < 0 || page.paperSize > 255) {
    Fail("paper size " + std::to_string(page.paperSize) + " has no .xlsx code");
  }
  worksheet_set_paper(ws, static_cast<uint8_t>(page.paperSize));
  if (page.orientation == Orientation::kLandscape) {
    worksheet_set_landscape(ws);
  } else {
    worksheet_set_portrait(ws);
  }
  if (!part.breaks.empty()) {
    // libxlsxwriter takes the 0-based row that starts each page, ended by 0.
    std::vector<lxw_row_t> breaks;
    for (int b : part.breaks) breaks.push_back(static_cast<lxw_row_t>(b - offset - 1));
    breaks.push_back(0);
    Check(worksheet_set_h_pagebreaks(ws, breaks.data()), "page breaks");
  }
  if (const int scale = PrintScale(part); scale < 100) {
    worksheet_set_print_scale(ws, static_cast<uint16_t>(scale));
  }

  // Sizes.
  worksheet_set_default_row(ws, model_.defaultRowHeightTwips / 20.0, LXW_FALSE);
  for (int col = 1; col <= lastCol_; ++col) {
    const std::size_t i = static_cast<std::size_t>(col - 1);
    const int twips = i < model_.colWidthsTwips.size() && model_.colWidthsTwips[i] >= 0
                          ? model_.colWidthsTwips[i]
                          : model_.defaultColWidthTwips;
    const auto c = static_cast<lxw_col_t>(col - 1);
    lxw_row_col_options hidden{};
    hidden.hidden = twips == 0 ? 1 : 0;
    Check(worksheet_set_column_opt(ws, c, c, TwipsToXlsxColumnWidth(twips), nullptr, &hidden),
          "column " + std::to_string(col));
  }

  // The part's merges, checked before any cell is written.
  std::vector<const Merge*> merges;  // by first row, then first column
  for (const Merge& m : model_.merges) {
    if (m.row2 < part.firstRow || m.row1 > part.lastRow) continue;
    if (m.row1 < part.firstRow || m.row2 > part.lastRow) {
      Fail("merged range " + RangeName(m) + " straddles the worksheets of a report split at row " +
           std::to_string(m.row1 < part.firstRow ? part.firstRow : part.lastRow + 1));
    }
    if (m.row1 < 1 || m.col1 < 1 || m.row2 > LXW_ROW_MAX + offset || m.col2 > LXW_COL_MAX) {
      Fail("merged range " + RangeName(m) + " lies outside a worksheet");
    }
    if (m.row1 == m.row2 && m.col1 == m.col2) continue;
    merges.push_back(&m);
  }

  // Rows and cells, in the order of the rows: the writer keeps one row in memory and writes it
  // out when a later row begins. A row's cells are those the model holds (a cell only created,
  // without value or style of its own, is left out), every cell of a merged range (a merge's
  // format is its top-left cell's, the other cells keep their own) and every cell carrying a
  // diagonal.
  const int rowsInModel = static_cast<int>(model_.rows.size());
  std::size_t nextMerge = 0;
  std::vector<const Merge*> open;     // the merges reaching the current row
  std::vector<int> cols;              // the current row's columns to write
  std::vector<const Merge*> closing;  // the merges ending on the current row
  auto diagonals = diagonalsByRow_.lower_bound(part.firstRow);
  for (int row = part.firstRow; row <= part.lastRow; ++row) {
    const int sheetRow = row - offset - 1;
    std::erase_if(open, [row](const Merge* m) { return m->row2 < row; });
    while (nextMerge < merges.size() && merges[nextMerge]->row1 == row) {
      open.push_back(merges[nextMerge++]);
    }
    const Row* r = row <= rowsInModel ? &model_.rows[static_cast<std::size_t>(row - 1)] : nullptr;
    const bool diagonalRow = diagonals != diagonalsByRow_.end() && diagonals->first == row;
    static const std::vector<int> kNoDiagonals;
    const std::vector<int>& rowDiagonals = diagonalRow ? diagonals->second : kNoDiagonals;
    if (open.empty() && !diagonalRow &&
        (r == nullptr || (r->heightTwips < 0 && r->cells.empty()))) {
      continue;
    }
    if (sheetRow >= LXW_ROW_MAX) Fail("row " + std::to_string(row) + " lies outside a worksheet");

    cols.clear();
    if (r != nullptr) {
      for (int col = 1; col <= static_cast<int>(r->cells.size()); ++col) {
        const Cell& cell = r->cells[static_cast<std::size_t>(col - 1)];
        if (cell.style == 0 && std::holds_alternative<std::monostate>(cell.value)) continue;
        if (col > LXW_COL_MAX) Fail("cell " + CellName(row, col) + " lies outside a worksheet");
        cols.push_back(col);
      }
    }
    const std::size_t own = cols.size();
    for (const Merge* m : open) {
      for (int col = m->col1; col <= m->col2; ++col) cols.push_back(col);
    }
    if (diagonalRow) {
      cols.insert(cols.end(), diagonals->second.begin(), diagonals->second.end());
      ++diagonals;
    }
    if (cols.size() > own) {
      std::sort(cols.begin(), cols.end());
      cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    }
    if (r != nullptr && r->heightTwips >= 0) {
      // libxlsxwriter leaves out the height of a row of exactly its own default, 15 points, and
      // a reader then gives that row the sheet's default height. A millionth of a point more is
      // written and reads back as the same twips.
      double points = r->heightTwips / 20.0;
      if (points == LXW_DEF_ROW_HEIGHT) points += 1e-6;
      lxw_row_col_options hidden{};
      hidden.hidden = SavedHidden(r->heightTwips) ? 1 : 0;
      Check(worksheet_set_row_opt(ws, static_cast<lxw_row_t>(sheetRow), points, nullptr, &hidden),
            "row " + std::to_string(row));
    } else if (!cols.empty()) {
      // A row of cells without a height of its own states the sheet's default height.
      Check(worksheet_set_row(ws, static_cast<lxw_row_t>(sheetRow),
                              model_.defaultRowHeightTwips / 20.0, nullptr),
            "row " + std::to_string(row));
    }
    // A merge is given to libxlsxwriter once its last row is being written: it takes no range
    // that ends above that row, and it fills the range's cells on that row (its earlier rows are
    // written out already and stay as they are), so those are written after its fill.
    closing.clear();
    for (const Merge* m : open) {
      if (m->row2 == row) closing.push_back(m);
    }
    auto closes = [&closing](int col) {
      return std::any_of(closing.begin(), closing.end(),
                         [col](const Merge* m) { return col >= m->col1 && col <= m->col2; });
    };
    // Both the columns and the row's diagonals are in order: walked side by side.
    auto diagonal = rowDiagonals.begin();
    for (int col : cols) {
      while (diagonal != rowDiagonals.end() && *diagonal < col) ++diagonal;
      if (!closing.empty() && closes(col)) continue;
      WriteCell(ws, sheetRow, row, col, diagonal != rowDiagonals.end() && *diagonal == col);
    }
    for (const Merge* m : closing) {
      Check(worksheet_merge_range(ws, static_cast<lxw_row_t>(m->row1 - offset - 1),
                                  static_cast<lxw_col_t>(m->col1 - 1),
                                  static_cast<lxw_row_t>(m->row2 - offset - 1),
                                  static_cast<lxw_col_t>(m->col2 - 1), "", FormatOf(0, false)),
            "merged range " + RangeName(*m));
      for (int col = m->col1; col <= m->col2; ++col) {
        WriteCell(ws, sheetRow, row, col,
                  std::binary_search(rowDiagonals.begin(), rowDiagonals.end(), col));
      }
    }
  }
}

void Writer::Save() {
  CollectDiagonals();
  for (const Row& row : model_.rows) lastCol_ = std::max(lastCol_, int(row.cells.size()));
  for (const Merge& m : model_.merges) lastCol_ = std::max(lastCol_, m.col2);
  for (const Row& row : model_.rows) {
    for (std::size_t c = row.cells.size(); c > static_cast<std::size_t>(printedCols_); --c) {
      const Cell& cell = row.cells[c - 1];
      if (cell.style != 0 || !std::holds_alternative<std::monostate>(cell.value)) {
        printedCols_ = static_cast<int>(c);
        break;
      }
    }
  }
  for (const Merge& m : model_.merges) printedCols_ = std::max(printedCols_, m.col2);
  for (const auto& [row, cols] : diagonalsByRow_) {
    for (int col : cols) printedCols_ = std::max(printedCols_, col);
  }
  lastCol_ = std::max(lastCol_, int(model_.colWidthsTwips.size()));
  if (lastCol_ > LXW_COL_MAX) Fail("more columns than a worksheet holds");

  const std::vector<Part> parts = SplitIntoParts();
  struct stat target {};
  if (::stat(path_.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
    Fail("is a folder, not a file");
  }
  SavingFile temporary(path_);
  // Rows are written in order, so the workbook keeps one row in memory rather than every cell.
  // Texts are then saved inline in their cells instead of in a table of shared strings.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  workbook_ = workbook_new_opt(temporary.path().c_str(), &options);
  if (workbook_ == nullptr) Fail("cannot start the workbook");

  const std::string base = model_.name.empty() ? "Sheet1" : model_.name;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::string name = CutName(base, LXW_SHEETNAME_MAX);
    if (k > 0) {
      const std::string suffix = " (" + std::to_string(k + 1) + ")";
      name = CutName(base, LXW_SHEETNAME_MAX - suffix.size()) + suffix;
    }
    WritePart(parts[k], name);
  }

  lxw_workbook* workbook = workbook_;
  workbook_ = nullptr;  // workbook_close frees it, whatever it returns
  errno = 0;
  const lxw_error rc = workbook_close(workbook);
  if (rc != LXW_NO_ERROR) {
    // For the errors of files the system's error says why (a full disk, a missing folder).
    const int error = errno;
    const bool fileError = rc == LXW_ERROR_CREATING_XLSX_FILE || rc == LXW_ERROR_CREATING_TMPFILE ||
                           rc == LXW_ERROR_READING_TMPFILE || rc == LXW_ERROR_ZIP_FILE_OPERATION ||
                           rc == LXW_ERROR_ZIP_CLOSE;
    Fail(std::string("cannot write the file: ") + lxw_strerror(rc) +
         (fileError && error != 0 ? std::string(" (") + std::strerror(error) + ")" : ""));
  }
  temporary.RenameOver(path_);
}

}  // namespace

void SaveXlsx(const SheetModel& model, const std::string& path) {
  Writer writer(model, path);
  writer.Save();
}

}  // namespace qzv::sheet
