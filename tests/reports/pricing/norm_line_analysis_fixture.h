// The two composite unit-price analysis tables by norm line behind their entry points, a project
// whose bill rows a test adds in key order, and the work rows it reads back.
#ifndef QZV_TESTS_REPORTS_PRICING_NORM_LINE_ANALYSIS_FIXTURE_H_
#define QZV_TESTS_REPORTS_PRICING_NORM_LINE_ANALYSIS_FIXTURE_H_

#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <string>
#include <vector>

#include "tests/reports/budget/bill_project.h"

namespace qzv::testing {

// One twin: its entry points and where its layouts differ.
struct AnalysisTwin {
  const char* name;
  const char* table;
  const char* (*create)(Connection*);
  const char* (*refresh)(Connection*);
  const char* (*report)(Connection*, Sheet*, Printer*);
  int columns;           // N; the price column is N
  int pageNumberColumn;  // in row 3 of every page
  int firstCostColumn;   // RGF; CLF, JXSYF, GLF and LR follow
};

inline const AnalysisTwin kTwin5{"FBFXGCLQDZHDJFXB5",
                                 "P_FBFXGCLQDZHDJFXB5",
                                 FBFXGCLQDZHDJFXB5_ef_Create,
                                 FBFXGCLQDZHDJFXB5_ef_Refresh,
                                 FBFXGCLQDZHDJFXB5_ef_Report,
                                 11,
                                 10,
                                 6};
inline const AnalysisTwin kTwin6{"FBFXGCLQDZHDJFXB6",
                                 "P_FBFXGCLQDZHDJFXB6",
                                 FBFXGCLQDZHDJFXB6_ef_Create,
                                 FBFXGCLQDZHDJFXB6_ef_Refresh,
                                 FBFXGCLQDZHDJFXB6_ef_Report,
                                 13,
                                 12,
                                 8};
inline const std::vector<const AnalysisTwin*> kTwins = {&kTwin5, &kTwin6};

// A bill whose rows come in the order they are added: every row has key0 1 and the next key1
// unless the test gives its own.
class AnalysisBill : public BillProject {
 public:
  AnalysisBill() { db().Execute("INSERT INTO jbxx (mc, nr) VALUES ('工程名称', '测试工程')"); }

  std::int64_t Row(int lbbz, const std::string& code, const std::string& name, Fields fields) {
    if (!fields.count("key0")) fields["key0"] = Int(1);
    if (!fields.count("key1")) fields["key1"] = Int(++key1_);
    fields["lbbz"] = Int(lbbz);
    fields["code"] = Str(code);
    fields["xmmc"] = Str(name);
    return AddQd(fields);
  }
  std::int64_t Item(const std::string& code, const std::string& name, Fields fields = {}) {
    return Row(2, code, name, std::move(fields));
  }
  std::int64_t Norm(const std::string& code, const std::string& name, Fields fields = {}) {
    return Row(4, code, name, std::move(fields));
  }
  std::int64_t Content(const std::string& code, const std::string& name, Fields fields = {}) {
    return Row(3, code, name, std::move(fields));
  }
  void SetItemNameMode(int mode) {
    db().Execute("DELETE FROM mark");
    db().Execute("INSERT INTO mark (qdmc_dyfs) VALUES (?)", {Int(mode)});
  }

  void Refresh(const AnalysisTwin& twin) {
    ASSERT_STREQ(twin.create(get()), "");
    ASSERT_STREQ(twin.refresh(get()), "");
  }

 private:
  int key1_ = 0;
};

}  // namespace qzv::testing

#endif  // QZV_TESTS_REPORTS_PRICING_NORM_LINE_ANALYSIS_FIXTURE_H_
