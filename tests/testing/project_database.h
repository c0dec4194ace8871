// A fresh project database in a folder of its own, with the host's project tables, for report
// tests that add the rows they need and read the unit's work table back.
#ifndef QZV_TESTS_TESTING_PROJECT_DATABASE_H_
#define QZV_TESTS_TESTING_PROJECT_DATABASE_H_

#include <qzv/qzv.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/sample/sample_project.h"
#include "platform/db/sqlite_connection.h"
#include "testing/temp_folder.h"

namespace qzv::testing {

// A row as field name -> value.
using Fields = std::map<std::string, Variant>;

class ProjectDatabase {
 public:
  ProjectDatabase() {
    connection_ = db::OpenConnection(db::ConnectionTextForFile(folder_.File("project.db")), true);
    sample::CreateProjectSchema(*connection_);
  }
  Connection& db() { return *connection_; }
  Connection* get() { return connection_.get(); }

  // A row of `table` with these fields; the others keep the table's defaults, and a
  // default-constructed Variant stores NULL.
  void Insert(const std::string& table, const Fields& fields) {
    std::string names, marks;
    std::vector<Variant> values;
    for (const auto& [name, value] : fields) {
      names += (names.empty() ? "" : ", ") + name;
      marks += marks.empty() ? "?" : ", ?";
      values.push_back(value);
    }
    connection_->Execute("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")",
                         values);
  }

  // The rows of a table in SortIndex order.
  std::vector<Fields> WorkRows(const std::string& table) {
    const RecordSet set = connection_->Select("SELECT * FROM " + table + " ORDER BY SortIndex");
    std::vector<Fields> rows;
    for (const auto& row : set.rows) {
      Fields named;
      for (std::size_t i = 0; i < set.fields.size(); ++i) named[set.fields[i]] = row[i];
      rows.push_back(std::move(named));
    }
    return rows;
  }

 private:
  TempFolder folder_;
  std::unique_ptr<Connection> connection_;
};

}  // namespace qzv::testing

#endif  // QZV_TESTS_TESTING_PROJECT_DATABASE_H_
