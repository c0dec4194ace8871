// The SQLite connection: statements translated from Jet SQL, prepared once and kept by text.
#include "platform/db/sqlite_connection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <unordered_map>

#include "common/utf8.h"
#include "platform/db/jet_sql.h"
#include "platform/db/names.h"
#include "platform/db/row_reader.h"

namespace qzv::db {

namespace {

// Statements kept prepared; beyond this many distinct texts the cache starts over, so a caller
// that builds a new text per row cannot make it grow without bound.
constexpr std::size_t kMaxCachedStatements = 200;

// The "Data Source" value of an ADO connection text: ';'-separated key=value pairs, keys
// without regard to case, a value optionally in double or single quotes, inside which a ';'
// belongs to the value and a doubled quote stands for one.
std::string DataSource(const std::string& connectionText) {
  const std::string_view text(connectionText);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t eq = text.find('=', i);
    const std::size_t semicolon = text.find(';', i);
    if (eq == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < eq)) {
      if (semicolon == std::string_view::npos) break;
      i = semicolon + 1;  // a part without '='
      continue;
    }
    const bool wanted = AsciiLowercase(TrimBlanks(text.substr(i, eq - i))) == "data source";
    std::size_t v = eq + 1;
    while (v < text.size() && (text[v] == ' ' || text[v] == '\t')) ++v;
    std::string value;
    std::size_t next = text.size();
    if (v < text.size() && (text[v] == '"' || text[v] == '\'')) {
      const char quote = text[v];
      std::size_t k = v + 1;
      bool closed = false;
      for (; k < text.size(); ++k) {
        if (text[k] != quote) {
          value += text[k];
        } else if (k + 1 < text.size() && text[k + 1] == quote) {
          value += quote;
          ++k;
        } else {
          closed = true;
          break;
        }
      }
      if (!closed) {
        throw Error("The connection text \"" + connectionText +
                    "\" has a quote that is not closed");
      }
      const std::size_t after = text.find(';', k + 1);
      if (!TrimBlanks(text.substr(k + 1, after == std::string_view::npos ? std::string_view::npos
                                                                         : after - k - 1))
               .empty()) {
        throw Error("The connection text \"" + connectionText + "\" has text after a quoted value");
      }
      next = after == std::string_view::npos ? text.size() : after + 1;
    } else {
      const std::size_t after = text.find(';', v);
      value = TrimBlanks(
          text.substr(v, after == std::string_view::npos ? std::string_view::npos : after - v));
      next = after == std::string_view::npos ? text.size() : after + 1;
    }
    if (wanted) return value;
    i = next;
  }
  throw Error("The connection text \"" + connectionText + "\" names no Data Source");
}

// Resets a statement when a use of it ends, also by an error, so that it holds no lock and
// keeps no bound text.
// How often `word` occurs in `text`, without regard to case.
std::size_t Occurrences(std::string_view text, std::string_view word) {
  std::size_t count = 0;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    count += EqualsIgnoringCase(text.substr(i, word.size()), word) ? 1 : 0;
  }
  return count;
}

class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

class SqliteConnection : public Connection, public RowReader {
 public:
  SqliteConnection(std::string connectionText, const std::string& path, bool createIfMissing)
      : connectionText_(std::move(connectionText)) {
    if (!createIfMissing) {
      struct stat info {};
      if (stat(path.c_str(), &info) != 0) {
        throw Error("The database file \"" + path + "\" does not exist");
      }
    }
    const int flags =
        SQLITE_OPEN_READWRITE | (createIfMissing ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      throw Error("Cannot open the database \"" + path + "\": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A double-quoted name that names nothing must be an error, not a text.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db_, 5000);
    // The file must really be a database: reading the schema fails on anything else.
    try {
      Run("SELECT count(*) FROM sqlite_master", {}, nullptr);
    } catch (const Error& e) {
      Release();
      throw Error("Cannot open the database \"" + path + "\": " + e.what());
    }
  }

  ~SqliteConnection() override { Release(); }

  std::string ConnectionString() const override { return connectionText_; }

  void Execute(std::string_view sql, const std::vector<Variant>& params) override {
    Run(sql, params, nullptr);
  }

  RecordSet Select(std::string_view sql, const std::vector<Variant>& params) override {
    struct Collect : RowSink {
      RecordSet records;
      void Fields(std::vector<std::string> names) override { records.fields = std::move(names); }
      void Row(std::vector<Variant>& values) override { records.rows.push_back(std::move(values)); }
    } collect;
    Run(sql, params, &collect);
    return std::move(collect.records);
  }

  void ReadRows(std::string_view sql, const std::vector<Variant>& params, RowSink& sink) override {
    Run(sql, params, &sink);
  }

  std::vector<ColumnInfo> TableColumns(std::string_view table) override {
    const RecordSet info =
        Select("SELECT name, type FROM pragma_table_info(?)", {Variant::Text(std::string(table))});
    if (info.rows.empty()) throw Error("The table '" + std::string(table) + "' does not exist");
    std::vector<ColumnInfo> columns;
    columns.reserve(info.rows.size());
    for (const auto& row : info.rows) columns.push_back({row[0].AsText(), row[1].AsText()});
    return columns;
  }

  void BeginTransaction() override {
    if (!sqlite3_get_autocommit(db_)) {
      throw Error("A transaction is already open on \"" + connectionText_ + "\"");
    }
    Execute("BEGIN", {});
  }

  void Commit() override {
    if (sqlite3_get_autocommit(db_)) {
      throw Error("No transaction is open on \"" + connectionText_ + "\"");
    }
    Execute("COMMIT", {});
  }

 private:
  void Release() {
    for (auto& [text, stmt] : cache_) sqlite3_finalize(stmt);
    cache_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
  }

  [[noreturn]] void Fail(std::string_view sql) const {
    throw Error(std::string(sqlite3_errmsg(db_)) + " in statement \"" + std::string(sql) + "\"");
  }

  sqlite3_stmt* Prepare(std::string_view sql) {
    if (auto found = cache_.find(sql); found != cache_.end()) return found->second;
    const std::string key(sql);

    const std::string translated = TranslateJetSql(sql);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, translated.c_str(), static_cast<int>(translated.size()),
                           SQLITE_PREPARE_PERSISTENT, &stmt, &tail) != SQLITE_OK) {
      Fail(sql);
    }
    if (stmt == nullptr) throw Error("The statement \"" + key + "\" is empty");
    if (sqlite3_stmt* plain = PlainOrder(sql, translated, stmt)) {
      sqlite3_finalize(stmt);
      stmt = plain;
    }
    for (; tail != nullptr && *tail != '\0'; ++tail) {
      if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') {
        sqlite3_finalize(stmt);
        throw Error("More than one statement in \"" + key + "\"");
      }
    }
    if (cache_.size() >= kMaxCachedStatements) {
      for (auto& [text, cached] : cache_) sqlite3_finalize(cached);
      cache_.clear();
    }
    cache_.emplace(key, stmt);
    return stmt;
  }

  // The statement again with its ORDER BY terms on Integer columns left without NOCASE, which
  // orders numbers as they are: SQLite can then read an index in its order rather than sort
  // every row. Null when nothing changes. A term names a column of the result, known by the
  // prepared statement's declared types (a result column that is a table's column has its
  // declared type), or else a column of the table the result's columns come from; that second
  // way only in a statement of one SELECT, whose FROM then holds no query of its own.
  sqlite3_stmt* PlainOrder(std::string_view sql, const std::string& translated,
                           sqlite3_stmt* stmt) {
    if (translated.find(" COLLATE NOCASE") == std::string::npos) return nullptr;
    const int columns = sqlite3_column_count(stmt);
    std::string table;  // the one table of the result's columns; empty when none or several
    bool oneTable = Occurrences(translated, "select") == 1;
    for (int c = 0; c < columns && oneTable; ++c) {
      const char* origin = sqlite3_column_table_name(stmt, c);
      if (origin == nullptr) continue;
      if (table.empty()) table = origin;
      oneTable = table == origin;
    }
    if (!oneTable || Occurrences(translated, table) == 0) table.clear();  // a view's table
    auto integer = [](const char* declared) {
      return declared != nullptr && EqualsIgnoringCase(declared, "Integer");
    };
    auto numberColumn = [&](std::string_view name) {
      bool found = false;
      for (int c = 0; c < columns; ++c) {
        const char* column = sqlite3_column_name(stmt, c);
        if (column == nullptr || !EqualsIgnoringCase(column, name)) continue;
        if (!integer(sqlite3_column_decltype(stmt, c))) return false;
        found = true;
      }
      if (found || table.empty()) return found;
      const char* declared = nullptr;
      const std::string column(name);
      return sqlite3_table_column_metadata(db_, nullptr, table.c_str(), column.c_str(), &declared,
                                           nullptr, nullptr, nullptr, nullptr) == SQLITE_OK &&
             integer(declared);
    };
    const std::string plain = TranslateJetSql(sql, numberColumn);
    if (plain == translated) return nullptr;
    sqlite3_stmt* again = nullptr;
    if (sqlite3_prepare_v3(db_, plain.c_str(), static_cast<int>(plain.size()),
                           SQLITE_PREPARE_PERSISTENT, &again, nullptr) != SQLITE_OK) {
      sqlite3_finalize(again);
      return nullptr;  // the statement as first translated stands
    }
    return again;
  }

  void Bind(sqlite3_stmt* stmt, std::string_view sql, const std::vector<Variant>& params) {
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != static_cast<int>(params.size())) {
      throw Error("The statement \"" + std::string(sql) + "\" takes " + std::to_string(expected) +
                  " parameters, " + std::to_string(params.size()) + " given");
    }
    for (int i = 0; i < expected; ++i) {
      const Variant& v = params[static_cast<std::size_t>(i)];
      int rc = SQLITE_OK;
      switch (v.kind()) {
        case Variant::Kind::kNull:
          rc = sqlite3_bind_null(stmt, i + 1);
          break;
        case Variant::Kind::kInteger:
          rc = sqlite3_bind_int64(stmt, i + 1, std::get<std::int64_t>(v.value()));
          break;
        case Variant::Kind::kFloat:
          rc = sqlite3_bind_double(stmt, i + 1, std::get<double>(v.value()));
          break;
        case Variant::Kind::kText: {
          const std::string& text = std::get<std::string>(v.value());
          rc = sqlite3_bind_text64(stmt, i + 1, text.data(), text.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
          break;
        }
      }
      if (rc != SQLITE_OK) Fail(sql);
    }
  }

  // A text read from the file must be UTF-8, as every text of the library is: one that is not
  // (GBK bytes, a BLOB, an encoded surrogate) is an error where it is read, naming the table,
  // the field and the record (its place in the statement's rows, from 1).
  [[noreturn]] static void NotUtf8(sqlite3_stmt* stmt, std::string_view sql, int column,
                                   std::size_t record, std::size_t byte) {
    const char* table = sqlite3_column_table_name(stmt, column);
    const char* field = sqlite3_column_origin_name(stmt, column);
    if (field == nullptr) field = sqlite3_column_name(stmt, column);
    throw Error("The text in field '" + std::string(field ? field : "") + "' of " +
                (table ? "table '" + std::string(table) + "'" : std::string("the result")) +
                ", record " + std::to_string(record) + ", is not valid UTF-8 (at byte " +
                std::to_string(byte) + ") in statement \"" + std::string(sql) + "\"");
  }

  static Variant ColumnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
      case SQLITE_INTEGER:
        return Variant::Integer(sqlite3_column_int64(stmt, column));
      case SQLITE_FLOAT:
        return Variant::Float(sqlite3_column_double(stmt, column));
      case SQLITE_NULL:
        return Variant();
      default: {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        return Variant::Text(text ? std::string(text, static_cast<std::size_t>(size)) : "");
      }
    }
  }

  // Runs a statement; with `sink`, hands it the statement's rows. The field names are taken
  // after the first step: a kept statement whose tables changed is prepared again by that step,
  // and may then have other columns.
  void Run(std::string_view sql, const std::vector<Variant>& params, RowSink* sink) {
    sqlite3_stmt* stmt = Prepare(sql);
    StatementUse use(stmt);
    Bind(stmt, sql, params);
    bool first = true;
    int columns = 0;
    std::size_t record = 0;
    std::vector<Variant> row;
    while (true) {
      const int rc = sqlite3_step(stmt);
      if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(sql);
      if (sink == nullptr) {
        if (rc == SQLITE_DONE) break;
        continue;
      }
      if (first) {
        first = false;
        columns = sqlite3_column_count(stmt);
        std::vector<std::string> fields;
        for (int c = 0; c < columns; ++c) {
          const char* name = sqlite3_column_name(stmt, c);
          fields.emplace_back(name ? name : "");
        }
        sink->Fields(std::move(fields));
      }
      if (rc == SQLITE_DONE) break;
      ++record;
      row.clear();
      row.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        row.push_back(ColumnValue(stmt, c));
        if (row.back().kind() == Variant::Kind::kText) {
          const std::string& text = std::get<std::string>(row.back().value());
          if (const std::size_t bad = InvalidUtf8At(text); bad != std::string::npos) {
            NotUtf8(stmt, sql, c, record, bad);
          }
        }
      }
      sink->Row(row);
    }
  }

  std::string connectionText_;
  sqlite3* db_ = nullptr;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  // By the statement's Jet text.
  std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> cache_;
};

}  // namespace

std::unique_ptr<Connection> OpenConnection(const std::string& connectionText,
                                           bool createIfMissing) {
  const std::string path = DataSource(connectionText);
  if (path.empty()) throw Error("The connection text \"" + connectionText + "\" names no file");
  return std::make_unique<SqliteConnection>(connectionText, path, createIfMissing);
}

std::string DataSourceText(const std::string& path) {
  const bool plain = !path.empty() && path.find_first_of(";\"'") == std::string::npos &&
                     path.front() != ' ' && path.front() != '\t' && path.back() != ' ' &&
                     path.back() != '\t';
  if (plain) return path;
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string ConnectionTextForFile(const std::string& path) {
  return "Provider=SQLite;Data Source=" + DataSourceText(path);
}

}  // namespace qzv::db
