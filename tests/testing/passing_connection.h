// A connection that passes every call on to another one: for tests that watch or change some
// of the calls, and for a connection that is not one of the library's own.
#ifndef QZV_TESTS_TESTING_PASSING_CONNECTION_H_
#define QZV_TESTS_TESTING_PASSING_CONNECTION_H_

#include <qzv/qzv.h>

#include <string>
#include <string_view>
#include <vector>

namespace qzv::testing {

class PassingConnection : public Connection {
 public:
  explicit PassingConnection(Connection& inner) : inner_(inner) {}
  std::string ConnectionString() const override { return inner_.ConnectionString(); }
  void Execute(std::string_view sql, const std::vector<Variant>& params) override {
    inner_.Execute(sql, params);
  }
  RecordSet Select(std::string_view sql, const std::vector<Variant>& params) override {
    return inner_.Select(sql, params);
  }
  std::vector<ColumnInfo> TableColumns(std::string_view table) override {
    return inner_.TableColumns(table);
  }
  void BeginTransaction() override { inner_.BeginTransaction(); }
  void Commit() override { inner_.Commit(); }

 private:
  Connection& inner_;
};

}  // namespace qzv::testing

#endif  // QZV_TESTS_TESTING_PASSING_CONNECTION_H_
