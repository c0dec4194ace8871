// The public interface of the report library libQZV_YS_CTJJ.
//
// A host application loads the library and calls its 90 entry points (declared at the end of
// this header, C linkage). The entry points take three host objects, declared here as C++
// interfaces:
//   - Connection: the host's open project database;
//   - Sheet:      the host's spreadsheet, already holding the report's template;
//   - Printer:    the host's printer, of which only the page geometry is read.
// The library ships default implementations of all three (an SQLite database, an in-memory
// sheet that loads and saves .xlsx, a paper-size printer); a host may bring its own.
//
// Texts. Every text that crosses these interfaces is UTF-8, except the result texts of the
// entry points, which are zero-terminated GBK (code page 936) constants owned by the library:
// valid while the library is loaded, never freed by the host.
//
// Errors. _ef_Refresh and _ef_Report never return a failure text. A failure of the database,
// of a conversion, of the printer or of the sheet leaves the entry point as a C++ exception of
// type qzv::Error, whose what() is a UTF-8 message naming what failed and where (table, column,
// row, statement). What the call had done by then stays: a refresh leaves its work table emptied
// and filled up to the failing row, a layout leaves the sheet laid out up to the failing step.
// _ef_Create turns a failing CREATE TABLE into its failure text and throws nothing for it.
// The entry points are not thread-safe: the host calls one at a time.
#ifndef QZV_QZV_H_
#define QZV_QZV_H_

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#if defined(QZV_BUILDING_LIBRARY)
#define QZV_API __attribute__((visibility("default")))
#else
#define QZV_API
#endif

namespace qzv {

// The one error type of the library. The message is UTF-8.
class QZV_API Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message);
  ~Error() override;
};

// ---------------------------------------------------------------------------------------------
// Database
// ---------------------------------------------------------------------------------------------

// The value of one database field: NULL, a whole number, a floating-point number or a text.
//
// The reading rules of the project database live here and nowhere else:
//   - AsText():    NULL gives "", a whole number its decimal digits, a float its FloatToStr text;
//   - AsFloat():   NULL gives 0, a text is read with StrToFloat (an error when it is no number);
//   - AsInteger(): NULL gives 0, a float is rounded half to even, a text is read as a number;
//   - ToDouble(), ToText(): the conversions of a variant, which fail on NULL with
//     "Could not convert variant of type (Null) into type (Double)" (or (String));
//   - Add(): the sum of two variants, NULL when either is NULL.
class QZV_API Variant {
 public:
  enum class Kind { kNull, kInteger, kFloat, kText };

  Variant() = default;
  static Variant Integer(std::int64_t value);
  static Variant Float(double value);
  static Variant Text(std::string value);

  Kind kind() const;
  bool IsNull() const { return kind() == Kind::kNull; }

  std::string AsText() const;
  double AsFloat() const;
  std::int64_t AsInteger() const;

  double ToDouble() const;
  std::string ToText() const;

  static Variant Add(const Variant& a, const Variant& b);

  // The stored value, for code that must look at it as it is.
  const std::variant<std::monostate, std::int64_t, double, std::string>& value() const {
    return value_;
  }

  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string> value_;
};

// One column of a table as the database declares it; `type` is the declared type text, for
// example "VarChar(20)", "LongChar", "Double", "Integer".
struct ColumnInfo {
  std::string name;
  std::string type;
};

// The rows of a query, read in full: field names in order and one vector of values per row.
struct RecordSet {
  std::vector<std::string> fields;
  std::vector<std::vector<Variant>> rows;
};

// An open project database. Statements are written in the host's SQL dialect (Jet SQL as the
// reports write it); an implementation translates them to its own engine. Names of tables and
// fields match without regard to case. Parameters are bound in order to '?' placeholders.
class QZV_API Connection {
 public:
  virtual ~Connection();

  // The connection text, for example "Provider=SQLite;Data Source=/path/project.db".
  virtual std::string ConnectionString() const = 0;

  // Runs a statement that returns no rows. Throws Error naming the statement when it fails.
  virtual void Execute(std::string_view sql, const std::vector<Variant>& params = {}) = 0;

  // Runs a query and reads all of its rows. Rows come in the order the statement asks for;
  // without ORDER BY, in the stored order of the table (stable for the same file).
  virtual RecordSet Select(std::string_view sql, const std::vector<Variant>& params = {}) = 0;

  // The columns of a table in their stored order. Throws Error when the table does not exist.
  virtual std::vector<ColumnInfo> TableColumns(std::string_view table) = 0;

  // Groups the following statements into one transaction, ended by Commit. Transactions do
  // not nest: a Begin inside an open transaction is an error.
  virtual void BeginTransaction() = 0;
  virtual void Commit() = 0;
};

// ---------------------------------------------------------------------------------------------
// Spreadsheet
// ---------------------------------------------------------------------------------------------

// Horizontal alignment codes (first argument of SetAlignment). The codes count from 1, as the
// reports write them: a heading name left (2), a subtotal label centred (3), a total right (4).
enum : std::int16_t {
  kHAlignGeneral = 1,
  kHAlignLeft = 2,
  kHAlignCenter = 3,
  kHAlignRight = 4,
  kHAlignFill = 5,
  kHAlignJustify = 6,
  kHAlignCenterAcross = 7,
};
// Vertical alignment codes (third argument of SetAlignment), counting from 1 likewise.
enum : std::int16_t { kVAlignTop = 1, kVAlignCenter = 2, kVAlignBottom = 3 };
// Border codes of SetBorder.
enum : std::int16_t { kBorderKeep = -1, kBorderNone = 0, kBorderThin = 1, kBorderThick = 2 };

// The format object of a sheet, used for merges: MergeCells true merges the selection when the
// object is applied, false splits every merge the selection touches.
class QZV_API FormatObject {
 public:
  virtual ~FormatObject();
  virtual bool MergeCells() const = 0;
  virtual void SetMergeCells(bool merge) = 0;
};

// The report sheet. Rows and columns count from 1. Sizes are twips (1440 to the inch). Row
// heights and column widths are signed 16-bit values; a height or width set outside 0..32767 is
// clamped into it. Operations act on the active cell or the selection: SetActiveCell selects its
// cell; SetSelection makes its top-left cell the active cell. A failing call throws Error.
class QZV_API Sheet {
 public:
  virtual ~Sheet();

  virtual void SetActiveCell(int row, int col) = 0;
  virtual void SetSelection(int row1, int col1, int row2, int col2) = 0;

  virtual std::int16_t GetColWidth(int col) = 0;
  virtual void SetColWidth(int col, int widthTwips) = 0;
  virtual std::int16_t GetRowHeight(int row) = 0;
  virtual void SetRowHeight(int row, int heightTwips) = 0;

  // Kind 3 inserts a whole empty row at the active row; it and every row, merge and line object
  // at or below it move down one. A page break set on the active row stays there, so the new
  // row starts that page; breaks below it move down. No other kind is supported.
  virtual void InsertAtActiveCell(int kind) = 0;

  // Copies the selection (contents, formats, borders and the merges lying wholly inside it);
  // PasteToSelection writes the copy into a selection of the same shape.
  virtual void CopySelection() = 0;
  virtual void PasteToSelection() = 0;

  // Row starts a new printed page; rows inserted at Row later stay below the break.
  virtual void SetRowPageBreak(int row) = 0;

  // Sets every row of row1..row2 to the height its contents in col1..col2 need.
  virtual void AutoFitRowHeights(int row1, int col1, int row2, int col2, bool keepLarger) = 0;

  // On the selection: edges outline, left, right, top, bottom and the inside lines (sixth), each
  // -1 keep, 0 none, 1 thin, 2 thick; five colours (0 black).
  virtual void SetBorder(std::int16_t outline, std::int16_t left, std::int16_t right,
                         std::int16_t top, std::int16_t bottom, std::int16_t inside,
                         std::int32_t outlineColor, std::int32_t leftColor, std::int32_t rightColor,
                         std::int32_t topColor, std::int32_t bottomColor) = 0;

  // SetFont takes the size in whole points; GetFont gives it in twentieths of a point.
  virtual void SetFont(const std::string& name, std::int32_t charSet, std::int16_t sizePoints,
                       bool bold, bool italic, bool underline, bool strikeout, std::int32_t color,
                       bool outline, bool shadow) = 0;
  virtual void GetFont(std::string& name, std::int32_t& charSet, std::int16_t& sizeTwentieths,
                       bool& bold, bool& italic, bool& underline, bool& strikeout,
                       std::int32_t& color, bool& outline, bool& shadow) = 0;

  // The second argument is the cell's word-wrap flag; the fourth the text orientation (0).
  virtual void SetAlignment(std::int16_t hAlign, bool wordWrap, std::int16_t vAlign,
                            std::int16_t orientation) = 0;
  virtual void GetAlignment(std::int16_t& hAlign, bool& wordWrap, std::int16_t& vAlign,
                            std::int16_t& orientation) = 0;

  virtual std::unique_ptr<FormatObject> GetFormatObject() = 0;
  virtual void ApplyFormatObject(const FormatObject& format) = 0;

  // Kind 1 (a line) from (x1, y1) to (x2, y2): x counts column edges from 0, y row edges from 0.
  // Returns the new object's id.
  virtual int AddDrawingObject(int kind, float x1, float y1, float x2, float y2) = 0;
  virtual void SelectDrawingObject(int id) = 0;
  virtual void SetDrawingObjectOption(std::int16_t option) = 0;

  // Text and Number write the active cell (the top-left cell of a selection) and read it back.
  virtual std::string Text() = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual double Number() = 0;
  virtual void SetNumber(double value) = 0;

  virtual std::string NumberFormat() = 0;
  virtual void SetNumberFormat(std::string_view format) = 0;
  virtual void SetMultiLineFlag(bool multiLine) = 0;
  virtual void SetPageLabelFlag(bool pageLabel) = 0;

  virtual double PrintLeftMargin() = 0;
  virtual double PrintTopMargin() = 0;
  virtual double PrintRightMargin() = 0;
  virtual double PrintBottomMargin() = 0;

  virtual bool Visible() = 0;
  virtual void SetVisible(bool visible) = 0;

  // The extent of what the sheet holds: the last used row and the last used column, 0 when
  // nothing is used. A row or column is used when a cell in it has a value or a format other
  // than the sheet's default, or a merge covers part of it; a row also when it has a height of
  // its own. Column widths, page breaks and line objects do not count. Meant to be read once
  // per call (for example to check a template before laying it out), not per cell.
  virtual int LastRow() = 0;
  virtual int LastCol() = 0;
};

// ---------------------------------------------------------------------------------------------
// Printer
// ---------------------------------------------------------------------------------------------

// Device capability indices of DeviceCaps.
enum : int { kHorzRes = 8, kVertRes = 10, kLogPixelsX = 88, kLogPixelsY = 90 };

// The host's printer, for its current paper and orientation.
class QZV_API Printer {
 public:
  virtual ~Printer();
  // The printable width (kHorzRes) and height (kVertRes) in dots, and the dots per inch
  // (kLogPixelsX, kLogPixelsY). Throws Error when there is no current printer or the index is
  // not one of these four.
  virtual int DeviceCaps(int index) const = 0;
};

// ---------------------------------------------------------------------------------------------
// Host folder
// ---------------------------------------------------------------------------------------------

// The library finds the files the host keeps beside its program (FBFXGCLQD.ini and
// system/BaoBiao.TBL) in the host folder: by default the folder of the running executable.
// SetHostFolder makes `folder` the host folder for every later call, for hosts that keep these
// files elsewhere; a missing closing '/' is added, and an empty text goes back to the
// executable's folder. Like the entry points, it is not thread-safe.
QZV_API void SetHostFolder(std::string folder);

}  // namespace qzv

// ---------------------------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------------------------

#define QZV_DECLARE_UNIT_ENTRIES(Prefix)                                                 \
  QZV_API const char* Prefix##_ef_Create(qzv::Connection* connection);                   \
  QZV_API const char* Prefix##_ef_Refresh(qzv::Connection* connection);                  \
  QZV_API const char* Prefix##_ef_Report(qzv::Connection* connection, qzv::Sheet* sheet, \
                                         qzv::Printer* printer);                         \
  QZV_API const char* Prefix##_ef_OFList();

extern "C" {
QZV_DECLARE_UNIT_ENTRIES(CTJJ_YSB1)
QZV_DECLARE_UNIT_ENTRIES(CTJJ_YSB2)
QZV_DECLARE_UNIT_ENTRIES(CTJJ_YSB3)
QZV_DECLARE_UNIT_ENTRIES(CTJJ_YSB4)
QZV_DECLARE_UNIT_ENTRIES(CTJJ_YSB5)
QZV_DECLARE_UNIT_ENTRIES(GB_ZSGCYSB)
QZV_DECLARE_UNIT_ENTRIES(GB_ZSGCLYLB)
QZV_DECLARE_UNIT_ENTRIES(GB_ZHDJYSFXB)
QZV_DECLARE_UNIT_ENTRIES(ZYCLTJB)
QZV_DECLARE_UNIT_ENTRIES(GB_FBFXGCLZHDJJSB)
QZV_DECLARE_UNIT_ENTRIES(GB_FBFXGCLZHDJJSB_BHMC)
QZV_DECLARE_UNIT_ENTRIES(GB_ZYCLTJB_HZJC)
QZV_DECLARE_UNIT_ENTRIES(GB_FBFXGCLQDJJB_HBZ)
QZV_DECLARE_UNIT_ENTRIES(GB_GCLQDMXB_HZCF)
QZV_DECLARE_UNIT_ENTRIES(FBFXGCLQDZHDJFXB)
QZV_DECLARE_UNIT_ENTRIES(GB_FBFXGCLQDJJB_HFB)
QZV_DECLARE_UNIT_ENTRIES(GB_FBFXGCLQDJJB)
QZV_DECLARE_UNIT_ENTRIES(FBFXGCLQDZHDJFXB5)
QZV_DECLARE_UNIT_ENTRIES(FBFXGCLQDZHDJFXB6)
QZV_DECLARE_UNIT_ENTRIES(GB_ZYCLJGB_HZJC)
QZV_DECLARE_UNIT_ENTRIES(OT_SBMXB)
QZV_DECLARE_UNIT_ENTRIES(OT_WJJCHZB)
QZV_API const char* FBFXGCLQDZHDJFXB_ef_ofxhsp();
QZV_API const char* FBFXGCLQDZHDJFXB5_ef_ofxhsp();
}

#undef QZV_DECLARE_UNIT_ENTRIES

#endif  // QZV_QZV_H_
