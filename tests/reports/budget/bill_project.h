// A project database with the host's tables and the bill rows a test adds, and an in-memory
// sheet with exact text metrics for the reports over whole bills.
#ifndef QZV_TESTS_REPORTS_BUDGET_BILL_PROJECT_H_
#define QZV_TESTS_REPORTS_BUDGET_BILL_PROJECT_H_

#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/sample/sample_project.h"
#include "platform/db/sqlite_connection.h"
#include "testing/temp_folder.h"

namespace qzv::testing {

using Fields = std::map<std::string, Variant>;

class BillProject {
 public:
  BillProject() {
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

  // A QD row with a fresh ID, which it returns.
  std::int64_t AddQd(Fields fields) {
    fields["ID"] = Variant::Integer(++lastId_);
    Insert("QD", fields);
    return lastId_;
  }

  // The rows of a table in SortIndex order, each as field name -> value.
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
  std::int64_t lastId_ = 0;
};

inline Variant Int(std::int64_t value) { return Variant::Integer(value); }
inline Variant Num(double value) { return Variant::Float(value); }
inline Variant Str(std::string value) { return Variant::Text(std::move(value)); }

}  // namespace qzv::testing

#endif  // QZV_TESTS_REPORTS_BUDGET_BILL_PROJECT_H_
