// The 90 entry points of the library, with C linkage: four per report unit and the two
// _ef_ofxhsp. Each one checks that the host passed its objects and hands the call to the
// protocol of frame/unit.h; nothing is caught here, so a failure reaches the host as qzv::Error.
#include <qzv/qzv.h>

#include <string>

#include "common/gbk.h"
#include "frame/unit.h"
#include "frame/unit_list.h"
#include "reports/units.h"

namespace {

template <typename T>
T& Require(T* object, const char* entryPoint, const char* what) {
  if (object == nullptr) throw qzv::Error(std::string(entryPoint) + ": no " + what);
  return *object;
}

}  // namespace

#define QZV_DEFINE_UNIT_ENTRIES(Prefix, Function)                                            \
  const char* Prefix##_ef_Create(qzv::Connection* connection) {                              \
    return qzv::frame::RunCreate(qzv::reports::Function(),                                   \
                                 Require(connection, #Prefix "_ef_Create", "connection"));   \
  }                                                                                          \
  const char* Prefix##_ef_Refresh(qzv::Connection* connection) {                             \
    return qzv::frame::RunRefresh(qzv::reports::Function(),                                  \
                                  Require(connection, #Prefix "_ef_Refresh", "connection")); \
  }                                                                                          \
  const char* Prefix##_ef_Report(qzv::Connection* connection, qzv::Sheet* sheet,             \
                                 qzv::Printer* printer) {                                    \
    qzv::Connection& c = Require(connection, #Prefix "_ef_Report", "connection");            \
    qzv::Sheet& s = Require(sheet, #Prefix "_ef_Report", "sheet");                           \
    qzv::Printer& p = Require(printer, #Prefix "_ef_Report", "printer");                     \
    return qzv::frame::RunReport(qzv::reports::Function(), c, s, p);                         \
  }                                                                                          \
  const char* Prefix##_ef_OFList() { return qzv::frame::OptionList(qzv::reports::Function()); }

extern "C" {

QZV_FOR_EACH_UNIT(QZV_DEFINE_UNIT_ENTRIES)

const char* FBFXGCLQDZHDJFXB_ef_ofxhsp() { return qzv::GbkConstant(""); }
const char* FBFXGCLQDZHDJFXB5_ef_ofxhsp() { return qzv::GbkConstant(""); }

}  // extern "C"
