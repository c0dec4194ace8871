// The .xlsx reader: turns the first worksheet of a workbook into a SheetModel.
//
// What it reads: cell values (shared strings, rich text runs joined, inline strings, numbers,
// booleans as 1 and 0, cached formula results), the cell formats of styles.xml (font name, size,
// bold, italic, underline, strike-out, outline, shadow, colour; horizontal and vertical
// alignment, wrap and text rotation; number format; the four edges and the diagonal-up line of
// the border), merges, row heights and the default row height, column widths, print margins,
// paper size, orientation and manual row page breaks. Everything else in the file (fills,
// formulas, comments, drawings, further sheets) is ignored.
//
// What it promises: any input gives either a model or an Error that names the file and what is
// wrong with it; inflated sizes, row and column numbers and the number of cells are capped, so
// a damaged or hostile file cannot make it crash or allocate without bound.
#include <sys/stat.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

#include "platform/sheet/xlsx.h"
#include "platform/sheet/xlsx_zip.h"
#include "qzv/qzv.h"

namespace qzv::sheet {

namespace {

// Turns the bytes of a workbook package into one SheetModel, following relationships from the
// package to the workbook part and on to its first sheet. LoadXlsx checks and reads a file, then
// hands the bytes to LoadXlsxFromMemory, which runs a new Reader once. The Reader stores shared
// strings and cell formats by position, the number a cell quotes, so both lists must be filled
// before the worksheet is walked. Within the worksheet, cells and merges come before column
// widths, whose long ranges are cut to the columns in use. Small parsers return an empty optional
// or false on bad text, and their callers choose between a default and an Error.
constexpr int kMaxRows = 1048576;
// 16384 is column XFD, the largest value ParseCellRef accepts. Column ranges and cells without a
// reference are held to the same limit.
constexpr int kMaxCols = 16384;
// Cell slots allocated in all rows together (a row holds slots up to its last cell).
constexpr std::size_t kMaxCellSlots = 8u << 20;
// 256 shifted left by 20 is 268435456 bytes. LoadXlsx compares the file's size with this before it
// allocates the buffer; bytes passed straight to LoadXlsxFromMemory do not go through this check.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

using detail::ZipPackage;

// ---- small text helpers ---------------------------------------------------------------------

std::string_view LocalName(const char* qualified) {
  // pugixml does not resolve namespaces, so an element may arrive as "row" or "x:row" depending on
  // the prefix the file chose. Cutting at the colon makes both compare as "row". The view points
  // into the node's own name and must not outlive the document.
  std::string_view name(qualified);
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool Is(const pugi::xml_node& node, std::string_view local) {
  // The type test keeps text and comment nodes out of the loops over children().
  return node.type() == pugi::node_element && LocalName(node.name()) == local;
}

// Returns the first match in document order, or a null node. A null node has no children and its
// attributes read as empty, so lookups can be chained as in Child(Child(doc, "a"), "b") and a loop
// over an absent section simply runs zero times.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view local) {
  for (pugi::xml_node child : node.children()) {
    if (Is(child, local)) return child;
  }
  return {};
}

// The attribute with a namespace prefix and the given local name, such as r:id.
pugi::xml_attribute PrefixedAttribute(const pugi::xml_node& node, std::string_view local) {
  for (pugi::xml_attribute a : node.attributes()) {
    std::string_view name(a.name());
    const auto colon = name.find(':');
    // A name without a colon is passed over, so a plain "id" attribute does not match. The prefix
    // itself is not compared, because a file may bind the relationships namespace to something
    // other than "r".
    if (colon != std::string_view::npos && name.substr(colon + 1) == local) return a;
  }
  return {};
}

// Strips bytes up to and including the space character, which covers tabs, line breaks and other
// control bytes. The result is a view into the argument, so the caller's text must stay alive
// while it is used.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Accepts a value only when the whole trimmed text is one finite number. std::from_chars ignores
// the locale, so the decimal sign is a point on every machine. It takes no leading plus, hence the
// strip before it, and it does read "inf" and "nan", which the isfinite test turns away. Thus "
// +1.5 " gives 1.5, while "1.5x", an empty text and an overflowing exponent give nullopt.
std::optional<double> ParseDouble(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Follows the rules of ParseDouble for whole numbers: trailing characters make it fail, so "12.0"
// gives nullopt and not 12, and so does a number too large for long long.
std::optional<long long> ParseInt(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// `absent` is the answer when the attribute is not there, and it differs by use: <b/> without val
// means bold, so font flags pass true, while a row without "hidden" is shown, so such attributes
// pass false. A present attribute counts as true unless it is one of the three false spellings.
bool ParseBool(const pugi::xml_attribute& a, bool absent) {
  if (!a) return absent;
  std::string_view v = Trim(a.value());
  return !(v == "0" || v == "false" || v == "off");
}

// Three bytes are enough because the one caller builds cp from four hex digits, at most 0xFFFF,
// and has already turned away the surrogate range, which has no UTF-8 form.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Texts of the file escape characters that XML cannot carry as _xHHHH_ (a carriage return is
// _x000D_); a literal "_x" sequence is itself written with its underscore escaped.
std::string DecodeEscapes(std::string_view s) {
  // Texts without an escape start are returned as they are, which spares the scan below for the
  // common case.
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    // An escape is seven characters long, so the last one sits at i + 6 and must still be inside
    // the text. In "a_x000D_b" the match starts at 1, the digits are at 3 to 6, and reading goes
    // on at 8 with "b".
    if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
      std::uint32_t cp = 0;
      bool hex = true;
      for (std::size_t k = i + 2; k < i + 6; ++k) {
        const char c = s[k];
        cp <<= 4;
        if (c >= '0' && c <= '9')
          cp |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
          cp |= static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
          cp |= static_cast<std::uint32_t>(c - 'A' + 10);
        else
          hex = false;
      }
      // Four hex digits that name half of a surrogate pair are left in the text as written, as is
      // a sequence with a character that is not hex.
      if (hex && !(cp >= 0xD800 && cp <= 0xDFFF)) {
        AppendUtf8(out, cp);
        // Reading resumes after the closing underscore, so a decoded character is not looked at
        // again. That is what makes the escaped underscore work: "_x005F_x000D_" yields "_" and
        // then the plain characters "x000D_", which together are the literal "_x000D_".
        i += 7;
        continue;
      }
    }
    // When no escape was decoded here, one byte is copied and the scan moves by one, so an escape
    // that starts at the next byte is still found.
    out += s[i++];
  }
  return out;
}

// "B12" -> row 12, column 2. Columns are at most three letters.
bool ParseCellRef(std::string_view ref, int& row, int& col) {
  // Writes `row` and `col` only on success, at the very end. A caller that passes its running
  // column number keeps the old value after a failure.
  ref = Trim(ref);
  std::size_t i = 0;
  long c = 0;
  while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) {
    if (i >= 3) return false;
    // Letters are digits from 1 to 26 in base 26, with no zero. "AB" gives 1 * 26 + 2 = 28, and
    // "XFD" gives 24 * 676 + 6 * 26 + 4 = 16384, the last column allowed. Lower-case letters count
    // the same.
    c = c * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
    ++i;
  }
  // Both halves are needed: "12" has no letters and "B" has no digits.
  if (i == 0 || i == ref.size()) return false;
  long r = 0;
  for (std::size_t k = i; k < ref.size(); ++k) {
    // Stopping at eight digits keeps r below 100000000, so the multiplication cannot overflow even
    // where long has 32 bits. The real row limit is tested after the loop.
    if (!std::isdigit(static_cast<unsigned char>(ref[k])) || k - i >= 8) return false;
    r = r * 10 + (ref[k] - '0');
  }
  if (r < 1 || r > kMaxRows || c < 1 || c > kMaxCols) return false;
  row = static_cast<int>(r);
  col = static_cast<int>(c);
  return true;
}

// The reverse of ParseCellRef, used to name cells in error messages. Because the letters have no
// zero digit, 1 is taken off before each division: 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1,
// "A", so "AB". Column 26 gives "Z" and stops.
std::string CellName(int row, int col) {
  std::string letters;
  for (int c = col; c > 0; c = (c - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  }
  return letters + std::to_string(row);
}

// In the model -1 means "use the default size", so a size from the file must not come out
// negative: zero, negative values and NaN become 0. The upper bound is the largest std::int16_t
// and is tested before rounding, so the cast cannot overflow. A height of 14.25 points arrives as
// 285 and stays 285.
std::int16_t ClampTwips(double twips) {
  if (!(twips > 0)) return 0;
  if (twips > 32767) return 32767;
  return static_cast<std::int16_t>(std::lround(twips));
}

// A column width as the file stores it (whole pixels over the 7-pixel digit, padding
// included) in twips, through the one conversion shared with the writer.
std::int16_t FileColumnWidthToTwips(double fileWidth) {
  // The file counts padding in its width, while XlsxColumnWidthToTwips expects it left out, so the
  // value goes through whole pixels first. 9.140625 * 7 rounds to 64 pixels, (64 - 5) / 7 is about
  // 8.43 characters, and the shared conversion turns that back into 64 pixels, or 960 twips. Below
  // 12 pixels, one digit plus padding, the other scale applies: 6 pixels become 0.5 and then 90
  // twips. The two branches meet at exactly 1.0.
  const double pixels = std::round(std::clamp(fileWidth, 0.0, 4000.0) * 7.0);
  const double chars = pixels < 12 ? pixels / 12.0 : (pixels - 5.0) / 7.0;
  return ClampTwips(XlsxColumnWidthToTwips(chars));
}

// ---- the reading context ---------------------------------------------------------------------

struct Relationship {
  std::string type;    // the last segment of the relationship type, e.g. "worksheet"
  std::string target;  // the resolved part name
};

// Holds what must be shared between parts while one workbook is read. It is meant for a single
// Read(): the lists grow by appending, the slot count is not reset, and the indices in interned_
// belong to the style pool of the one model being built.
class Reader {
 public:
  Reader(const std::string& bytes, const std::string& name) : name_(name), zip_(bytes, name) {}

  SheetModel Read();

 private:
  // Being noreturn, it lets a check such as `if (!id) Fail(...)` be followed directly by a use of
  // *id. It also puts the caller's file name in front, so messages here start with the part or the
  // problem.
  [[noreturn]] void Fail(const std::string& what) const { throw Error(name_ + ": " + what); }

  void Parse(const std::string& part, pugi::xml_document& doc, const std::string& text) const;
  bool Load(const std::string& part, pugi::xml_document& doc);
  std::map<std::string, Relationship> Relationships(const std::string& part);

  void ReadSharedStrings(const std::string& part);
  void ReadStyles(const std::string& part);
  void ReadWorksheet(const std::string& part, SheetModel& model);
  void ReadSheetData(const pugi::xml_node& sheetData, const std::string& part, SheetModel& model);
  std::uint32_t StyleOf(long long xf, int row, int col, const std::string& part, SheetModel& model);

  std::string name_;
  ZipPackage zip_;
  // Indexed by the number a cell of type "s" stores in its <v>.
  std::vector<std::string> sharedStrings_;
  // Indexed by a cell's "s" attribute. These are the file's format numbers, which differ from the
  // indices of the model's StylePool; StyleOf translates between them.
  std::vector<CellStyle> xfs_;
  std::vector<std::optional<std::uint32_t>> interned_;  // per xf, its index in the model's pool
  // Counts the slots of all rows together, empty ones to the left of a cell included, since those
  // take memory too.
  std::size_t cellSlots_ = 0;
};

// Keeps the trailing slash, so "xl/workbook.xml" gives "xl/" and a part at the root gives an empty
// text. Callers can then append a file name directly in both cases.
std::string DirectoryOf(const std::string& part) {
  const auto slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target resolved against the directory of the part that names it.
std::string ResolveTarget(const std::string& baseDir, std::string_view target) {
  // A target with a leading slash counts from the package root and ignores baseDir; others are
  // relative. The result has no leading slash, as part names are used here.
  std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                : baseDir + std::string(target);
  std::vector<std::string> segments;
  std::stringstream in(joined);
  std::string segment;
  while (std::getline(in, segment, '/')) {
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // With "xl/worksheets/" as the base, "../media/a.png" becomes "xl/media/a.png". A ".." with
      // nothing left to remove is dropped, so the result stays within the package's names.
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  std::string out;
  for (const auto& s : segments) out += (out.empty() ? "" : "/") + s;
  return out;
}

void Reader::Parse(const std::string& part, pugi::xml_document& doc,
                   const std::string& text) const {
  // By default pugixml drops text made of white space alone, which would turn a string cell of
  // blanks into an empty one. parse_ws_pcdata_single keeps such text when it is its element's sole
  // child. load_buffer copies the bytes, so the document stays valid after Load's local text is
  // gone.
  const pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                      pugi::encoding_auto);
  if (!result) {
    Fail(part + ": bad XML (" + result.description() + " at byte " + std::to_string(result.offset) +
         ")");
  }
}

// False means that the package gave no such part, which some callers accept and others turn into
// an Error. Bad XML in a part that is there does not return: Parse throws.
bool Reader::Load(const std::string& part, pugi::xml_document& doc) {
  std::optional<std::string> text = zip_.Read(part);
  if (!text) return false;
  Parse(part, doc, *text);
  return true;
}

std::map<std::string, Relationship> Reader::Relationships(const std::string& part) {
  std::map<std::string, Relationship> out;
  const std::string dir = DirectoryOf(part);
  // The relationships of "xl/workbook.xml" live in "xl/_rels/workbook.xml.rels". A part without
  // that file has no relationships, so an empty map is returned and not an error.
  const std::string relsPart = dir + "_rels/" + part.substr(dir.size()) + ".rels";
  pugi::xml_document doc;
  if (!Load(relsPart, doc)) return out;
  for (pugi::xml_node rel : Child(doc, "Relationships").children()) {
    if (!Is(rel, "Relationship")) continue;
    // An external target is an address outside the package, and resolving it as a part name would
    // be meaningless.
    if (std::string_view(rel.attribute("TargetMode").value()) == "External") continue;
    std::string_view type = rel.attribute("Type").value();
    const auto slash = type.rfind('/');
    // Transitional and strict files use different type addresses that end in the same word, so
    // comparing the last segment serves both.
    if (slash != std::string_view::npos) type = type.substr(slash + 1);
    // When an Id occurs twice the later entry replaces the earlier one.
    out[rel.attribute("Id").value()] =
        Relationship{std::string(type), ResolveTarget(dir, rel.attribute("Target").value())};
  }
  return out;
}

SheetModel Reader::Read() {
  // The workbook part: named by the package relationships, xl/workbook.xml by convention.
  std::string workbookPart;
  {
    pugi::xml_document rels;
    if (Load("_rels/.rels", rels)) {
      for (pugi::xml_node rel : Child(rels, "Relationships").children()) {
        std::string_view type = rel.attribute("Type").value();
        // The length test must come first: for a shorter type, size() - 15 would wrap around and
        // substr would throw std::out_of_range, which is not the Error callers expect.
        if (Is(rel, "Relationship") && type.size() >= 15 &&
            type.substr(type.size() - 15) == "/officeDocument") {
          workbookPart = ResolveTarget("", rel.attribute("Target").value());
          break;
        }
      }
    }
    if (workbookPart.empty()) workbookPart = "xl/workbook.xml";
  }
  pugi::xml_document workbook;
  if (!Load(workbookPart, workbook)) Fail("no workbook (" + workbookPart + ") in the package");
  const auto rels = Relationships(workbookPart);

  // The first <sheet> in workbook order is taken, and its hidden state is not looked at.
  pugi::xml_node sheet = Child(Child(Child(workbook, "workbook"), "sheets"), "sheet");
  if (!sheet) Fail(workbookPart + ": the workbook lists no sheet");
  const pugi::xml_attribute rid = PrefixedAttribute(sheet, "id");
  const auto rel = rels.find(rid.value());
  // An absent attribute reads as "", so the lookup above is harmless, but `!rid` is tested as well
  // in case a relationship has an empty Id.
  if (!rid || rel == rels.end()) {
    Fail(workbookPart + ": the first sheet has no relationship to its part");
  }
  // A chart sheet is also listed under <sheets>, but its part holds no cells.
  if (rel->second.type != "worksheet") {
    Fail("the first sheet \"" + std::string(sheet.attribute("name").value()) +
         "\" is no worksheet (" + rel->second.type + ")");
  }

  // Strings and styles go first because ReadSheetData checks cell references against the filled
  // lists. A workbook without one of these relationships is accepted as long as its cells do not
  // refer to entries that are absent.
  for (const auto& [id, r] : rels) {
    if (r.type == "sharedStrings") ReadSharedStrings(r.target);
  }
  for (const auto& [id, r] : rels) {
    if (r.type == "styles") ReadStyles(r.target);
  }

  SheetModel model;
  // An empty or absent name leaves the model's own default name in place.
  if (const char* sheetName = sheet.attribute("name").value(); *sheetName) model.name = sheetName;
  ReadWorksheet(rel->second.target, model);
  return model;
}

// ---- shared strings ------------------------------------------------------------------------

// The text of an <si> or <is> element: its <t>, or its rich text runs joined (phonetic runs
// are not part of the text).
std::string StringItemText(const pugi::xml_node& item) {
  std::string text;
  for (pugi::xml_node child : item.children()) {
    if (Is(child, "t")) {
      text += child.text().get();
    } else if (Is(child, "r")) {
      text += Child(child, "t").text().get();
    }
  }
  // Decoding is done once on the joined text, after pugixml has already resolved the XML entities.
  return DecodeEscapes(text);
}

void Reader::ReadSharedStrings(const std::string& part) {
  pugi::xml_document doc;
  if (!Load(part, doc)) Fail("the shared strings part " + part + " is missing");
  for (pugi::xml_node si : Child(doc, "sst").children()) {
    // An empty <si> is stored too. Leaving it out would shift the entries after it, and cells
    // would show their neighbours' texts.
    if (Is(si, "si")) sharedStrings_.push_back(StringItemText(si));
  }
}

// ---- styles --------------------------------------------------------------------------------

const char* BuiltinNumberFormat(long long id) {
  // Covers the ids that a file may use without declaring them under numFmts. Ids outside the
  // table, such as 23, give a null pointer, and ReadStyles then leaves the format at "General".
  switch (id) {
    case 0:
      return "General";
    case 1:
      return "0";
    case 2:
      return "0.00";
    case 3:
      return "#,##0";
    case 4:
      return "#,##0.00";
    case 5:
      return "\"$\"#,##0_);(\"$\"#,##0)";
    case 6:
      return "\"$\"#,##0_);[Red](\"$\"#,##0)";
    case 7:
      return "\"$\"#,##0.00_);(\"$\"#,##0.00)";
    case 8:
      return "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)";
    case 9:
      return "0%";
    case 10:
      return "0.00%";
    case 11:
      return "0.00E+00";
    case 12:
      return "# ?/?";
    case 13:
      return "# ?\?/??";
    case 14:
      return "mm-dd-yy";
    case 15:
      return "d-mmm-yy";
    case 16:
      return "d-mmm";
    case 17:
      return "mmm-yy";
    case 18:
      return "h:mm AM/PM";
    case 19:
      return "h:mm:ss AM/PM";
    case 20:
      return "h:mm";
    case 21:
      return "h:mm:ss";
    case 22:
      return "m/d/yy h:mm";
    case 37:
      return "#,##0_);(#,##0)";
    case 38:
      return "#,##0_);[Red](#,##0)";
    case 39:
      return "#,##0.00_);(#,##0.00)";
    case 40:
      return "#,##0.00_);[Red](#,##0.00)";
    case 41:
      return "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)";
    case 42:
      return "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)";
    case 43:
      return "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)";
    case 44:
      return "_(\"$\"* #,##0.00_)_(\"$\"* \\(#,##0.00\\)_(\"$\"* \"-\"??_)_(@_)";
    case 45:
      return "mm:ss";
    case 46:
      return "[h]:mm:ss";
    case 47:
      return "mmss.0";
    case 48:
      return "##0.0E+0";
    case 49:
      return "@";
    default:
      return nullptr;
  }
}

// The 64 colours of the legacy palette, as 0xRRGGBB.
constexpr std::uint32_t kIndexedColors[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

std::int32_t RgbToBgr(std::uint32_t rgb) {
  // Swaps the outer bytes and leaves green where it is: 0xFF6600 becomes 0x0066FF. Bits above the
  // low 24 are dropped.
  return static_cast<std::int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// A <color> element as 0x00BBGGRR; theme colours other than the light background read as the
// dark text colour (black).
std::int32_t ReadColor(const pugi::xml_node& color) {
  if (!color) return 0;
  if (pugi::xml_attribute rgb = color.attribute("rgb")) {
    std::string_view hex = Trim(rgb.value());
    // Eight digits carry an alpha byte in front, which the model has no place for: "FF993366" is
    // read as 993366 and returned as 0x663399. Other lengths than six or eight fall through to
    // black.
    if (hex.size() == 8) hex.remove_prefix(2);
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (hex.size() == 6 && ec == std::errc() && end == hex.data() + hex.size()) {
      return RgbToBgr(value);
    }
    // The first attribute present decides, in the order rgb, indexed, theme. A malformed rgb gives
    // black and does not fall back on the others.
    return 0;
  }
  if (pugi::xml_attribute indexed = color.attribute("indexed")) {
    const auto i = ParseInt(indexed.value());
    if (i && *i >= 0 && *i < 64) return RgbToBgr(kIndexedColors[*i]);
    return 0;
  }
  if (pugi::xml_attribute theme = color.attribute("theme")) {
    // Comparing the optional with 0 is false when the text did not parse, so a bad theme number
    // also ends as black.
    if (ParseInt(theme.value()) == 0) return RgbToBgr(0xFFFFFF);
  }
  return 0;
}

std::int8_t EdgeStyle(const pugi::xml_node& edge) {
  if (!edge) return 0;
  std::string_view style = edge.attribute("style").value();
  if (style.empty() || style == "none") return 0;
  // The model has two line weights, so the file's styles are grouped: the medium and heavy ones
  // here become thick, and whatever remains, including dashed, dotted and unknown names, becomes
  // thin.
  if (style == "medium" || style == "thick" || style == "double" || style == "mediumDashed" ||
      style == "mediumDashDot" || style == "mediumDashDotDot" || style == "slantDashDot") {
    return 2;
  }
  return 1;
}

// An absent attribute arrives as an empty text and ends at general, like an unknown word.
// "distributed" has no code of its own here and is read as justify.
std::int16_t HorizontalCode(std::string_view h) {
  if (h == "left") return kHAlignLeft;
  if (h == "center") return kHAlignCenter;
  if (h == "right") return kHAlignRight;
  if (h == "fill") return kHAlignFill;
  if (h == "justify" || h == "distributed") return kHAlignJustify;
  if (h == "centerContinuous") return kHAlignCenterAcross;
  return kHAlignGeneral;
}

std::int16_t VerticalCode(std::string_view v) {
  if (v == "top") return kVAlignTop;
  // Vertical justify and distributed have no counterpart in this mapping and are read as centred.
  // Absent or unknown values give bottom, the default of CellStyle as well.
  if (v == "center" || v == "justify" || v == "distributed") return kVAlignCenter;
  return kVAlignBottom;
}

// Text rotation as the sheet's orientation code: 1 stacked, 2 turned counter-clockwise,
// 3 turned clockwise, 0 horizontal (any other angle).
std::int16_t OrientationCode(long long rotation) {
  if (rotation == 255) return 1;
  if (rotation == 90) return 2;
  // The file counts 0 to 90 as counter-clockwise degrees and 91 to 180 as 90 plus the clockwise
  // degrees, so 180 is a quarter turn clockwise and not an upside-down text. A slant such as 45
  // has no code and reads as horizontal.
  if (rotation == 180) return 3;
  return 0;
}

void Reader::ReadStyles(const std::string& part) {
  pugi::xml_document doc;
  if (!Load(part, doc)) Fail("the styles part " + part + " is missing");
  const pugi::xml_node root = Child(doc, "styleSheet");

  // Number formats, fonts and borders are gathered first because the <xf> entries further down
  // refer to them. Number formats are looked up by their stated id, fonts and borders by position,
  // so a <font> or <border> that sets nothing is still stored.
  std::map<long long, std::string> numFmts;
  for (pugi::xml_node f : Child(root, "numFmts").children()) {
    if (!Is(f, "numFmt")) continue;
    const auto id = ParseInt(f.attribute("numFmtId").value());
    if (!id) Fail(part + ": a number format without a valid numFmtId");
    numFmts[*id] = DecodeEscapes(f.attribute("formatCode").value());
  }

  std::vector<FontStyle> fonts;
  for (pugi::xml_node f : Child(root, "fonts").children()) {
    if (!Is(f, "font")) continue;
    // A font that states no character set keeps the sheet's default, GB2312 (134): the
    // writer cannot state one, and the templates' fonts all use it.
    FontStyle font;
    // These two values stand for what a <font> leaves out and replace FontStyle's own defaults of
    // another face at 10 points; 220 twentieths are 11 points.
    font.name = "Calibri";
    font.sizeTwentieths = 220;
    for (pugi::xml_node p : f.children()) {
      // The sheet sets fonts by name in whole points from 1 to 409: a font outside that is
      // brought into it, so that a template cell's format can always be applied to data cells.
      if (Is(p, "name")) {
        if (const char* name = p.attribute("val").value(); *name) font.name = name;
      } else if (Is(p, "sz")) {
        const auto size = ParseDouble(p.attribute("val").value());
        if (size && *size > 0) {
          // 10.5 points become 210. The upper bound of 409 gives 8180, which fits std::int16_t. A
          // size that is zero, negative or no number leaves the 11 points set above.
          font.sizeTwentieths =
              static_cast<std::int16_t>(std::lround(std::clamp(*size, 1.0, 409.0) * 20));
        }
      } else if (Is(p, "b")) {
        font.bold = ParseBool(p.attribute("val"), true);
      } else if (Is(p, "i")) {
        font.italic = ParseBool(p.attribute("val"), true);
      } else if (Is(p, "strike")) {
        font.strikeout = ParseBool(p.attribute("val"), true);
      } else if (Is(p, "outline")) {
        font.outline = ParseBool(p.attribute("val"), true);
      } else if (Is(p, "shadow")) {
        font.shadow = ParseBool(p.attribute("val"), true);
      } else if (Is(p, "u")) {
        std::string_view v = p.attribute("val").value();
        // <u/> without val means a single underline, and the double and accounting kinds also
        // count as underlined, so "none" is the one value that switches it off.
        font.underline = v != "none";
      } else if (Is(p, "color")) {
        font.color = ReadColor(p);
      } else if (Is(p, "charset")) {
        const auto cs = ParseInt(p.attribute("val").value());
        if (cs && *cs >= 0 && *cs <= 255) font.charSet = static_cast<std::int32_t>(*cs);
      }
    }
    fonts.push_back(std::move(font));
  }

  std::vector<BorderStyle> borders;
  for (pugi::xml_node b : Child(root, "borders").children()) {
    if (!Is(b, "border")) continue;
    BorderStyle border;
    pugi::xml_node left = Child(b, "left"), right = Child(b, "right");
    // Strict files may name the side edges "start" and "end"; they are consulted when "left" or
    // "right" is not there.
    if (!left) left = Child(b, "start");
    if (!right) right = Child(b, "end");
    border.left = EdgeStyle(left);
    border.right = EdgeStyle(right);
    border.top = EdgeStyle(Child(b, "top"));
    border.bottom = EdgeStyle(Child(b, "bottom"));
    // The direction flag and the line style are stored apart in the file, and a line is drawn only
    // if both are set: a flag with an empty <diagonal/> gives none.
    border.diagonalUp =
        ParseBool(b.attribute("diagonalUp"), false) && EdgeStyle(Child(b, "diagonal")) != 0;
    borders.push_back(border);
  }

  for (pugi::xml_node xf : Child(root, "cellXfs").children()) {
    if (!Is(xf, "xf")) continue;
    // The size before the push is the position of the format being read, the same number a cell
    // would quote, so the message points to the right <xf>.
    const std::string where = part + ": cell format " + std::to_string(xfs_.size());
    CellStyle style;
    if (pugi::xml_attribute a = xf.attribute("fontId")) {
      // A reference outside the list is an error and not a default, since the cells would
      // otherwise silently get another look. With three fonts, 0 to 2 are accepted.
      const auto id = ParseInt(a.value());
      if (!id || *id < 0 || static_cast<std::size_t>(*id) >= fonts.size()) {
        Fail(where + " names font " + a.value() + " of " + std::to_string(fonts.size()));
      }
      style.font = fonts[static_cast<std::size_t>(*id)];
    } else if (!fonts.empty()) {
      // An <xf> that names no font takes the first one. If the file lists no fonts at all, the
      // defaults of FontStyle stay.
      style.font = fonts.front();
    }
    if (pugi::xml_attribute a = xf.attribute("borderId")) {
      const auto id = ParseInt(a.value());
      if (!id || *id < 0 || static_cast<std::size_t>(*id) >= borders.size()) {
        Fail(where + " names border " + a.value() + " of " + std::to_string(borders.size()));
      }
      style.border = borders[static_cast<std::size_t>(*id)];
    }
    if (pugi::xml_attribute a = xf.attribute("numFmtId")) {
      const auto id = ParseInt(a.value());
      if (!id) Fail(where + " has a bad numFmtId \"" + a.value() + "\"");
      // The file's own definitions are searched first, so one that reuses a built-in id wins. An
      // id found in neither place keeps "General".
      if (auto it = numFmts.find(*id); it != numFmts.end()) {
        style.numberFormat = it->second;
      } else if (const char* builtin = BuiltinNumberFormat(*id)) {
        style.numberFormat = builtin;
      }
    }
    if (pugi::xml_node al = Child(xf, "alignment")) {
      style.hAlign = HorizontalCode(al.attribute("horizontal").value());
      style.vAlign = VerticalCode(al.attribute("vertical").value());
      style.wordWrap = ParseBool(al.attribute("wrapText"), false);
      if (const auto rot = ParseInt(al.attribute("textRotation").value())) {
        style.orientation = OrientationCode(*rot);
      }
    }
    xfs_.push_back(std::move(style));
  }
  // One empty slot per format, so StyleOf can use the same index in both lists. Formats are
  // interned on first use, not here, because no model exists yet.
  interned_.assign(xfs_.size(), std::nullopt);
}

std::uint32_t Reader::StyleOf(long long xf, int row, int col, const std::string& part,
                              SheetModel& model) {
  // Without a styles part a cell can still have format 0, its default. That maps to pool index 0,
  // which StylePool's constructor fills with the default CellStyle.
  if (xfs_.empty() && xf == 0) return 0;
  if (xf < 0 || static_cast<std::size_t>(xf) >= xfs_.size()) {
    Fail(part + ": cell " + CellName(row, col) + " names cell format " + std::to_string(xf) +
         ", of " + std::to_string(xfs_.size()));
  }
  // The slot remembers the pool index, so a format is hashed and compared once and not again for
  // each cell that has it. Formats no cell uses stay out of the pool, and two equal <xf> entries
  // end up with the same index.
  auto& slot = interned_[static_cast<std::size_t>(xf)];
  if (!slot) slot = model.styles.Intern(xfs_[static_cast<std::size_t>(xf)]);
  return *slot;
}

// ---- the worksheet -------------------------------------------------------------------------

void Reader::ReadWorksheet(const std::string& part, SheetModel& model) {
  pugi::xml_document doc;
  if (!Load(part, doc)) Fail("the worksheet part " + part + " is missing");
  const pugi::xml_node root = Child(doc, "worksheet");
  if (!root) Fail(part + ": no worksheet element");

  if (pugi::xml_node f = Child(root, "sheetFormatPr")) {
    if (const auto h = ParseDouble(f.attribute("defaultRowHeight").value())) {
      // The file gives heights in points, and a point is 20 twips: 14.25 becomes 285.
      model.defaultRowHeightTwips = ClampTwips(*h * 20);
    }
    if (const auto w = ParseDouble(f.attribute("defaultColWidth").value())) {
      model.defaultColWidthTwips = FileColumnWidthToTwips(*w);
    } else {
      // Without a stated default the width follows from the base width in characters: the
      // padding added and the pixels rounded up to a multiple of 8.
      const double base = ParseDouble(f.attribute("baseColWidth").value()).value_or(8.0);
      // For the usual base of 8 characters: 8 * 7 + 5 = 61 pixels, 61 / 8 rounds up to 8, and 8 *
      // 8 = 64 pixels. Dividing by 7 in the next line turns this into the file's unit, and the
      // conversion gives 960 twips.
      const double pixels = std::ceil((std::clamp(base, 0.0, 255.0) * 7 + 5) / 8) * 8;
      model.defaultColWidthTwips = FileColumnWidthToTwips(pixels / 7);
    }
  } else {
    // Without a sheetFormatPr element the width is the same 64 pixels that a base of 8 characters
    // gives.
    model.defaultColWidthTwips = FileColumnWidthToTwips(64.0 / 7);
  }

  // Must run before the column widths are read, since they look at how far the rows reach. A
  // worksheet without sheetData passes a null node and gets no rows.
  ReadSheetData(Child(root, "sheetData"), part, model);

  for (pugi::xml_node m : Child(root, "mergeCells").children()) {
    if (!Is(m, "mergeCell")) continue;
    std::string_view ref = m.attribute("ref").value();
    const auto colon = ref.find(':');
    Merge merge{};
    bool ok = colon != std::string_view::npos &&
              ParseCellRef(ref.substr(0, colon), merge.row1, merge.col1) &&
              ParseCellRef(ref.substr(colon + 1), merge.row2, merge.col2);
    if (!ok) Fail(part + ": bad merged range \"" + std::string(ref) + "\"");
    // The two corners may be given in either order: "C5:A2" becomes rows 2 to 5 and columns 1 to
    // 3, so later code can rely on row1 <= row2 and col1 <= col2.
    if (merge.row1 > merge.row2) std::swap(merge.row1, merge.row2);
    if (merge.col1 > merge.col2) std::swap(merge.col1, merge.col2);
    // A range of one cell, such as "B2:B2", joins nothing and is left out.
    if (merge.row1 == merge.row2 && merge.col1 == merge.col2) continue;
    model.merges.push_back(merge);
  }
  std::sort(model.merges.begin(), model.merges.end(), [](const Merge& a, const Merge& b) {
    return a.row1 != b.row1 ? a.row1 < b.row1 : a.col1 < b.col1;
  });
  // std::unique compares neighbours, so it has to follow the sort.
  model.merges.erase(std::unique(model.merges.begin(), model.merges.end()), model.merges.end());

  // Column widths. A range that runs to the sheet's edge (a whole-sheet column format) is
  // cut at the last column in use.
  int lastUsedCol = 0;
  for (const Row& row : model.rows) lastUsedCol = std::max(lastUsedCol, int(row.cells.size()));
  for (const Merge& m : model.merges) lastUsedCol = std::max(lastUsedCol, m.col2);
  for (pugi::xml_node c : Child(root, "cols").children()) {
    if (!Is(c, "col")) continue;
    const auto lo = ParseInt(c.attribute("min").value());
    const auto hi = ParseInt(c.attribute("max").value());
    if (!lo || !hi || *lo < 1 || *hi < *lo || *hi > kMaxCols) {
      Fail(part + ": bad column range " + c.attribute("min").value() + ".." +
           c.attribute("max").value());
    }
    int last = static_cast<int>(*hi);
    // Ranges ending at column 1024 or before are kept whole. For 3..16384 with column 10 the last
    // in use, the range becomes 3..10. With column 2 the last in use it becomes 3..3, because the
    // outer max keeps `last` from falling below `lo`.
    if (last > 1024) last = std::max(static_cast<int>(*lo), std::min(last, lastUsedCol));
    std::int16_t twips = model.defaultColWidthTwips;
    // Hidden wins over a stated width, and a column with neither keeps the default width set
    // above.
    if (ParseBool(c.attribute("hidden"), false)) {
      twips = 0;
    } else if (const auto w = ParseDouble(c.attribute("width").value())) {
      twips = FileColumnWidthToTwips(*w);
    }
    if (model.colWidthsTwips.size() < static_cast<std::size_t>(last)) {
      // The list grows and does not shrink. Columns skipped on the way get -1, the default width:
      // a first range of 5..5 gives four entries of -1 and then the width. If ranges overlap, the
      // later one overwrites.
      model.colWidthsTwips.resize(static_cast<std::size_t>(last), -1);
    }
    for (int col = static_cast<int>(*lo); col <= last; ++col) {
      model.colWidthsTwips[static_cast<std::size_t>(col - 1)] = twips;
    }
  }

  if (pugi::xml_node pm = Child(root, "pageMargins")) {
    PageSetup& page = model.page;
    for (auto [attr, target] :
         {std::pair{"left", &page.leftMarginInches}, std::pair{"right", &page.rightMarginInches},
          std::pair{"top", &page.topMarginInches}, std::pair{"bottom", &page.bottomMarginInches},
          std::pair{"header", &page.headerMarginInches},
          std::pair{"footer", &page.footerMarginInches}}) {
      pugi::xml_attribute a = pm.attribute(attr);
      // A margin that is not stated keeps the value PageSetup starts with. One that is stated must
      // be a number from 0 to 100 inches.
      if (!a) continue;
      const auto inches = ParseDouble(a.value());
      if (!inches || *inches < 0 || *inches > 100) {
        Fail(part + ": bad " + attr + " page margin \"" + a.value() + "\"");
      }
      *target = *inches;
    }
  }
  if (pugi::xml_node ps = Child(root, "pageSetup")) {
    if (pugi::xml_attribute a = ps.attribute("paperSize")) {
      const auto paper = ParseInt(a.value());
      if (!paper || *paper < 1 || *paper > 255) {
        Fail(part + ": bad paper size \"" + a.value() + "\"");
      }
      model.page.paperSize = static_cast<int>(*paper);
    }
    // Every value other than "landscape", an absent attribute included, means portrait.
    model.page.orientation = std::string_view(ps.attribute("orientation").value()) == "landscape"
                                 ? Orientation::kLandscape
                                 : Orientation::kPortrait;
  }
  // A break's id is the last row of the page it ends, so the next page starts one row lower.
  for (pugi::xml_node brk : Child(root, "rowBreaks").children()) {
    if (!Is(brk, "brk")) continue;
    const auto id = ParseInt(brk.attribute("id").value());
    // The upper bound is exclusive because id + 1 is stored and must still be a row: the largest
    // accepted id, 1048575, gives row 1048576.
    if (!id || *id < 0 || *id >= kMaxRows) {
      Fail(part + ": bad row page break \"" + brk.attribute("id").value() + "\"");
    }
    // A break after row 40 is stored as 41. An id of 0 would start a page at row 1, where one
    // starts anyway, so it is dropped.
    if (*id > 0) model.pageBreaks.push_back(static_cast<int>(*id) + 1);
  }
  std::sort(model.pageBreaks.begin(), model.pageBreaks.end());
  model.pageBreaks.erase(std::unique(model.pageBreaks.begin(), model.pageBreaks.end()),
                         model.pageBreaks.end());
}

void Reader::ReadSheetData(const pugi::xml_node& sheetData, const std::string& part,
                           SheetModel& model) {
  // Row numbers are optional in the file. A row without one follows the row before it, so this
  // counter lives across the loop and is also set by rows that state their number.
  int rowNumber = 0;
  for (pugi::xml_node rowNode : sheetData.children()) {
    if (!Is(rowNode, "row")) continue;
    if (pugi::xml_attribute r = rowNode.attribute("r")) {
      const auto n = ParseInt(r.value());
      if (!n || *n < 1 || *n > kMaxRows) Fail(part + ": bad row number \"" + r.value() + "\"");
      rowNumber = static_cast<int>(*n);
    } else {
      if (++rowNumber > kMaxRows) Fail(part + ": more rows than a worksheet holds");
    }
    // Growing to the stated number creates the rows between as empty ones with default height. The
    // list is not shortened, so rows may come out of order, and a repeated number returns to the
    // same Row.
    if (model.rows.size() < static_cast<std::size_t>(rowNumber)) {
      model.rows.resize(static_cast<std::size_t>(rowNumber));
    }
    // This reference stays valid for the whole element, since model.rows is not resized again
    // until the next one.
    Row& row = model.rows[static_cast<std::size_t>(rowNumber - 1)];
    if (pugi::xml_attribute ht = rowNode.attribute("ht")) {
      const auto points = ParseDouble(ht.value());
      if (!points || *points < 0) {
        Fail(part + ": row " + std::to_string(rowNumber) + " has a bad height \"" + ht.value() +
             "\"");
      }
      row.heightTwips = ClampTwips(*points * 20);
    }
    // A hidden row is 0 twips high, except one lower than a pixel (below 0.75 points), which
    // keeps its height: it is hidden only because no spreadsheet program shows it.
    if (ParseBool(rowNode.attribute("hidden"), false) &&
        (row.heightTwips < 0 || row.heightTwips >= 15)) {
      // A height of 0.5 points is 10 twips and is left alone, while 15 points, 300 twips, becomes
      // 0. A hidden row without a stated height still holds -1 here and must be set to 0 too, or
      // it would appear with the default height.
      row.heightTwips = 0;
    }

    // Starts again for each row. A cell without a reference takes the column after the previous
    // cell: after "C7" it is column 4.
    int colNumber = 0;
    for (pugi::xml_node c : rowNode.children()) {
      if (!Is(c, "c")) continue;
      if (pugi::xml_attribute r = c.attribute("r")) {
        int refRow = 0;
        // On success ParseCellRef stores the column straight into colNumber. The row part must
        // agree with the enclosing row, so a cell cannot end up in a row other than the one it is
        // written in.
        if (!ParseCellRef(r.value(), refRow, colNumber) || refRow != rowNumber) {
          Fail(part + ": bad cell reference \"" + std::string(r.value()) + "\" in row " +
               std::to_string(rowNumber));
        }
      } else if (++colNumber > kMaxCols) {
        Fail(part + ": row " + std::to_string(rowNumber) + " has more cells than a row holds");
      }
      const std::string where = part + ": cell " + CellName(rowNumber, colNumber);

      if (row.cells.size() < static_cast<std::size_t>(colNumber)) {
        // Counted and tested before the resize, so the limit stops the reading before memory is
        // taken. A cell in A and one in XFD add 1 and 16383. With 8388608 slots in total, 512 rows
        // reaching XFD just fit and the next one fails.
        cellSlots_ += static_cast<std::size_t>(colNumber) - row.cells.size();
        if (cellSlots_ > kMaxCellSlots) {
          Fail(part + ": more cells than the reader accepts (" + std::to_string(kMaxCellSlots) +
               ")");
        }
        row.cells.resize(static_cast<std::size_t>(colNumber));
      }
      Cell& cell = row.cells[static_cast<std::size_t>(colNumber - 1)];
      long long xf = 0;
      if (pugi::xml_attribute s = c.attribute("s")) {
        const auto n = ParseInt(s.value());
        if (!n) Fail(where + " has a bad style \"" + s.value() + "\"");
        // A cell without an "s" attribute uses format 0, which goes through the same lookup and
        // range check as a stated number.
        xf = *n;
      }
      cell.style = StyleOf(xf, rowNumber, colNumber, part, model);

      std::string_view type = c.attribute("t").value();
      pugi::xml_node v = Child(c, "v");
      // Clears what an earlier element with the same reference may have stored, so the last one
      // decides even if it is empty.
      cell.value = std::monostate{};
      // Tested ahead of the missing <v>, because an inline string keeps its text in <is> and would
      // otherwise be taken for an empty cell.
      if (type == "inlineStr") {
        if (pugi::xml_node is = Child(c, "is")) cell.value = StringItemText(is);
      } else if (!v) {
        // a cell with a format and no value
      } else if (type == "s") {
        const auto index = ParseInt(v.text().get());
        if (!index || *index < 0 || static_cast<std::size_t>(*index) >= sharedStrings_.size()) {
          Fail(where + " names shared string " + v.text().get() + ", of " +
               std::to_string(sharedStrings_.size()));
        }
        // The text is copied into the cell, so the model does not depend on the Reader after it is
        // returned.
        cell.value = sharedStrings_[static_cast<std::size_t>(*index)];
      } else if (type == "str" || type == "e" || type == "d") {
        // Formula texts, error values such as "#N/A" and ISO dates are kept as text; a date of
        // type "d" is not turned into a serial number.
        cell.value = DecodeEscapes(v.text().get());
      } else if (type == "b") {
        cell.value = ParseInt(v.text().get()).value_or(0) != 0 ? 1.0 : 0.0;
      } else if (type.empty() || type == "n") {
        // A <v> holding nothing but blanks counts as an empty cell, not as a bad number. The
        // format assigned above is kept.
        if (Trim(v.text().get()).empty()) continue;
        const auto number = ParseDouble(v.text().get());
        if (!number) Fail(where + " holds no number: \"" + std::string(v.text().get()) + "\"");
        cell.value = *number;
      } else {
        Fail(where + " has an unknown type \"" + std::string(type) + "\"");
      }
    }
  }
}

}  // namespace

SheetModel LoadXlsxFromMemory(const std::string& bytes, const std::string& name) {
  // A new Reader for each call, because its lists and slot count belong to one workbook.
  Reader reader(bytes, name);
  return reader.Read();
}

SheetModel LoadXlsx(const std::string& path) {
  // The file is looked at before it is read: a folder or a device is no workbook, and the
  // system's error says why a file cannot be opened.
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file is accepted.
  if (::stat(path.c_str(), &info) != 0) {
    throw Error(path + ": cannot open the file: " + std::strerror(errno));
  }
  if (S_ISDIR(info.st_mode)) throw Error(path + ": is a folder, not a file");
  if (!S_ISREG(info.st_mode)) throw Error(path + ": is not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path + ": cannot open the file: " + std::strerror(errno));
  in.seekg(0, std::ios::end);
  // The position at the end of the file is its size; a failed seek or tell gives -1, which the
  // next line turns into an Error before the value is used as a length.
  const std::streamoff size = in.tellg();
  if (size < 0) throw Error(path + ": cannot read the file");
  if (static_cast<std::uintmax_t>(size) > kMaxFileBytes) {
    throw Error(path + ": larger than the reader accepts (" + std::to_string(kMaxFileBytes >> 20) +
                " MB)");
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  // Asks for exactly the measured number of bytes. If the file has become shorter in the meantime,
  // the read fails and an Error is thrown, instead of passing on a buffer padded with zero bytes.
  if (!in.read(bytes.data(), size)) throw Error(path + ": cannot read the file");
  return LoadXlsxFromMemory(bytes, path);
}

}  // namespace qzv::sheet
