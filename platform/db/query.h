// Query and table objects on a Connection: the data-access objects the reports use.
//
// A Query runs one statement. Open() runs a SELECT and reads every row at once, so RecordCount
// is known before a record loop starts. ExecSQL() runs a statement that returns no rows.
//
// A Table is a table object on one table of the connection: Open() reads its rows in the order
// of IndexFieldNames (a comma list such as "Key0,Key1,Key2,Key3,Key4" or "SortIndex"; empty for
// the stored order); setting IndexFieldNames on an open table reads its rows again in the new
// order. Rows posted after Open are written to the database but not added to the rows held in
// memory: RecordCount and the fields stay those read by Open (or by the last re-ordering) until
// the table is read again. Append, SetField and Post add a row; Post checks each value against the
// column's declared type the way the host's database does (see Post). Appended rows are grouped
// in one transaction, committed when the table is closed or destroyed: also when an error ends
// the refresh, so the rows appended before the failure stay.
#ifndef QZV_PLATFORM_DB_QUERY_H_
#define QZV_PLATFORM_DB_QUERY_H_

#include <qzv/qzv.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qzv::db {

class RecordCursor;

// A field of the current record as a cursor hands it out: its value, and where it stands. The
// reading rules are those of qzv::Variant; a value that does not convert (a NULL where a
// variant conversion needs a value, a text where a number belongs) fails with the variant's
// message followed by the field's name, its source (table or statement) and the record's
// position, so that a user can find and mend the row. It converts to the Variant itself, to be
// copied into another field as it is.
class FieldValue {
 public:
  FieldValue(const Variant& value, const RecordCursor& cursor, int field)
      : value_(value), cursor_(cursor), field_(field) {}
  operator const Variant&() const { return value_; }
  const Variant& variant() const { return value_; }

  Variant::Kind kind() const { return value_.kind(); }
  bool IsNull() const { return value_.IsNull(); }
  const auto& value() const { return value_.value(); }

  std::string AsText() const;
  double AsFloat() const;
  std::int64_t AsInteger() const;
  double ToDouble() const;
  std::string ToText() const;

 private:
  template <class Read>
  auto Reading(Read read) const;

  const Variant& value_;
  const RecordCursor& cursor_;
  int field_;
};

// Cursor over a RecordSet held in memory, shared by Query and Table. Eof is true when there is
// no record or Next has moved past the last one; Bof is true after First, and after Prior on the
// first record. Last moves to the last record (Eof stays false there).
class RecordCursor {
 public:
  int RecordCount() const;
  bool Eof() const;
  bool Bof() const;
  void First();
  void Next();
  void Prior();
  void Last();

  int FieldCount() const;
  std::string FieldName(int index) const;
  // Fields of the current record, by name (without regard to case) or by position from 0.
  // Throws Error naming the field when there is no such field or no current record.
  FieldValue FieldByName(std::string_view name) const;
  FieldValue Field(int index) const;
  // Where the current record stands: the field, the source and the record's position from 1.
  std::string Describe(int field) const;

 protected:
  // Reads the rows of a SELECT (through the connection's RowReader when it has one, as they
  // arrive; else through Select) and moves before the first.
  void Load(Connection& connection, std::string_view sql, const std::vector<Variant>& params,
            std::string source);
  void Clear();
  int position() const { return position_; }
  // Makes the record at `index` (from 0) the current one.
  void MoveTo(int index);
  // The position of a field, without regard to case; -1 when there is none.
  int FieldIndex(std::string_view name) const;
  // The value of a field of the record at `index` (from 0); the record becomes the one the
  // current record's fields are read from, so it is meant for the current record.
  const Variant& ValueAt(int index, int field) const;
  // The value of a field of any record, read alone.
  Variant ValueOf(int index, int field) const;

 private:
  // The rows held, packed: per value a tag and its bytes, in blocks that are never moved.
  class PackedRows {
   public:
    void Clear();
    void Add(const std::vector<Variant>& row);
    std::size_t size() const { return starts_.size(); }
    // Decodes the row at `index` into `out` (of the row's size).
    void Decode(std::size_t index, std::vector<Variant>& out) const;
    // Decodes the value of one field of the row at `index`.
    Variant DecodeOne(std::size_t index, std::size_t field) const;

   private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockFree_ = 0;  // bytes left at the end of the last block
    char* next_ = nullptr;       // where the next row goes
    std::vector<const char*> starts_;
  };
  friend class PackedSink;

  std::vector<std::string> fields_;
  PackedRows rows_;
  // The record last decoded: the fields of the current record refer to it.
  mutable std::vector<Variant> decoded_;
  mutable int decodedIndex_ = -1;
  std::string source_;  // the statement or table, for error messages
  int position_ = 0;
  bool bof_ = true;
};

class Query : public RecordCursor {
 public:
  explicit Query(Connection& connection);

  void SetSQL(std::string sql);
  const std::string& SQL() const { return sql_; }

  // Runs the SELECT text with the given parameters bound to its '?' placeholders and moves to
  // the first row.
  void Open(const std::vector<Variant>& params = {});
  // Runs a statement that returns no rows.
  void ExecSQL(const std::vector<Variant>& params = {});
  void Close();
  bool Active() const { return active_; }

 private:
  Connection& connection_;
  std::string sql_;
  bool active_ = false;
};

class Table : public RecordCursor {
 public:
  explicit Table(Connection& connection);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  void SetTableName(std::string name);
  const std::string& TableName() const { return tableName_; }
  void SetIndexFieldNames(std::string fields);
  const std::string& IndexFieldNames() const { return indexFieldNames_; }

  void Open();
  // Posts a pending row, commits the appended rows and closes the table.
  void Close();
  bool Active() const { return active_; }

  // Starts a new row; fields not set get the column's default.
  void Append();
  void SetField(std::string_view name, const Variant& value);
  // Writes the pending row. Each value must suit its column's declared type:
  //   Double / Integer: a number, or a text that reads as one (through its text form); any other
  //     value fails with "Invalid value for field 'NAME'", and so do an infinity or NaN and, in
  //     an Integer column, a whole number beyond 32 bits;
  //   VarChar(n): at most n characters; a longer text fails naming table, column and length;
  //   LongChar: any text; numbers are stored as their text.
  // NULL is stored as NULL in every column. A failing Post leaves the row unwritten.
  void Post();

  // Moves to the first record whose keyField equals value (texts compared exactly, numbers by
  // value). Returns false and stays where it was when there is none.
  bool Locate(std::string_view keyField, const Variant& value);

 private:
  Connection& connection_;
  std::string tableName_;
  std::string indexFieldNames_;
  bool active_ = false;
  bool inTransaction_ = false;
  std::vector<ColumnInfo> columns_;
  std::optional<std::vector<std::optional<Variant>>> pending_;  // per column; unset = default
  // What a column's declared type lets it hold, worked out once at Open.
  struct ColumnRule {
    enum class Kind { kAny, kFloat, kInteger, kText } kind = Kind::kAny;
    std::size_t maxCharacters = 0;  // kText: 0 for no limit
  };

  static ColumnRule RuleFor(std::string_view declared);
  void Read();
  // The value as the column stores it; throws Error when the column cannot take it.
  Variant Checked(std::size_t column, const Variant& value) const;
  std::string Where() const;       // the table and row, for messages
  std::vector<ColumnRule> rules_;  // per column
  // The INSERT statements built so far, by the columns they name: the rows of one refresh set
  // one or a few sets of fields (detail rows, subtotal rows) and take turns between them.
  std::vector<std::pair<std::vector<bool>, std::string>> insertSqls_;
  std::vector<bool> setColumns_;  // Post's: the columns the pending row sets
  std::vector<Variant> values_;   // and their values, kept for their capacity
  int posted_ = 0;                // rows posted since Open, to name the failing row in messages
};

}  // namespace qzv::db

#endif  // QZV_PLATFORM_DB_QUERY_H_
