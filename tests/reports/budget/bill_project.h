// A project database with the host's tables and the bill rows a test adds, each with a fresh
// ID, for the reports over whole bills.
#ifndef QZV_TESTS_REPORTS_BUDGET_BILL_PROJECT_H_
#define QZV_TESTS_REPORTS_BUDGET_BILL_PROJECT_H_

#include <qzv/qzv.h>

#include <cstdint>
#include <string>
#include <utility>

#include "testing/project_database.h"

namespace qzv::testing {

class BillProject : public ProjectDatabase {
 public:
  // A QD row with a fresh ID, which it returns.
  std::int64_t AddQd(Fields fields) {
    fields["ID"] = Variant::Integer(++lastId_);
    Insert("QD", fields);
    return lastId_;
  }

 private:
  std::int64_t lastId_ = 0;
};

inline Variant Int(std::int64_t value) { return Variant::Integer(value); }
inline Variant Num(double value) { return Variant::Float(value); }
inline Variant Str(std::string value) { return Variant::Text(std::move(value)); }

}  // namespace qzv::testing

#endif  // QZV_TESTS_REPORTS_BUDGET_BILL_PROJECT_H_
