// The report units as the command-line host knows them: the library's exported entry points by
// their C names, with the host's own captions and the work table each report lays out.
#ifndef QZV_HOST_UNITS_H_
#define QZV_HOST_UNITS_H_

#include <qzv/qzv.h>

#include <string>
#include <string_view>
#include <vector>

namespace qzv::host {

using CreateFn = const char* (*)(Connection*);
using RefreshFn = const char* (*)(Connection*);
using ReportFn = const char* (*)(Connection*, Sheet*, Printer*);
using OptionListFn = const char* (*)();

struct HostUnit {
  std::string_view prefix;      // the entry points' prefix, e.g. "GB_FBFXGCLZHDJJSB_BHMC"
  std::string_view unitName;    // the unit's own name, e.g. "GB_FBFXGCLZHDJJSB_bhmc"
  std::string_view reportName;  // UTF-8 caption
  // The work table the report lays out (empty for the reports that read the project's tables
  // directly), and the unit whose create and refresh fill it when that is another unit.
  std::string_view workTable;
  std::string_view fillingUnit;
  CreateFn create;
  RefreshFn refresh;
  ReportFn report;
  OptionListFn optionList;
};

// The 22 units in the order of the library's export table.
const std::vector<HostUnit>& HostUnits();
// The unit whose prefix or unit name is `name`, without regard to ASCII case; nullptr if none.
const HostUnit* FindHostUnit(std::string_view name);

// Whether the library has built the unit's refresh and report, asked through its entry points
// on a scratch database (a unit not built yet answers "... is not implemented yet").
struct BuiltState {
  bool refresh = false;
  bool report = false;
};
BuiltState ProbeBuilt(const HostUnit& unit);

}  // namespace qzv::host

#endif  // QZV_HOST_UNITS_H_
