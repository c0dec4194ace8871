// Reading a statement's rows one by one, for a connection that can: a Query or Table keeps the
// rows it reads packed as they arrive rather than receiving them all at once as variants.
#ifndef QZV_PLATFORM_DB_ROW_READER_H_
#define QZV_PLATFORM_DB_ROW_READER_H_

#include <qzv/qzv.h>

#include <string>
#include <string_view>
#include <vector>

namespace qzv::db {

// Takes the rows of a statement: the field names once, before any row (also when there is
// none), then each row in order. The values of a row are the sink's to keep or drop.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void Fields(std::vector<std::string> names) = 0;
  virtual void Row(std::vector<Variant>& values) = 0;
};

// Implemented beside Connection by the library's own connections (and by a host's connection
// that passes calls on to one): runs a SELECT as Connection::Select does (same translation,
// parameters and errors) and hands each row to the sink as it is read.
class RowReader {
 public:
  virtual ~RowReader() = default;
  virtual void ReadRows(std::string_view sql, const std::vector<Variant>& params,
                        RowSink& sink) = 0;
};

// Hands the rows of a SELECT on `connection` to the sink: through its RowReader when it has
// one, else from Connection::Select.
void ReadRows(Connection& connection, std::string_view sql, const std::vector<Variant>& params,
              RowSink& sink);

}  // namespace qzv::db

#endif  // QZV_PLATFORM_DB_ROW_READER_H_
