// The .xlsx reader and writer: the report template loads, every property survives a save and a
// second load, saved files read right in openpyxl (scripts/check_xlsx.py), long reports split
// at page boundaries, and broken files give an Error naming the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/printer/paper_printer.h"
#include "platform/sheet/xlsx.h"
#include "qzv/qzv.h"

namespace qzv::sheet {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

// The path starts at the source directory compiled into the test, so the tests run from any
// working directory.
const std::string kTemplate = std::string(QZV_SOURCE_DIR) + "/host/templates/CTJJ_YSB1.xlsx";

// A directory of its own for each test. The destructor removes it with its contents, so the object
// has to outlive the last use of a path it gave out.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "qzv_xlsx_XXXXXX").string();
    // mkdtemp replaces the six X in the buffer it is given, which is why the pattern is a string
    // that can be changed and not a literal.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  // Joins names and creates nothing. An empty name gives the directory itself, which some tests
  // use to count its entries.
  std::string File(const std::string& name) const { return (fs::path(path_) / name).string(); }

 private:
  std::string path_;
};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A zip archive holding `parts` (name -> contents), deflated.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& parts,
                    const TempDir& dir) {
  // Each call writes over the same file. That is no trouble for the callers, because they get the
  // bytes and not the path.
  const std::string path = dir.File("made.zip");
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  EXPECT_NE(zip, nullptr);
  for (const auto& [name, contents] : parts) {
    zip_fileinfo info{};
    // Level 1 is the fastest compression. The last argument asks for zip64 sizes, needed once a
    // part is larger than 32 bits can count.
    EXPECT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, 1, contents.size() > 0xffffffffu ? 1 : 0),
              ZIP_OK);
    EXPECT_EQ(zipWriteInFileInZip(zip, contents.data(), static_cast<unsigned>(contents.size())),
              ZIP_OK);
    zipCloseFileInZip(zip);
  }
  // Closing writes the zip's directory at the end of the file, so the bytes must not be read
  // before this.
  zipClose(zip, nullptr);
  return ReadBytes(path);
}

// The minimal parts of a workbook with one sheet; a test replaces one of them.
std::vector<std::pair<std::string, std::string>> MinimalParts(const std::string& sheetXml) {
  // The parts form a chain: the package relations name the workbook, and the workbook's relations
  // name the sheet. Tests replace the workbook's relations as parts[2], so the order of this list
  // has to stay.
  return {
      {"_rels/.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
       R"(</Relationships>)"},
      {"xl/workbook.xml",
       R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
       R"(<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
       R"(</Relationships>)"},
      {"xl/worksheets/sheet1.xml", sheetXml},
  };
}

std::string SheetXml(const std::string& sheetData) {
  return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
         sheetData + "</sheetData></worksheet>";
}

// Takes row and column from 1 and gives null for a cell the model does not hold. The pointer goes
// into the model and must not be used after its rows change.
const Cell* CellAt(const SheetModel& m, int row, int col) {
  if (row < 1 || row > static_cast<int>(m.rows.size())) return nullptr;
  const Row& r = m.rows[static_cast<std::size_t>(row - 1)];
  if (col < 1 || col > static_cast<int>(r.cells.size())) return nullptr;
  return &r.cells[static_cast<std::size_t>(col - 1)];
}

// A missing cell is read as style 0, the default format, so a model that leaves default cells out
// compares equal to one that stores them.
const CellStyle& StyleAt(const SheetModel& m, int row, int col) {
  const Cell* c = CellAt(m, row, col);
  return m.styles.Get(c ? c->style : 0);
}

CellValue ValueAt(const SheetModel& m, int row, int col) {
  const Cell* c = CellAt(m, row, col);
  return c ? c->value : CellValue{};
}

// A width of -1 and a column beyond the list both mean the default, while 0 is a real width. With
// {90, -1, 0} and a default of 1200, columns 1 to 4 give 90, 1200, 0 and 1200.
int WidthAt(const SheetModel& m, int col) {
  const auto i = static_cast<std::size_t>(col - 1);
  return i < m.colWidthsTwips.size() && m.colWidthsTwips[i] >= 0 ? m.colWidthsTwips[i]
                                                                 : m.defaultColWidthTwips;
}

// Everything the file carries, compared cell by cell (a missing cell is an empty default one).
void ExpectSameSheet(const SheetModel& a, const SheetModel& b, int widthTolerance = 0) {
  // Goes to the longer of the two models, so rows that only one side has are compared as well.
  const int rows = static_cast<int>(std::max(a.rows.size(), b.rows.size()));
  for (int r = 1; r <= rows; ++r) {
    // A row missing on one side counts as -1, a row without a height of its own. A height set on
    // an otherwise empty last row therefore shows as a difference if it gets lost.
    const int ha = r <= int(a.rows.size()) ? a.rows[r - 1].heightTwips : -1;
    const int hb = r <= int(b.rows.size()) ? b.rows[r - 1].heightTwips : -1;
    EXPECT_EQ(ha, hb) << "height of row " << r;
    int cols = 0;
    if (r <= int(a.rows.size())) cols = std::max(cols, int(a.rows[r - 1].cells.size()));
    if (r <= int(b.rows.size())) cols = std::max(cols, int(b.rows[r - 1].cells.size()));
    for (int c = 1; c <= cols; ++c) {
      EXPECT_EQ(ValueAt(a, r, c), ValueAt(b, r, c)) << "value of (" << r << ", " << c << ")";
      EXPECT_EQ(StyleAt(a, r, c), StyleAt(b, r, c)) << "style of (" << r << ", " << c << ")";
    }
  }
  const int cols = static_cast<int>(std::max(a.colWidthsTwips.size(), b.colWidthsTwips.size()));
  for (int c = 1; c <= cols; ++c) {
    // Compares the resolved widths, so a column without a width and one that states the default
    // width count as the same.
    EXPECT_NEAR(WidthAt(a, c), WidthAt(b, c), widthTolerance) << "width of column " << c;
  }
  EXPECT_EQ(a.defaultRowHeightTwips, b.defaultRowHeightTwips);
  EXPECT_EQ(a.merges, b.merges);
  EXPECT_EQ(a.pageBreaks, b.pageBreaks);
  EXPECT_DOUBLE_EQ(a.page.leftMarginInches, b.page.leftMarginInches);
  EXPECT_DOUBLE_EQ(a.page.rightMarginInches, b.page.rightMarginInches);
  EXPECT_DOUBLE_EQ(a.page.topMarginInches, b.page.topMarginInches);
  EXPECT_DOUBLE_EQ(a.page.bottomMarginInches, b.page.bottomMarginInches);
  EXPECT_DOUBLE_EQ(a.page.headerMarginInches, b.page.headerMarginInches);
  EXPECT_DOUBLE_EQ(a.page.footerMarginInches, b.page.footerMarginInches);
  EXPECT_EQ(a.page.paperSize, b.page.paperSize);
  EXPECT_EQ(a.page.orientation, b.page.orientation);
  EXPECT_EQ(a.name, b.name);
}

// The lines scripts/check_xlsx.py prints for `path`, read with a Python that has openpyxl.
std::vector<std::string> CheckXlsx(const std::string& path) {
  std::string python;
  const char* configured = std::getenv("QZV_PYTHON");
  // Candidates are tried in this order: the configured Python, the system's, then the first on the
  // path. Without QZV_PYTHON the first entry is empty and is skipped.
  for (std::string candidate : {configured ? std::string(configured) : std::string(),
                                std::string("/usr/bin/python3"), std::string("python3")}) {
    if (candidate.empty()) continue;
    // The exit status is 0 only when the import works, so a Python without openpyxl is passed
    // over.
    if (std::system((candidate + " -c 'import openpyxl' 2>/dev/null").c_str()) == 0) {
      python = candidate;
      break;
    }
  }
  // A machine without openpyxl fails the test. Skipping would hide that the saved files were not
  // checked by a second program.
  if (python.empty()) {
    ADD_FAILURE() << "no python3 with openpyxl (install python3-openpyxl or set QZV_PYTHON)";
    return {};
  }
  // The script's output lands beside the workbook, so the tests that count what a save leaves in
  // the directory do not call this helper.
  const std::string out = path + ".check";
  const std::string command =
      python + " " + QZV_SOURCE_DIR + "/scripts/check_xlsx.py '" + path + "' > '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---- the template ---------------------------------------------------------------------------

TEST(XlsxReader, LoadsTheBudgetTableTemplate) {
  // Pins the template's contents. The round-trip tests compare a file with itself as loaded, so a
  // property that the reader misses would go unseen there but not here.
  const SheetModel m = LoadXlsx(kTemplate);
  EXPECT_EQ(m.rows.size(), 8u);
  EXPECT_EQ(std::get<std::string>(ValueAt(m, 1, 1)), "预 算 表");
  EXPECT_EQ(std::get<std::string>(ValueAt(m, 3, 1)), "工程名称：");
  EXPECT_EQ(std::get<std::string>(ValueAt(m, 4, 6)), "金额（元）");
  EXPECT_EQ(std::get<std::string>(ValueAt(m, 5, 7)), "合价");
  EXPECT_EQ(std::get<std::string>(ValueAt(m, 7, 3)), "本页小计");
  EXPECT_EQ(std::get<std::string>(ValueAt(m, 8, 3)), "合计");

  // The order is part of the check: by top row, then by left column.
  const std::vector<Merge> merges = {{1, 1, 1, 7}, {3, 6, 3, 7}, {4, 1, 5, 1}, {4, 2, 5, 2},
                                     {4, 3, 5, 3}, {4, 4, 5, 4}, {4, 5, 5, 5}, {4, 6, 4, 7}};
  EXPECT_EQ(m.merges, merges);

  // The data-format row: 宋体 10 points, the columns' alignments and number formats.
  for (int c = 1; c <= 7; ++c) {
    const CellStyle& s = StyleAt(m, 6, c);
    EXPECT_EQ(s.font.name, "宋体");
    EXPECT_EQ(s.font.sizeTwentieths, 200);
    EXPECT_EQ(s.font.charSet, 134);
    EXPECT_EQ(s.vAlign, kVAlignCenter);
    // The table has a thick frame and thin inner lines, so only the left side of column 1 and the
    // right side of column 7 are thick.
    EXPECT_EQ(s.border.left, c == 1 ? kBorderThick : kBorderThin) << c;
    EXPECT_EQ(s.border.right, c == 7 ? kBorderThick : kBorderThin) << c;
  }
  EXPECT_EQ(StyleAt(m, 6, 3).hAlign, kHAlignLeft);
  EXPECT_TRUE(StyleAt(m, 6, 3).wordWrap);
  EXPECT_EQ(StyleAt(m, 6, 5).numberFormat, "0.000");
  EXPECT_EQ(StyleAt(m, 6, 7).numberFormat, "0.00");
  EXPECT_EQ(StyleAt(m, 6, 7).hAlign, kHAlignRight);
  EXPECT_EQ(StyleAt(m, 7, 4).border.top, kBorderThin);
  EXPECT_EQ(StyleAt(m, 7, 4).border.bottom, kBorderThick);
  EXPECT_TRUE(StyleAt(m, 1, 1).font.bold);
  EXPECT_EQ(StyleAt(m, 1, 1).font.sizeTwentieths, 360);

  EXPECT_EQ(m.rows[0].heightTwips, 600);
  // 355 twips are 17.75 points, at 20 twips to a point.
  for (int r = 4; r <= 8; ++r) EXPECT_EQ(m.rows[r - 1].heightTwips, 355) << r;
  EXPECT_EQ(m.defaultRowHeightTwips, 285);
  // A pixel is 15 twips, and each of these widths is a multiple of it: 825 is 55 pixels, 3450 is
  // 230.
  const std::vector<int> widths = {825, 1125, 3450, 1050, 1200, 1200, 1425};  // whole pixels
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(WidthAt(m, c), widths[c - 1]) << c;
  EXPECT_EQ(m.page.paperSize, 9);
  EXPECT_EQ(m.page.orientation, Orientation::kPortrait);
  EXPECT_DOUBLE_EQ(m.page.leftMarginInches, 0.5);
  EXPECT_DOUBLE_EQ(m.page.topMarginInches, 0.6);
}

TEST(XlsxRoundTrip, TemplateKeepsEveryProperty) {
  TempDir dir;
  const SheetModel original = LoadXlsx(kTemplate);
  SaveXlsx(original, dir.File("t.xlsx"));
  // No width tolerance is needed, since the widths already became whole pixels when the template
  // was loaded.
  ExpectSameSheet(original, LoadXlsx(dir.File("t.xlsx")));
}

TEST(XlsxRoundTrip, EveryTemplateOfTheHostKeepsEveryProperty) {
  TempDir dir;
  // Counted so that a wrong or empty folder fails the test. Without the count the loop would run
  // zero times and pass.
  int templates = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(QZV_SOURCE_DIR) / "host/templates")) {
    if (entry.path().extension() != ".xlsx") continue;
    ++templates;
    SCOPED_TRACE(entry.path().filename().string());
    const SheetModel original = LoadXlsx(entry.path().string());
    // The same target is used for each template, so each save after the first also replaces an
    // existing file.
    SaveXlsx(original, dir.File("t.xlsx"));
    ExpectSameSheet(original, LoadXlsx(dir.File("t.xlsx")));
  }
  EXPECT_GE(templates, 1);
}

// ---- a sheet with every property ------------------------------------------------------------

SheetModel EveryPropertySheet() {
  // Builds a sheet with unusual values for each property, used for the round trip and for the
  // openpyxl check. Changing a value here means changing the expected lines of that check too.
  SheetModel m;
  m.name = "报表";
  m.defaultRowHeightTwips = 300;
  m.rows.resize(12);
  // Widens the row as far as the column needs, and the skipped cells stay empty with the default
  // style. It does not add rows, so m.rows must have its size before.
  auto put = [&](int row, int col, CellValue value, const CellStyle& style) {
    Row& r = m.rows[static_cast<std::size_t>(row - 1)];
    if (r.cells.size() < static_cast<std::size_t>(col))
      r.cells.resize(static_cast<std::size_t>(col));
    r.cells[static_cast<std::size_t>(col - 1)] = Cell{std::move(value), m.styles.Intern(style)};
  };
  CellStyle s;
  s.font.name = "黑体";
  s.font.sizeTwentieths = 210;  // 10.5 points
  s.font.bold = s.font.italic = s.font.underline = s.font.strikeout = true;
  s.font.color = 0x0000FF;  // red as 0x00BBGGRR
  put(1, 1, std::string("粗斜下划删除"), s);
  // Runs through the seven horizontal alignments. The vertical one cycles through three values and
  // even numbers wrap, so h = 5 gives fill, center, no wrap. The value h - 1 tells the cells apart
  // in the output.
  for (std::int16_t h = kHAlignGeneral; h <= kHAlignCenterAcross; ++h) {
    CellStyle a;
    a.hAlign = h;
    a.vAlign = static_cast<std::int16_t>(kVAlignTop + (h - 1) % 3);
    a.wordWrap = h % 2 == 0;
    put(2, h, double(h - 1), a);
  }
  CellStyle n;
  for (const char* format : {"0.00", "#,##0.00", "0.000", "0%", "@"}) {
    n.numberFormat = format;
    // The next column is the row's present length plus one, so the five formats land in A3 to E3.
    put(3, static_cast<int>(m.rows[2].cells.size()) + 1, -1234.5678, n);
  }
  CellStyle b;
  // The members are left, right, top, bottom and the rising diagonal.
  b.border = {1, 2, 1, 2, false};
  put(4, 1, std::string("a\r\nb"), b);
  b.border = {2, 1, 0, 1, true};
  // This text looks like the format's own escape for the letter A. It must come back as written
  // and not as "A stays".
  put(4, 2, std::string("_x0041_ stays"), b);
  CellStyle o;
  for (std::int16_t k = 1; k <= 3; ++k) {
    o.orientation = k;
    put(5, k, std::string("转"), o);
  }
  // A very small number and one with fifteen digits would lose precision if they were written with
  // too few digits.
  put(6, 1, 1e-300, CellStyle{});
  put(6, 2, 123456789012345.0, CellStyle{});
  put(6, 3, CellValue{}, b);  // a blank with a format
  put(7, 1, std::string("合并"), s);
  // The second merge covers cells that hold nothing, so it has to be saved without any value to
  // hang on.
  m.merges = {{7, 1, 8, 3}, {9, 2, 9, 4}};
  m.rows[0].heightTwips = 600;
  m.rows[1].heightTwips = 0;
  m.rows[2].heightTwips = 300;  // 15 points, libxlsxwriter's own default height
  // The integer division brings the 16-bit limit down to a multiple of 20: 32760 twips, or 1638
  // whole points.
  m.rows[4].heightTwips = 32767 / 20 * 20;
  // The set widths are whole pixels, so they come back exactly. -1 stands for the default of 1200,
  // and 0 for a column of no width.
  m.colWidthsTwips = {90, 1500, -1, 3000, 0};
  m.defaultColWidthTwips = 1200;
  m.pageBreaks = {5, 9, 11};
  // The margins come in the order left, right, top, bottom, header, footer. Six different values
  // make a swap visible.
  m.page = PageSetup{0.25, 0.3, 0.45, 0.55, 0.2, 0.1, 8, Orientation::kLandscape};
  return m;
}

TEST(XlsxRoundTrip, EveryPropertySurvivesSaveAndLoad) {
  TempDir dir;
  const SheetModel m = EveryPropertySheet();
  SaveXlsx(m, dir.File("all.xlsx"));
  const SheetModel back = LoadXlsx(dir.File("all.xlsx"));
  ExpectSameSheet(m, back);
  // Saves what was loaded and compares it with the first model again, so a loss that appears only
  // with the reader's own output is found too.
  SaveXlsx(back, dir.File("again.xlsx"));
  ExpectSameSheet(m, LoadXlsx(dir.File("again.xlsx")));
}

TEST(XlsxRoundTrip, ColumnWidthsComeBackToTheNearestPixel) {
  TempDir dir;
  SheetModel m;
  m.rows.resize(1);
  // Widths just below and above half a pixel are among them: 7 twips must become 0 and 8 must
  // become 15, the nearest multiples of 15.
  for (int twips : {1, 7, 8, 100, 179, 180, 181, 1152, 5123, 26850}) {
    m.colWidthsTwips.push_back(static_cast<std::int16_t>(twips));
  }
  SaveXlsx(m, dir.File("w.xlsx"));
  const SheetModel back = LoadXlsx(dir.File("w.xlsx"));
  for (std::size_t i = 0; i < m.colWidthsTwips.size(); ++i) {
    // Half a pixel is 7.5 twips. Together with the next check this leaves one result for each
    // width: 1152 can only become 1155, which is 77 pixels.
    EXPECT_NEAR(back.colWidthsTwips[i], m.colWidthsTwips[i], 7.5) << m.colWidthsTwips[i];
    EXPECT_EQ(back.colWidthsTwips[i] % 15, 0) << m.colWidthsTwips[i];
  }
}

TEST(XlsxWriter, OpenpyxlReadsWhatWasSaved) {
  TempDir dir;
  SaveXlsx(EveryPropertySheet(), dir.File("all.xlsx"));
  // Reads the file with a second program. A mistake made alike in the writer and the reader would
  // cancel out in the round-trip tests, but not here.
  const std::vector<std::string> lines = CheckXlsx(dir.File("all.xlsx"));

  // The numbers follow from the model's units. 300 twips are 15 points, and 90 twips are 6 pixels,
  // stored as 6/7 of a character cut down to 219/256, or 0.85546875. A border of 1 shows as thin
  // and 2 as medium, and a height or width of 0 shows as hidden.
  for (const char* expected : {
           "sheet 报表",
           "default_row_height 15",
           "col A width=0.85546875",
           "col E hidden",
           "row 1 height=30",
           "row 2 hidden",
           "row 5 height=1638",
           "cell A1 | s 粗斜下划删除 | 黑体 10.5 b i u s #FF0000 | general bottom | General | - - "
           "- -",
           "cell A2 | n 0.0 | 宋体 10 | general top | General | - - - -",
           "cell B2 | n 1.0 | 宋体 10 | left center wrap | General | - - - -",
           "cell C2 | n 2.0 | 宋体 10 | center bottom | General | - - - -",
           "cell D2 | n 3.0 | 宋体 10 | right top wrap | General | - - - -",
           "cell E2 | n 4.0 | 宋体 10 | fill center | General | - - - -",
           "cell F2 | n 5.0 | 宋体 10 | justify bottom wrap | General | - - - -",
           "cell G2 | n 6.0 | 宋体 10 | centerContinuous top | General | - - - -",
           "cell A3 | n -1234.5678 | 宋体 10 | general bottom | 0.00 | - - - -",
           "cell B3 | n -1234.5678 | 宋体 10 | general bottom | #,##0.00 | - - - -",
           "cell C3 | n -1234.5678 | 宋体 10 | general bottom | 0.000 | - - - -",
           "cell D3 | n -1234.5678 | 宋体 10 | general bottom | 0% | - - - -",
           "cell E3 | n -1234.5678 | 宋体 10 | general bottom | @ | - - - -",
           "cell A4 | s a\\r\\nb | 宋体 10 | general bottom | General | thin medium thin medium",
           "cell B4 | s _x0041_ stays | 宋体 10 | general bottom | General | medium thin - thin "
           "diagup",
           "cell A6 | n 1e-300 | 宋体 10 | general bottom | General | - - - -",
           "cell B6 | n 123456789012345.0 | 宋体 10 | general bottom | General | - - - -",
           "cell C6 | - | 宋体 10 | general bottom | General | medium thin - thin diagup",
           "merge A7:C8",
           "merge B9:D9",
           "margins left=0.25 right=0.3 top=0.45 bottom=0.55 header=0.2 footer=0.1",
           "page paper=8 orientation=landscape",
           "breaks 5 9 11",
       }) {
    EXPECT_THAT(lines, Contains(std::string(expected)));
  }
  // The file stores rotation as a number: 255 is stacked text, 90 turns it upwards and 180
  // downwards. These are the three orientations 1, 2 and 3 in turn.
  EXPECT_THAT(lines, Contains(HasSubstr("cell A5 | s 转 | 宋体 10 | general bottom rot=255 |")));
  EXPECT_THAT(lines, Contains(HasSubstr("cell B5 | s 转 | 宋体 10 | general bottom rot=90 |")));
  EXPECT_THAT(lines, Contains(HasSubstr("cell C5 | s 转 | 宋体 10 | general bottom rot=180 |")));
}

// No spreadsheet program shows a row lower than a pixel (LibreOffice gives it the default
// height) nor a column of width 0 unless it is hidden: such rows and columns are saved hidden,
// and a hidden row lower than a pixel reads back at its height.
TEST(XlsxWriter, RowsLowerThanAPixelAndColumnsOfWidthZeroAreSavedHidden) {
  TempDir dir;
  SheetModel m;
  m.colWidthsTwips = {0, 15, 1152};
  // One pixel is 15 twips or 0.75 points, so 1 and 14 are below it and 15 is the first height that
  // stays visible.
  const std::vector<std::int16_t> heights = {1, 14, 15, 0, 355};
  m.rows.resize(heights.size());
  for (std::size_t i = 0; i < heights.size(); ++i) {
    m.rows[i].heightTwips = heights[i];
    m.rows[i].cells.resize(3);
    m.rows[i].cells[2].value = "x";
  }
  SaveXlsx(m, dir.File("tiny.xlsx"));
  const std::vector<std::string> lines = CheckXlsx(dir.File("tiny.xlsx"));
  for (const char* expected : {"col A hidden", "row 1 hidden", "row 2 hidden", "row 3 height=0.75",
                               "row 4 hidden", "row 5 height=17.75"}) {
    EXPECT_THAT(lines, Contains(std::string(expected)));
  }
  EXPECT_THAT(lines, Contains(HasSubstr("col B width=")));
  const SheetModel back = LoadXlsx(dir.File("tiny.xlsx"));
  EXPECT_EQ(back.colWidthsTwips[0], 0);
  for (std::size_t i = 0; i < heights.size(); ++i) {
    // The hidden rows of 1 and 14 twips come back with these heights and not as 0.
    EXPECT_EQ(back.rows[i].heightTwips, heights[i]) << "row " << i + 1;
  }
}

// The columns of a laid-out table fill the printer's printable width less the margins (less 25
// twips for each column but the widest); the paper less the margins is a sixth of an inch wider
// on each side. Read back by openpyxl, the saved widths give each program's reading: Excel's
// whole pixels (7 to a character of the stored width), LibreOffice's 111 twips to a character
// (Carlito's digit). The saved print scale is the largest whole percent at which the wider of
// the two fits the paper less the margins; the manual page breaks stay, and nothing asks to
// fit the sheet to a number of pages.
TEST(XlsxWriter, PrintScaleFitsTheColumnsAsBothProgramsReadThem) {
  struct Case {
    const char* paper;
    printer::Orientation orientation;
    int columns;
    bool fills;  // the table fills the printable width; else it is half as wide
  };
  // The last case is the counterpart: a table of half the width fits as it is and must be saved
  // without a scale.
  const Case cases[] = {
      {"A4", printer::Orientation::kPortrait, 7, true},
      {"A4", printer::Orientation::kLandscape, 14, true},
      {"A3", printer::Orientation::kLandscape, 14, true},
      {"A4", printer::Orientation::kLandscape, 14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paper) +
                 (c.orientation == printer::Orientation::kLandscape ? " landscape" : " portrait"));
    TempDir dir;
    const printer::PaperPrinter printer(c.paper, c.orientation);
    SheetModel m;
    m.page.paperSize = printer.xlsxPaperCode();
    m.page.orientation = c.orientation == printer::Orientation::kLandscape ? Orientation::kLandscape
                                                                           : Orientation::kPortrait;
    m.page.leftMarginInches = 0.5;
    m.page.rightMarginInches = 0.4;
    // The quotient of the two device values is the printable width in inches. Below, 0.9 is the
    // sum of the left and right margins, and 1440 turns inches into twips.
    const double printable = static_cast<double>(printer.DeviceCaps(8)) / printer.DeviceCaps(88);
    const int usable = static_cast<int>((printable - 0.9) * 1440);
    const int table = c.fills ? usable - 25 * (c.columns - 1) : usable / 2;
    for (int col = 0; col < c.columns; ++col) {
      // The third column takes what the others leave, so the widths add up to the table's width:
      // with seven columns it gets the table less 5400.
      const int width = col == 2 ? table - (c.columns - 1) * 900 : 900;
      m.colWidthsTwips.push_back(static_cast<std::int16_t>(width));
    }
    m.rows.resize(40);
    for (Row& row : m.rows) {
      row.heightTwips = 355;
      row.cells.resize(static_cast<std::size_t>(c.columns));
      for (Cell& cell : row.cells) cell.value = "1";
    }
    // Splits the forty rows into two pages of twenty. At 24 pixels a row, a page is 7200 twips
    // high and fits the paper, so the width alone decides the scale.
    m.pageBreaks = {21};
    SaveXlsx(m, dir.File("wide.xlsx"));
    const std::vector<std::string> lines = CheckXlsx(dir.File("wide.xlsx"));

    double excel = 0, libreOffice = 0;
    for (const std::string& line : lines) {
      const std::size_t at = line.find(" width=");
      // Lines of hidden columns have no width and are passed over, as are those that do not
      // describe columns.
      if (line.rfind("col ", 0) != 0 || at == std::string::npos) continue;
      const double width = std::stod(line.substr(at + 7));
      // Works out the whole pixels for a stored width. A column of 900 twips is 60 pixels, stored
      // as 2194/256 characters: (2194 + 18) / 256 * 7 is 60.48, cut to 60, so 900 twips again. At
      // 111 twips to a character the same column is about 951 wide.
      excel += static_cast<int>((256 * width + 128 / 7) / 256 * 7) * 15;
      libreOffice += width * 111;
    }
    const double landscape = c.orientation == printer::Orientation::kLandscape;
    const std::optional<printer::PaperInches> paper = printer::PaperOfXlsxCode(m.page.paperSize);
    ASSERT_TRUE(paper.has_value());
    // The code looks up the paper upright, so in landscape its height is the side that the columns
    // run along.
    const double room = ((landscape ? paper->height : paper->width) - 0.9) * 1440;
    const double widest = std::max(excel, libreOffice);
    // A sheet without a stored scale prints at 100 percent, so this value stays when the output
    // says none.
    int scale = 100;
    for (const std::string& line : lines) {
      if (line.rfind("print scale=", 0) == 0 && line.find("scale=none") == std::string::npos) {
        scale = std::stoi(line.substr(12));
      }
    }
    EXPECT_THAT(lines, Contains(HasSubstr("fit_to_page=False")));
    EXPECT_THAT(lines, Contains(std::string("breaks 21")));
    // The two bounds fix one number: at this scale the table fits, and one percent more would no
    // longer fit.
    EXPECT_LE(widest * scale, room * 100);
    if (scale < 100) {
      EXPECT_GT(widest * (scale + 1), room * 100);
    }
    if (!c.fills) {
      EXPECT_THAT(lines, Contains(HasSubstr("print scale=none")));
    }
    if (c.fills && c.columns == 14) {
      EXPECT_LT(scale, 100);  // LibreOffice's columns are wider
    }
  }
}

// A page taller than the paper less the margins (a layout's page that runs past the foot) is
// scaled down so that it prints on one sheet, at its rows' heights rounded up to whole pixels.
TEST(XlsxWriter, PrintScaleFitsTheTallestPage) {
  TempDir dir;
  SheetModel m;  // A4 portrait, margins 1 inch at the top and the bottom
  m.colWidthsTwips = {1152};
  m.rows.resize(60);
  for (Row& row : m.rows) {
    row.heightTwips = 356;  // 24 pixels, 360 twips, each
    row.cells.resize(1);
    row.cells[0].value = "1";
  }
  // The taller page decides. Its fifty rows of 360 twips count with the rounded height, while 50 *
  // 356 would give only 17,800.
  m.pageBreaks = {11};  // page 1 of 10 rows, page 2 of 50: 18,000 twips
  SaveXlsx(m, dir.File("tall.xlsx"));
  // The paper is 3507 / 300 = 11.69 inches high, which leaves 9.69 inches or 13,953 twips. Divided
  // by 18,000 this is 77.5 percent, cut down to 77, because rounding up would push the last row
  // onto another sheet.
  const double room = (3507 / 300.0 - 2.0) * 1440;
  const int scale = static_cast<int>(100 * room / 18000);
  EXPECT_THAT(CheckXlsx(dir.File("tall.xlsx")),
              Contains("print scale=" + std::to_string(scale) + " fit_to_page=False"));
}

// ---- lines ---------------------------------------------------------------------------------

TEST(XlsxWriter, StrikeLinesBecomeDiagonalBorders) {
  TempDir dir;
  SheetModel m;
  m.rows.resize(10);
  CellStyle thin;
  thin.border = {1, 1, 1, 2, false};
  // Row 7 gets seven boxed cells, so the check can tell whether a diagonal is added to a cell's
  // other borders or replaces them.
  m.rows[6].cells.assign(7, Cell{std::string(), m.styles.Intern(thin)});
  m.rows[6].cells[6].value = 12.5;
  int id = 1;
  // Each line runs from the lower left to the upper right corner of one cell: x from c - 1 to c is
  // column c, and y from 7 to 6 is row 7. Starting at 0.01 still counts as the left edge of column
  // 1.
  for (auto [x1, x2] : {std::pair{0.01f, 1.f}, {1.f, 2.f}, {3.f, 4.f}, {4.f, 5.f}, {5.f, 6.f}}) {
    m.lines.push_back(Line{id++, x1, 7, x2, 6, 1});
  }
  // Row 10 has no cells at all, so the writer has to create the cell that takes this diagonal.
  m.lines.push_back(Line{id++, 8, 9, 7, 10, 1});  // drawn the other way round, column 8 row 10
  SaveXlsx(m, dir.File("lines.xlsx"));
  const SheetModel back = LoadXlsx(dir.File("lines.xlsx"));
  for (int c = 1; c <= 8; ++c) {
    // Columns 3 and 7 lie between or after the lines and must stay without a diagonal.
    const bool struck = c == 1 || c == 2 || c == 4 || c == 5 || c == 6;
    EXPECT_EQ(StyleAt(back, 7, c).border.diagonalUp, struck) << c;
    if (c <= 7) {
      EXPECT_EQ(StyleAt(back, 7, c).border.bottom, kBorderThick) << c;
    }
  }
  EXPECT_TRUE(StyleAt(back, 10, 8).border.diagonalUp);
  EXPECT_EQ(std::get<double>(ValueAt(back, 7, 7)), 12.5);
  // The file has borders and no line objects, so a loaded sheet shows the strikes in its styles
  // and its list of lines stays empty.
  EXPECT_TRUE(back.lines.empty());
}

// The cells of a merge's last row are written after the merge's own fill: their values, their
// styles and the diagonals among them (one of them drawn twice) come back, as do the merge and
// the diagonals beside it.
TEST(XlsxWriter, StrikeLinesInAMergeKeepTheirCells) {
  TempDir dir;
  SheetModel m;
  m.rows.resize(3);
  CellStyle thin;
  thin.border = {1, 1, 1, 1, false};
  const std::uint32_t boxed = m.styles.Intern(thin);
  m.rows[1].cells = {Cell{std::string("top"), boxed}};
  m.rows[2].cells = {Cell{std::string(), boxed}, Cell{4.5, boxed}, Cell{std::string("x"), 0},
                     Cell{std::string("y"), boxed}, Cell{7.0, 0}};
  // The merge covers rows 2 and 3 in columns 1 to 3. The first two lines lie in its last row, and
  // the third in column 5 beside it.
  m.merges = {{2, 1, 3, 3}};
  int id = 1;
  for (auto [x1, x2] : {std::pair{1.f, 2.f}, {1.f, 2.f}, {4.f, 5.f}}) {
    m.lines.push_back(Line{id++, x1, 3, x2, 2, 1});
  }
  SaveXlsx(m, dir.File("merged.xlsx"));
  const SheetModel back = LoadXlsx(dir.File("merged.xlsx"));
  EXPECT_EQ(back.merges, m.merges);
  EXPECT_EQ(std::get<std::string>(ValueAt(back, 2, 1)), "top");
  EXPECT_EQ(std::get<double>(ValueAt(back, 3, 2)), 4.5);
  EXPECT_EQ(std::get<std::string>(ValueAt(back, 3, 3)), "x");
  EXPECT_EQ(std::get<std::string>(ValueAt(back, 3, 4)), "y");
  EXPECT_EQ(std::get<double>(ValueAt(back, 3, 5)), 7.0);
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(StyleAt(back, 3, c).border.diagonalUp, c == 2 || c == 5) << c;
    // Columns 3 and 5 have the default style and so no bottom edge. Column 5 also shows that a
    // diagonal brings no other edge with it.
    EXPECT_EQ(StyleAt(back, 3, c).border.bottom, c == 3 || c == 5 ? 0 : 1) << c;
  }
}

TEST(XlsxWriter, OtherLinesAreAnErrorNotDropped) {
  TempDir dir;
  // Four lines that no rising cell diagonal can stand for: one two columns wide, one falling to
  // the right, one upright, and one that starts in the middle of a column.
  for (const Line& line : {Line{7, 0, 3, 2, 2, 1}, Line{7, 1, 2, 2, 3, 1}, Line{7, 1, 3, 1, 1, 1},
                           Line{7, 1.5f, 3, 2, 2, 1}}) {
    SheetModel m;
    m.lines.push_back(line);
    try {
      SaveXlsx(m, dir.File("l.xlsx"));
      ADD_FAILURE() << "no error for line (" << line.x1 << ", " << line.y1 << ")-(" << line.x2
                    << ", " << line.y2 << ")";
    } catch (const Error& e) {
      EXPECT_THAT(e.what(), HasSubstr("line 7"));
      EXPECT_THAT(e.what(), HasSubstr("l.xlsx"));
    }
    // The error must come before a file appears under the target name, so that nobody takes an
    // incomplete report for a whole one.
    EXPECT_FALSE(fs::exists(dir.File("l.xlsx")));
  }
}

// ---- page breaks -----------------------------------------------------------------------------

TEST(XlsxWriter, MoreBreaksThanAWorksheetTakesSplitAtPageBoundaries) {
  TempDir dir;
  SheetModel m;
  m.name = "Sheet1";
  // A worksheet takes at most 1023 manual breaks, so 2500 pages need three worksheets of 1024,
  // 1024 and 452 pages.
  const int pages = 2500, rowsPerPage = 2;
  m.rows.resize(pages * rowsPerPage);
  for (int p = 0; p < pages; ++p) {
    const int first = p * rowsPerPage + 1;
    m.rows[static_cast<std::size_t>(first - 1)].cells = {Cell{std::string("page"), 0},
                                                         Cell{double(p + 1), 0}};
    m.rows[static_cast<std::size_t>(first - 1)].heightTwips = 400;
    // The first page starts at the top of the sheet and needs no break, so 2500 pages have 2499.
    if (p > 0) m.pageBreaks.push_back(first);
  }
  // Page 1025 begins at row 1024 * 2 + 1 = 2049, so the second merge belongs to the second
  // worksheet and has to be renumbered to rows 1 and 2.
  m.merges = {{1, 1, 2, 1}, {2049, 1, 2050, 1}};
  m.colWidthsTwips = {600, 2400};
  // Lies in row 2050, which becomes row 2 of the second worksheet, so its diagonal is expected in
  // B2.
  m.lines.push_back(Line{1, 1, 2050, 2, 2049, 1});
  SaveXlsx(m, dir.File("long.xlsx"));

  const std::vector<std::string> lines = CheckXlsx(dir.File("long.xlsx"));
  std::vector<std::string> sheets;
  std::vector<int> breaksPerSheet;
  for (const std::string& line : lines) {
    if (line.rfind("sheet ", 0) == 0) sheets.push_back(line.substr(6));
    // Counts the numbers after the word. A worksheet without breaks would add a 0, so the list
    // keeps one entry for each worksheet.
    if (line.rfind("breaks", 0) == 0) {
      std::istringstream in(line.substr(6));
      int n = 0;
      for (int b; in >> b;) ++n;
      breaksPerSheet.push_back(n);
    }
  }
  EXPECT_EQ(sheets, (std::vector<std::string>{"Sheet1", "Sheet1 (2)", "Sheet1 (3)"}));
  // 1024 pages a worksheet; the last one holds the remaining 452 pages, so 451 breaks.
  EXPECT_EQ(breaksPerSheet, (std::vector<int>{1023, 1023, 451}));

  // Page 1025 opens the second worksheet at its row 1, with its merge, line and widths.
  const std::vector<std::string> second(std::find(lines.begin(), lines.end(), "sheet Sheet1 (2)"),
                                        std::find(lines.begin(), lines.end(), "sheet Sheet1 (3)"));
  EXPECT_THAT(second,
              Contains("cell B1 | n 1025.0 | 宋体 10 | general bottom | General | - - - -"));
  EXPECT_THAT(second, Contains("merge A1:A2"));
  EXPECT_THAT(second,
              Contains("cell B2 | - | 宋体 10 | general bottom | General | - - - - diagup"));
  EXPECT_THAT(second, Contains("row 1 height=20"));
  EXPECT_THAT(second, Contains(HasSubstr("col B width=")));
  EXPECT_THAT(second, Contains(HasSubstr("breaks 3 5 7 ")));

  // Loading gives the first worksheet alone, with the 1023 breaks it was saved with.
  const SheetModel first = LoadXlsx(dir.File("long.xlsx"));
  EXPECT_EQ(first.pageBreaks.size(), 1023u);
  // Page 1024 starts at row 1023 * 2 + 1 = 2047, the last row with values in this worksheet. Row
  // 2048 is empty, so the number of loaded rows is only bounded.
  EXPECT_EQ(std::get<double>(ValueAt(first, 2047, 2)), 1024.0);  // page 1024 ends the first
  EXPECT_LE(first.rows.size(), 2048u);
}

TEST(XlsxWriter, AMergeAcrossTheSplitIsAnError) {
  TempDir dir;
  SheetModel m;
  // Puts a break before each of the rows 2 to 1101, so the first 1024 pages are one row each and
  // the first worksheet ends with row 1024.
  for (int p = 1; p <= 1100; ++p) m.pageBreaks.push_back(p + 1);
  m.rows.resize(1200);
  // Row 1024 would end one worksheet and row 1025 open the next, and no merge can reach over both.
  // The save fails instead of cutting it in two.
  m.merges = {{1024, 1, 1025, 1}};
  EXPECT_THROW(SaveXlsx(m, dir.File("m.xlsx")), Error);
}

// ---- saving failures -------------------------------------------------------------------------

// ---- texts XML cannot carry ------------------------------------------------------------------

// The saved file is well-formed (openpyxl reads it) and every text reads back as it was: the
// characters XML cannot hold are written in the format's escape _xHHHH_.
TEST(XlsxWriter, TextsWithCharactersXmlCannotHoldReadBackAsTheyWere) {
  TempDir dir;
  // The first text needs its length, as a plain literal would end at the NUL. 11 also counts the
  // closing NUL, so the text has one inside and one at its end. A raw CR would be read as LF by an
  // XML parser, and a literal _x0041_ would come back as "A", so both must be escaped too.
  const std::vector<std::string> texts = {
      std::string("nul\0inside", 11),
      "bell\x07 vt\x0b ff\x0c esc\x1b us\x1f",
      "cr\rlf\ntab\t",
      "noncharacters \xef\xbf\xbf and \xef\xbf\xbe, U+FFFD \xef\xbf\xbd stays",
      "del\x7f and U+10FFFF \xf4\x8f\xbf\xbf",
      "_x0041_ _xFFFF_ _x000D_ literal",
      "\x01",
  };
  SheetModel m;
  m.rows.resize(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) m.rows[i].cells = {Cell{texts[i], 0}};
  const std::string path = dir.File("texts.xlsx");
  SaveXlsx(m, path);
  EXPECT_FALSE(CheckXlsx(path).empty());  // openpyxl refuses a file that is not well-formed
  const SheetModel back = LoadXlsx(path);
  ASSERT_EQ(back.rows.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Stops before the index below: a text that got lost could leave the row without a cell.
    ASSERT_FALSE(back.rows[i].cells.empty()) << i;
    EXPECT_EQ(std::get<std::string>(back.rows[i].cells[0].value), texts[i]) << i;
  }
}

// A text that is not UTF-8 has no place in the file: the save fails naming the cell and leaves
// no file behind.
TEST(XlsxWriter, TextThatIsNotUtf8IsAnErrorNamingTheCell) {
  TempDir dir;
  // One case for each way to break UTF-8: bytes of another encoding, a surrogate, a character
  // written too long, a sequence cut short, a value above the last code point, and a continuation
  // byte without a start.
  const char* texts[] = {
      "GBK \xb9\xa4\xb3\xcc",  // 工程 in GBK
      "surrogate \xed\xa0\x80", "overlong \xc0\x80",
      "cut \xe5\xb7",           "beyond U+10FFFF \xf4\x90\x80\x80",
      "lone continuation \x80",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    SheetModel m;
    m.rows.resize(2);
    // The first cell is fine and the bad one stands beside it in row 2, so the expected "cell B2"
    // shows that the error gives the real position.
    m.rows[1].cells = {Cell{std::string("fine"), 0}, Cell{std::string(text), 0}};
    const std::string path = dir.File("bad.xlsx");
    try {
      SaveXlsx(m, path);
      ADD_FAILURE() << "saved";
    } catch (const Error& e) {
      EXPECT_THAT(e.what(), HasSubstr("cell B2"));
      EXPECT_THAT(e.what(), HasSubstr("not valid UTF-8"));
    }
    // The directory must be quite empty, which covers the target and any file the writer used on
    // the way.
    EXPECT_TRUE(fs::is_empty(fs::path(path).parent_path()));
  }
}

TEST(XlsxWriter, AFailedSaveKeepsTheEarlierFile) {
  TempDir dir;
  const std::string path = dir.File("keep.xlsx");
  SaveXlsx(EveryPropertySheet(), path);
  const std::string before = ReadBytes(path);
  SheetModel bad;
  bad.rows.resize(1);
  // NaN cannot be written as a number in the file. The save has to fail on it after a good file
  // already stands at the path.
  bad.rows[0].cells = {Cell{std::numeric_limits<double>::quiet_NaN(), 0}};
  try {
    SaveXlsx(bad, path);
    ADD_FAILURE() << "NaN saved";
  } catch (const Error& e) {
    EXPECT_THAT(e.what(), HasSubstr("cell A1"));
  }
  // Compared byte by byte, because a file written anew with the same contents would not prove that
  // the old one was left alone.
  EXPECT_EQ(ReadBytes(path), before);
  // Nothing of the failed save is left beside the file.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"keep.xlsx"});
}

// A path that cannot take the file fails naming it and the reason, and leaves nothing behind.
TEST(XlsxWriter, AnUnwritablePathIsAnErrorNamingTheReason) {
  TempDir dir;
  // The folder is not empty, so replacing it with a file would lose something. The check after the
  // loop shows that its contents survived.
  fs::create_directories(dir.File("folder.xlsx/inside"));
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.File("no/such/dir/x.xlsx"), "No such file or directory"},
      {dir.File("folder.xlsx"), "is a folder"},
  };
  for (const auto& c : cases) {
    try {
      SaveXlsx(SheetModel{}, c.path);
      ADD_FAILURE() << "saved to " << c.path;
    } catch (const Error& e) {
      // Both parts are needed in the message: the path tells which file failed, and the reason
      // tells the user what to do about it.
      EXPECT_THAT(e.what(), HasSubstr(c.path));
      EXPECT_THAT(e.what(), HasSubstr(c.reason));
    }
  }
  EXPECT_TRUE(fs::exists(dir.File("folder.xlsx/inside")));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.File(""))) ++entries;
  EXPECT_EQ(entries, 1u);  // the folder only
}

// Saves of one file at the same time each write a file of their own: every save succeeds and
// the file is always one whole workbook. A file another save left behind (a save killed
// halfway, or one still running) is not touched.
TEST(XlsxWriter, SavesOfOneFileAtTheSameTimeDoNotMix) {
  TempDir dir;
  const std::string path = dir.File("same.xlsx");
  // A likely name for an unfinished save. It must keep its contents to the end, so a writer may
  // not use this fixed name for its own work.
  const std::string other = path + ".saving";
  std::ofstream(other, std::ios::binary) << "another save's file";
  std::vector<SheetModel> models(2);
  for (int k = 0; k < 2; ++k) {
    models[k].rows.resize(300);
    for (auto& row : models[k].rows) {
      // Each row carries its saver's number, so rows of two saves mixed in one file would show.
      row.cells = {Cell{std::string("saver ") + std::to_string(k), 0}, Cell{double(k), 0}};
    }
  }
  std::vector<std::string> failures;
  std::mutex mutex;
  std::vector<std::thread> savers;
  for (int k = 0; k < 2; ++k) {
    // k is captured by value since the loop goes on while the thread runs. The models are only
    // read and need no lock.
    savers.emplace_back([&, k] {
      for (int round = 0; round < 10; ++round) {
        try {
          SaveXlsx(models[k], path);
        } catch (const Error& e) {
          // Both threads may report a failure, so the list is changed under the lock. It is read
          // after the join, when no thread is left.
          std::lock_guard<std::mutex> lock(mutex);
          failures.push_back(e.what());
        }
      }
    });
  }
  for (auto& saver : savers) saver.join();
  EXPECT_THAT(failures, ::testing::IsEmpty());
  const SheetModel back = LoadXlsx(path);
  ASSERT_EQ(back.rows.size(), 300u);
  const std::string first = std::get<std::string>(back.rows[0].cells[0].value);
  // Which saver comes last is open, so the test compares the last row with the first and expects
  // no certain number.
  EXPECT_EQ(std::get<std::string>(back.rows[299].cells[0].value), first);
  EXPECT_EQ(ReadBytes(other), "another save's file");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.File(""))) ++entries;
  EXPECT_EQ(entries, 2u);  // the file and the other save's file
}

// ---- broken input ----------------------------------------------------------------------------

TEST(XlsxReader, BrokenFilesGiveAnErrorNamingTheFile) {
  TempDir dir;
  // Half of a good workbook serves as the truncated file: it starts like a zip, but the directory
  // at its end is missing.
  const std::string good = ReadBytes(kTemplate);
  struct Case {
    std::string label, bytes, message;
  };
  auto withSheet = [&](const std::string& xml) { return MakeZip(MinimalParts(xml), dir); };
  // Leaves out one part while the others still refer to it, so the reader has to notice a relation
  // that leads nowhere.
  auto without = [&](const std::string& part) {
    auto parts = MinimalParts(SheetXml(""));
    std::erase_if(parts, [&](const auto& p) { return p.first == part; });
    return MakeZip(parts, dir);
  };
  // The message fragments tell the cases apart, so a file that fails for another reason than the
  // intended one does not pass. Where a cell is at fault its reference is expected as well, such
  // as A1 for a shared string 3 that does not exist.
  const std::vector<Case> cases = {
      {"empty file", "", "no readable zip"},
      {"not a zip", "this is a text file, not a workbook", "no readable zip"},
      {"truncated zip", good.substr(0, good.size() / 2), "zip"},
      {"no workbook", without("xl/workbook.xml"), "no workbook"},
      {"no worksheet part", without("xl/worksheets/sheet1.xml"), "worksheet part"},
      {"bad XML", withSheet("<worksheet><sheetData><row>"), "bad XML"},
      {"absurd row", withSheet(SheetXml(R"(<row r="99999999"/>)")), "bad row number"},
      {"absurd column", withSheet(SheetXml(R"(<row r="1"><c r="ZZZZ1"/></row>)")),
       "bad cell reference"},
      {"missing shared string",
       withSheet(SheetXml(R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)")),
       "cell A1 names shared string 3"},
      {"missing style", withSheet(SheetXml(R"(<row r="1"><c r="A1" s="5"/></row>)")),
       "cell A1 names cell format 5"},
      {"text for a number", withSheet(SheetXml(R"(<row r="1"><c r="B1"><v>x1</v></c></row>)")),
       "cell B1 holds no number"},
      {"bad merge",
       withSheet(R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                 R"(<sheetData/><mergeCells><mergeCell ref="A1:"/></mergeCells></worksheet>)"),
       "bad merged range"},
  };
  for (const Case& c : cases) {
    const std::string name = "broken " + c.label + ".xlsx";
    try {
      // The bytes come from memory and the name serves for the message alone, so no file of that
      // name has to exist.
      LoadXlsxFromMemory(c.bytes, name);
      ADD_FAILURE() << c.label << ": no error";
    } catch (const Error& e) {
      EXPECT_THAT(e.what(), HasSubstr(name)) << c.label;
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.label;
    }
  }
  // A file that cannot be read says why, naming it.
  fs::create_directories(dir.File("folder.xlsx"));
  const struct {
    std::string path;
    const char* reason;
  } files[] = {
      {dir.File("missing.xlsx"), "No such file or directory"},
      {dir.File("folder.xlsx"), "is a folder"},
      {"/dev/null", "is not a regular file"},
  };
  // Three paths that fail for different reasons. /dev/null opens without trouble and reads as
  // empty, so the reader has to look at the kind of file to give this reason.
  for (const auto& f : files) {
    try {
      LoadXlsx(f.path);
      ADD_FAILURE() << f.path << ": no error";
    } catch (const Error& e) {
      EXPECT_THAT(e.what(), HasSubstr(f.path));
      EXPECT_THAT(e.what(), HasSubstr(f.reason));
    }
  }
}

TEST(XlsxReader, AZipBombStopsAtTheCap) {
  TempDir dir;
  std::string huge = SheetXml("");
  // The blanks go in before the closing tag, so the XML stays well-formed and nothing but the size
  // can stop the reader.
  huge.insert(huge.size() - std::string("</worksheet>").size(), std::string(130u << 20, ' '));
  const std::string bytes = MakeZip(MinimalParts(huge), dir);
  // 130 MiB of blanks shrink to less than 2 MiB. A limit on the size of the file would let this
  // through, so the limit has to apply while the part inflates.
  ASSERT_LT(bytes.size(), 2u << 20);
  try {
    LoadXlsxFromMemory(bytes, "bomb.xlsx");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_THAT(e.what(), HasSubstr("bomb.xlsx"));
    EXPECT_THAT(e.what(), HasSubstr("inflates to more than"));
  }
}

TEST(XlsxReader, ReadsInlineAndRichTextAndBooleans) {
  TempDir dir;
  // The row starts at 2, so row 1 exists without a height. The boolean cell has no reference and
  // takes the column after C2, which is D. The last text ends in an escape that stands for a CR.
  auto parts = MinimalParts(SheetXml(
      R"(<row r="2" ht="20.5"><c r="A2" t="inlineStr"><is><t xml:space="preserve"> 前后 </t></is></c>)"
      R"(<c r="C2" t="s"><v>0</v></c><c t="b"><v>1</v></c><c r="F2" t="str"><v>f_x000D_</v></c></row>)"));
  parts.push_back(
      {"xl/sharedStrings.xml",
       R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
       R"(<si><r><t>富</t></r><r><rPr><b/></rPr><t>文本</t></r><rPh><t>ふ</t></rPh></si></sst>)"});
  // Adds the relation to the shared strings, without which the reader would not find that part.
  // The sheet's target starts with a slash here, so paths from the root and paths relative to the
  // workbook are both covered.
  parts[2].second =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml"/>)"
      R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
      R"(</Relationships>)";
  const SheetModel m = LoadXlsxFromMemory(MakeZip(parts, dir), "rich.xlsx");
  EXPECT_EQ(m.name, "S");
  EXPECT_EQ(std::get<std::string>(ValueAt(m, 2, 1)), " 前后 ");
  // The two runs are joined into one text. The reading aid in rPh is no part of it and must not be
  // appended.
  EXPECT_EQ(std::get<std::string>(ValueAt(m, 2, 3)), "富文本");
  EXPECT_EQ(std::get<double>(ValueAt(m, 2, 4)), 1.0);
  EXPECT_EQ(std::get<std::string>(ValueAt(m, 2, 6)), "f\r");
  // The file gives heights in points: 20.5 * 20 is 410 twips.
  EXPECT_EQ(m.rows[1].heightTwips, 410);
  EXPECT_EQ(m.rows[0].heightTwips, -1);
}

// Spreadsheet programs store fonts the sheet cannot set (LibreOffice goes up to 999.9 points,
// a hand-edited file may say 0.5 or leave the name empty). The reader brings them into what
// SetFont takes, so that applying a template cell's format to the data cells cannot fail.
TEST(XlsxReader, FontsAreReadAsTheSheetCanSetThem) {
  TempDir dir;
  // Each cell names a cell format by its index, and each format names the font of the same index,
  // so columns 1 to 4 show fonts 0 to 3.
  auto parts = MinimalParts(SheetXml(
      R"(<row r="1"><c r="A1" s="0"/><c r="B1" s="1"/><c r="C1" s="2"/><c r="D1" s="3"/></row>)"));
  parts.push_back(
      {"xl/styles.xml",
       R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fonts>)"
       R"(<font><sz val="0.5"/><name val="宋体"/></font><font><sz val="500"/><name val="宋体"/></font>)"
       R"(<font><sz val="10.5"/><name val=""/></font><font><sz val="409"/><name val="黑体"/></font>)"
       R"(</fonts><cellXfs><xf fontId="0"/><xf fontId="1"/><xf fontId="2"/><xf fontId="3"/>)"
       R"(</cellXfs></styleSheet>)"});
  parts[2].second =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
      R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
      R"(</Relationships>)";
  const SheetModel m = LoadXlsxFromMemory(MakeZip(parts, dir), "fonts.xlsx");
  struct Case {
    int col;
    const char* name;
    int twentieths;
  };
  // Sizes are brought into the range of 1 to 409 points: 0.5 becomes 1 point or 20, and 500
  // becomes 409 or 8180. The last font sits on the limit and stays as it is. An empty name becomes
  // Calibri, and its size of 10.5 points is kept as 210.
  for (const Case& c : {Case{1, "宋体", 20}, Case{2, "宋体", 8180}, Case{3, "Calibri", 210},
                        Case{4, "黑体", 8180}}) {
    SCOPED_TRACE(c.col);
    const FontStyle& font = StyleAt(m, 1, c.col).font;
    EXPECT_EQ(font.name, c.name);
    EXPECT_EQ(font.sizeTwentieths, c.twentieths);
  }
}

}  // namespace
}  // namespace qzv::sheet
