// The 22 report units. Each unit's source file (reports/budget, reports/pricing,
// reports/materials, named after the unit) defines its UnitDef: work table and columns in stored
// order, result, option list, and the functions that fill the table and lay the report out.
#ifndef QZV_REPORTS_UNITS_H_
#define QZV_REPORTS_UNITS_H_

#include <string_view>

#include "frame/unit.h"
#include "frame/unit_list.h"

namespace qzv::reports {

#define QZV_DECLARE_UNIT(Prefix, Function) const frame::UnitDef& Function();
QZV_FOR_EACH_UNIT(QZV_DECLARE_UNIT)
#undef QZV_DECLARE_UNIT

// The default of a text column as the CREATE TABLE statement writes it: an empty Jet string.
inline constexpr std::string_view kEmptyDefault = "\"\"";

// The option list of the two sub-item pricing tables (GB_FBFXGCLQDJJB_HBZ and GB_FBFXGCLQDJJB
// return the same text). No entry point bears these option names and nothing reads an option.
inline constexpr std::string_view kPricingTableOptionList =
    "GB_FBFXGCLQDJJB_ef_OFXHSP\t清单序号顺排\r\n"
    "GB_FBFXGCLQDJJB_ef_OFDWQZ\t自动判断工程量小数位\r\n"
    "GB_FBFXGCLQDJJB_ef_OFHJQZ\t清单合价取整";

}  // namespace qzv::reports

#endif  // QZV_REPORTS_UNITS_H_
