// Query and table objects: rows read in full into memory, rows appended in one transaction.
#include "platform/db/query.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/delphi_text.h"
#include "platform/db/names.h"
#include "platform/db/row_reader.h"

namespace qzv::db {

namespace {

bool IsNameChar(char c, bool first) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80 || (!first && c >= '0' && c <= '9');
}

bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!IsNameChar(name[i], i == 0)) return false;
  }
  return true;
}

// A table name is written into statements between brackets, which have no escape.
std::string Bracketed(const std::string& name) {
  if (name.empty() || name.find_first_of("[]") != std::string::npos) {
    throw Error("'" + name + "' is no valid table or field name");
  }
  return "[" + name + "]";
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), since a VarChar length is in
// characters: "né" is three bytes and counts 2.
std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

using Kind = Variant::Kind;

std::string Shown(const Variant& value) {
  return value.kind() == Variant::Kind::kText ? "'" + value.AsText() + "'" : value.AsText();
}

// Compares by the kind of the stored field: a text field against the text form of the value, a
// number field against the value read as a number. So the integer field 5 matches the text '5',
// and a text that is no number matches no number field. NULL matches only NULL, unlike = in SQL.
bool SameValue(const Variant& field, const Variant& value) {
  using Kind = Variant::Kind;
  if (field.IsNull() || value.IsNull()) return field.IsNull() && value.IsNull();
  const bool fieldText = field.kind() == Kind::kText;
  const bool valueText = value.kind() == Kind::kText;
  if (fieldText && valueText) return field.value() == value.value();
  if (fieldText) return field.AsText() == value.AsText();
  // Compared as integers: as doubles, 9007199254740993 and 9007199254740992 would be equal.
  if (field.kind() == Kind::kInteger && value.kind() == Kind::kInteger) {
    return field.value() == value.value();
  }
  double number = 0;
  if (valueText && !TryStrToFloat(value.AsText(), number)) return false;
  if (!valueText) number = value.AsFloat();
  return field.AsFloat() == number;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RecordCursor
// ---------------------------------------------------------------------------------------------

int RecordCursor::RecordCount() const { return static_cast<int>(rows_.size()); }

// A position_ equal to the record count is the place after the last row; in an empty set that is
// 0, so Eof holds from the start.
bool RecordCursor::Eof() const { return position_ >= RecordCount(); }

// A flag of its own, not position_ == 0: First and Load set it, as does Prior when already at the
// first row, while stepping back onto the first row leaves it false.
bool RecordCursor::Bof() const { return bof_; }

void RecordCursor::First() {
  position_ = 0;
  bof_ = true;
}

void RecordCursor::Next() {
  if (position_ < RecordCount()) ++position_;
  bof_ = false;
}

// From Eof this returns to the last row. A backward loop can end on Bof, which Prior sets when
// there is no row before the current one; position_ then stays 0.
void RecordCursor::Prior() {
  if (position_ > 0) {
    --position_;
    bof_ = false;
  } else {
    bof_ = true;
  }
}

void RecordCursor::Last() {
  // With no rows the position is 0, which Eof reads as past the end; -1 would make Eof false and
  // send ValueAt to a row that is not there.
  position_ = RecordCount() > 0 ? RecordCount() - 1 : 0;
  bof_ = RecordCount() == 0;
}

int RecordCursor::FieldCount() const { return static_cast<int>(fields_.size()); }

std::string RecordCursor::FieldName(int index) const {
  if (index < 0 || index >= FieldCount()) {
    throw Error("Field index " + std::to_string(index) + " out of range in " + source_);
  }
  return fields_[static_cast<std::size_t>(index)];
}

int RecordCursor::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (EqualsIgnoringCase(fields_[i], name)) return static_cast<int>(i);
  }
  return -1;
}

template <class Read>
auto FieldValue::Reading(Read read) const {
  try {
    return read(value_);
  } catch (const Error& e) {
    throw Error(std::string(e.what()) + " (" + cursor_.Describe(field_) + ")");
  }
}

std::string FieldValue::AsText() const { return value_.AsText(); }
double FieldValue::AsFloat() const {
  return Reading([](const Variant& v) { return v.AsFloat(); });
}
std::int64_t FieldValue::AsInteger() const {
  return Reading([](const Variant& v) { return v.AsInteger(); });
}
double FieldValue::ToDouble() const {
  return Reading([](const Variant& v) { return v.ToDouble(); });
}
std::string FieldValue::ToText() const {
  return Reading([](const Variant& v) { return v.ToText(); });
}

std::string RecordCursor::Describe(int field) const {
  return "field '" + FieldName(field) + "' of " + source_ + ", record " +
         std::to_string(position_ + 1);
}

FieldValue RecordCursor::FieldByName(std::string_view name) const {
  const int index = FieldIndex(name);
  if (index < 0) {
    throw Error("Field '" + std::string(name) + "' not found in " + source_);
  }
  // ValueAt checks no bounds, so the row test has to come before it. An unknown name is reported
  // ahead of a missing row, also in an empty set.
  if (Eof()) {
    throw Error("No current record for field '" + std::string(name) + "' in " + source_);
  }
  return {ValueAt(position_, index), *this, index};
}

FieldValue RecordCursor::Field(int index) const {
  if (index < 0 || index >= FieldCount()) {
    throw Error("Field index " + std::to_string(index) + " out of range in " + source_);
  }
  if (Eof()) {
    throw Error("No current record for field " + std::to_string(index) + " in " + source_);
  }
  return {ValueAt(position_, index), *this, index};
}

// Decodes a whole row on the first request and keeps it, so reading ten fields of one row decodes
// it once. decoded_ is reused: the returned reference shows another row's value once ValueAt is
// called for that row.
const Variant& RecordCursor::ValueAt(int index, int field) const {
  if (decodedIndex_ != index) {
    decoded_.resize(fields_.size());
    rows_.Decode(static_cast<std::size_t>(index), decoded_);
    decodedIndex_ = index;
  }
  return decoded_[static_cast<std::size_t>(field)];
}

void ReadRows(Connection& connection, std::string_view sql, const std::vector<Variant>& params,
              RowSink& sink) {
  // A connection that also implements RowReader feeds the sink directly, without a RecordSet in
  // between; for others Select first builds the whole result, and the sink gets the names before
  // the rows.
  if (auto* reader = dynamic_cast<RowReader*>(&connection)) {
    reader->ReadRows(sql, params, sink);
    return;
  }
  RecordSet records = connection.Select(sql, params);
  sink.Fields(std::move(records.fields));
  for (std::vector<Variant>& row : records.rows) sink.Row(row);
}

// Packs the rows of a statement as they arrive.
class PackedSink : public RowSink {
 public:
  void Fields(std::vector<std::string> names) override { fields = std::move(names); }
  void Row(std::vector<Variant>& values) override { rows.Add(values); }
  std::vector<std::string> fields;
  RecordCursor::PackedRows rows;
};

void RecordCursor::Load(Connection& connection, std::string_view sql,
                        const std::vector<Variant>& params, std::string source) {
  // Read in full first: a failing statement leaves the rows held before as they were.
  PackedSink sink;
  ReadRows(connection, sql, params, sink);
  fields_ = std::move(sink.fields);
  rows_ = std::move(sink.rows);
  // The decoded row belongs to the old rows; without the reset to -1, ValueAt would return it for
  // the same index of the new ones.
  decoded_.clear();
  decodedIndex_ = -1;
  source_ = std::move(source);
  position_ = 0;
  bof_ = true;
}

// Decodes one field of a row without touching the row kept in decoded_, so a scan such as Locate
// leaves that row in place.
Variant RecordCursor::ValueOf(int index, int field) const {
  return rows_.DecodeOne(static_cast<std::size_t>(index), static_cast<std::size_t>(field));
}

void RecordCursor::Clear() {
  fields_.clear();
  rows_.Clear();
  decoded_.clear();
  decodedIndex_ = -1;
  position_ = 0;
  bof_ = true;
}

// Per value a tag byte, then 8 bytes of an integer or a float, or a text's 4-byte length and
// its bytes; a NULL is its tag alone.
namespace {
enum Tag : char { kNullTag, kIntegerTag, kFloatTag, kTextTag };
constexpr std::size_t kBlockBytes = 256 * 1024;
}  // namespace

void RecordCursor::PackedRows::Clear() { *this = PackedRows(); }

// Measures the row first so that it lands whole in one block, as the decoders walk on from a
// single start pointer. An integer, a NULL and the text 'abc' take 9 + 1 + 8 = 18 bytes.
void RecordCursor::PackedRows::Add(const std::vector<Variant>& row) {
  std::size_t bytes = 0;
  for (const Variant& v : row) {
    const auto* text = std::get_if<std::string>(&v.value());
    bytes += 1 + (v.IsNull() ? 0 : text != nullptr ? 4 + text->size() : 8);
  }
  // A new block is begun when the row does not fit, and the rest of the old one is left unused.
  // Blocks are not resized, so the pointers in starts_ stay valid. The null test covers a first
  // row of no fields, which needs 0 bytes and would otherwise get a null start.
  if (bytes > blockFree_ || next_ == nullptr) {
    const std::size_t size = std::max(kBlockBytes, bytes);
    blocks_.push_back(std::make_unique<char[]>(size));
    next_ = blocks_.back().get();
    blockFree_ = size;
  }
  starts_.push_back(next_);
  char* p = next_;
  for (const Variant& v : row) {
    const auto& value = v.value();
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
      *p++ = kIntegerTag;
      std::memcpy(p, i, 8);
      p += 8;
    } else if (const auto* d = std::get_if<double>(&value)) {
      *p++ = kFloatTag;
      std::memcpy(p, d, 8);
      p += 8;
    } else if (const auto* t = std::get_if<std::string>(&value)) {
      *p++ = kTextTag;
      const auto size = static_cast<std::uint32_t>(t->size());
      std::memcpy(p, &size, 4);
      std::memcpy(p + 4, t->data(), t->size());
      p += 4 + t->size();
    } else {
      *p++ = kNullTag;
    }
  }
  next_ = p;
  blockFree_ -= bytes;
}

namespace {

// Reads the value at p into v (when v is given) and moves p past it.
void ReadValue(const char*& p, Variant* v) {
  // The tag decides how far p moves, so this must match the layout Add writes. With v null, a text
  // is stepped over without building a string.
  const char tag = *p++;
  if (tag == kIntegerTag || tag == kFloatTag) {
    if (v != nullptr) {
      std::int64_t i;
      double d;
      if (tag == kIntegerTag) {
        std::memcpy(&i, p, 8);
        *v = Variant::Integer(i);
      } else {
        std::memcpy(&d, p, 8);
        *v = Variant::Float(d);
      }
    }
    p += 8;
  } else if (tag == kTextTag) {
    std::uint32_t size;
    std::memcpy(&size, p, 4);
    if (v != nullptr) *v = Variant::Text(std::string(p + 4, size));
    p += 4 + size;
  } else if (v != nullptr) {
    *v = Variant();
  }
}

}  // namespace

// Reads as many values as `out` has elements, so the caller sizes it to the field count; a longer
// one would run into the bytes behind the row.
void RecordCursor::PackedRows::Decode(std::size_t index, std::vector<Variant>& out) const {
  const char* p = starts_[index];
  for (Variant& v : out) ReadValue(p, &v);
}

Variant RecordCursor::PackedRows::DecodeOne(std::size_t index, std::size_t field) const {
  const char* p = starts_[index];
  for (std::size_t k = 0; k < field; ++k) ReadValue(p, nullptr);
  Variant v;
  ReadValue(p, &v);
  return v;
}

void RecordCursor::MoveTo(int index) {
  position_ = index;
  bof_ = false;
}

// ---------------------------------------------------------------------------------------------
// Query
// ---------------------------------------------------------------------------------------------

Query::Query(Connection& connection) : connection_(connection) {}

void Query::SetSQL(std::string sql) { sql_ = std::move(sql); }

// active_ is set after Load: a failing statement throws first and leaves rows and flag as they
// were. The statement's text becomes the source named in later errors.
void Query::Open(const std::vector<Variant>& params) {
  Load(connection_, sql_, params, "query \"" + sql_ + "\"");
  active_ = true;
}

void Query::ExecSQL(const std::vector<Variant>& params) { connection_.Execute(sql_, params); }

void Query::Close() {
  Clear();
  active_ = false;
}

// ---------------------------------------------------------------------------------------------
// Table
// ---------------------------------------------------------------------------------------------

Table::Table(Connection& connection) : connection_(connection) {}

// Does not post: a row begun by Append and not yet posted is dropped here, unlike in Close.
Table::~Table() {
  // The rows appended so far stay, also when an error is leaving the caller; a commit that
  // fails here cannot be reported.
  if (inTransaction_) {
    try {
      connection_.Commit();
    } catch (...) {
    }
  }
}

void Table::SetTableName(std::string name) { tableName_ = std::move(name); }

void Table::SetIndexFieldNames(std::string fields) {
  indexFieldNames_ = std::move(fields);
  if (active_) Read();
}

// "VarChar(20)" is lowered to "varchar(20)", cut at the parenthesis to "varchar" and gives text of
// at most 20 characters; a maxCharacters of 0 means no limit. For number types the parenthesis is
// ignored, as in Decimal(10,2). A type not listed keeps the default rule.
Table::ColumnRule Table::RuleFor(std::string_view declared) {
  const std::string type = AsciiLowercase(TrimBlanks(declared));
  const std::size_t paren = type.find('(');
  const std::string base = TrimBlanks(std::string_view(type).substr(0, paren));
  ColumnRule rule;
  if (base == "varchar" || base == "char" || base == "text" || base == "nvarchar") {
    rule.kind = ColumnRule::Kind::kText;
    if (paren != std::string::npos) {
      rule.maxCharacters = std::strtoul(type.c_str() + paren + 1, nullptr, 10);
    }
  } else if (base == "longchar" || base == "memo" || base == "longtext") {
    rule.kind = ColumnRule::Kind::kText;
  } else if (base == "double" || base == "float" || base == "real" || base == "single" ||
             base == "currency" || base == "numeric" || base == "decimal") {
    rule.kind = ColumnRule::Kind::kFloat;
  } else if (base == "integer" || base == "int" || base == "long" || base == "smallint" ||
             base == "byte") {
    rule.kind = ColumnRule::Kind::kInteger;
  }
  return rule;
}

void Table::Open() {
  // The columns come first: Read checks the index fields against them, and rules_ and the keys of
  // insertSqls_ go by column position, so both start afresh with them.
  columns_ = connection_.TableColumns(tableName_);
  rules_.clear();
  for (const ColumnInfo& column : columns_) rules_.push_back(RuleFor(column.type));
  insertSqls_.clear();
  Read();
  active_ = true;
  posted_ = 0;
}

void Table::Read() {
  std::string sql = "SELECT * FROM " + Bracketed(tableName_);
  std::string order;
  std::size_t begin = 0;
  // "Name; Id" becomes ORDER BY [Name], [Id]. A blank list gives no ORDER BY, but an empty item,
  // as after a trailing separator, fails as an unknown field.
  while (!TrimBlanks(indexFieldNames_).empty() && begin <= indexFieldNames_.size()) {
    std::size_t end = indexFieldNames_.find_first_of(",;", begin);
    if (end == std::string::npos) end = indexFieldNames_.size();
    const std::string name =
        TrimBlanks(std::string_view(indexFieldNames_).substr(begin, end - begin));
    bool known = false;
    for (const ColumnInfo& column : columns_)
      known = known || EqualsIgnoringCase(column.name, name);
    if (!IsPlainName(name) || !known) {
      throw Error("Index field '" + name + "' of \"" + indexFieldNames_ +
                  "\" is no field of table '" + tableName_ + "'");
    }
    order += (order.empty() ? " ORDER BY " : ", ") + Bracketed(name);
    begin = end + 1;
  }
  Load(connection_, sql + order, {}, "table '" + tableName_ + "'");
}

void Table::Close() {
  try {
    if (pending_) Post();
  } catch (...) {
    // A bad last row does not undo the others: those posted before it are committed, then the
    // error goes on to the caller, with the table still open and the row still pending.
    if (inTransaction_) {
      inTransaction_ = false;
      connection_.Commit();
    }
    throw;
  }
  pending_.reset();
  if (inTransaction_) {
    // Cleared before Commit, so that the destructor does not commit a second time when this one
    // throws.
    inTransaction_ = false;
    connection_.Commit();
  }
  Clear();
  active_ = false;
}

void Table::Append() {
  if (!active_) throw Error("Table '" + tableName_ + "' is not open");
  if (pending_) Post();
  // One transaction opens at the first Append and stays open until Close or the destructor commits
  // it.
  if (!inTransaction_) {
    connection_.BeginTransaction();
    inTransaction_ = true;
  }
  pending_.emplace(columns_.size());
}

void Table::SetField(std::string_view name, const Variant& value) {
  if (!pending_) {
    throw Error("Field '" + std::string(name) + "' of table '" + tableName_ +
                "' set without Append");
  }
  // The value is only stored here; type and length are checked in Post. Setting a field twice
  // keeps the later value.
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (EqualsIgnoringCase(columns_[i].name, name)) {
      (*pending_)[i] = value;
      return;
    }
  }
  throw Error("Field '" + std::string(name) + "' not found in table '" + tableName_ + "'");
}

Variant Table::Checked(std::size_t column, const Variant& value) const {
  const ColumnInfo& info = columns_[column];
  const auto invalid = [&](const std::string& why) {
    return Error("Invalid value for field '" + info.name + "'" + Where() + ": " + why);
  };
  if (value.IsNull()) return value;
  switch (rules_[column].kind) {
    case ColumnRule::Kind::kFloat:
      if (value.kind() == Kind::kText) {
        double number = 0;
        if (!TryStrToFloat(value.AsText(), number)) throw invalid(Shown(value) + " is no number");
        return Variant::Float(number);
      }
      if (value.kind() == Kind::kInteger) return Variant::Float(value.AsFloat());
      // The host's Double holds no infinity or NaN, and SQLite would store a NaN as NULL.
      if (!std::isfinite(value.AsFloat())) throw invalid(Shown(value) + " is no finite number");
      return value;
    case ColumnRule::Kind::kInteger: {
      if (value.kind() == Kind::kInteger) {
        const std::int64_t whole = std::get<std::int64_t>(value.value());
        if (whole < -2147483648LL || whole > 2147483647LL) {
          throw invalid(Shown(value) + " is out of the range of an Integer");
        }
        return value;
      }
      double number = 0;
      if (value.kind() == Kind::kText) {
        if (!TryStrToFloat(value.AsText(), number)) throw invalid(Shown(value) + " is no number");
      } else {
        number = value.AsFloat();
      }
      // Rounding comes before the range test, so 2147483647.4 is accepted as 2147483647. Written
      // with !(...), the test also refuses a NaN, for which both comparisons are false.
      number = RoundHalfEven(number);
      if (!(number >= -2147483648.0 && number <= 2147483647.0)) {
        throw invalid(Shown(value) + " is out of the range of an Integer");
      }
      return Variant::Integer(static_cast<std::int64_t>(number));
    }
    case ColumnRule::Kind::kText: {
      // A number is turned into text first, so the limit applies to its digits: the integer 12345
      // does not fit a VarChar(4).
      Variant text = value.kind() == Kind::kText ? value : Variant::Text(value.AsText());
      const std::size_t limit = rules_[column].maxCharacters;
      if (limit > 0) {
        const std::size_t length = CharacterCount(std::get<std::string>(text.value()));
        if (length > limit) {
          throw Error("The text for field '" + info.name + "' of table '" + tableName_ + "' has " +
                      std::to_string(length) + " characters, more than the " +
                      std::to_string(limit) + " of " + info.type + " (appended row " +
                      std::to_string(posted_ + 1) + ")");
        }
      }
      return text;
    }
    case ColumnRule::Kind::kAny:
      break;
  }
  return value;
}

std::string Table::Where() const {
  return " (table '" + tableName_ + "', appended row " + std::to_string(posted_ + 1) + ")";
}

// Writes the pending row to the database but not to the rows in memory: the cursor and Locate see
// it only after the table is read again. When a check or the INSERT throws, the row stays pending
// and posted_ is unchanged.
void Table::Post() {
  if (!pending_) throw Error("Post without Append on table '" + tableName_ + "'");

  std::vector<Variant>& values = values_;
  values.clear();
  std::vector<bool>& set = setColumns_;
  set.assign(columns_.size(), false);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const std::optional<Variant>& value = (*pending_)[i];
    // Unset fields are left out of the INSERT, so the database fills in their declared default; a
    // field set to NULL is passed on as NULL.
    if (!value) continue;
    set[i] = true;
    values.push_back(Checked(i, *value));
  }

  // The INSERT text of each set of fields is built once.
  auto sql = std::find_if(insertSqls_.begin(), insertSqls_.end(),
                          [&set](const auto& known) { return known.first == set; });
  // With fields A, B, C of table T and only A and C set, the text is INSERT INTO [T] ([A], [C])
  // VALUES (?, ?). Names, marks and `values` all follow column order, which is what ties each
  // value to its field.
  if (sql == insertSqls_.end()) {
    std::string names;
    std::string marks;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (!set[i]) continue;
      names += (names.empty() ? "" : ", ") + Bracketed(columns_[i].name);
      marks += marks.empty() ? "?" : ", ?";
    }
    constexpr std::size_t kMaxInsertSqls = 16;
    // Ever new combinations of fields would make the list grow without end, so at 16 it is
    // emptied. That happens before the emplace, so `sql` points at the new entry.
    if (insertSqls_.size() >= kMaxInsertSqls) insertSqls_.clear();
    std::string text = names.empty() ? "INSERT INTO " + Bracketed(tableName_) + " DEFAULT VALUES"
                                     : "INSERT INTO " + Bracketed(tableName_) + " (" + names +
                                           ") VALUES (" + marks + ")";
    insertSqls_.emplace_back(set, std::move(text));
    sql = insertSqls_.end() - 1;
  }
  try {
    connection_.Execute(sql->second, values);
  } catch (const Error& e) {
    throw Error(std::string(e.what()) + Where());
  }
  pending_.reset();
  ++posted_;
}

// Scans the loaded rows from the first, wherever the cursor stands, and stops at the first match.
// Without one the cursor does not move.
bool Table::Locate(std::string_view keyField, const Variant& value) {
  const int index = FieldIndex(keyField);
  if (index < 0) {
    throw Error("Field '" + std::string(keyField) + "' not found in table '" + tableName_ + "'");
  }
  for (int i = 0; i < RecordCount(); ++i) {
    if (SameValue(ValueOf(i, index), value)) {
      MoveTo(i);
      return true;
    }
  }
  return false;
}

}  // namespace qzv::db
