// The host's table of report units. The entry points are taken by their exported C names from
// the library's interface; captions and work tables are the host's own knowledge of the reports.
#include "host/units.h"

#include <string>

#include "frame/unit_list.h"
#include "platform/db/sqlite_connection.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/text_measure.h"

namespace qzv::host {
namespace {

// One row of the host's own knowledge about a unit. Rows carry no link to their entry points:
// HostUnits joins them to kEntryPoints by index, so a row out of place gives a unit another unit's
// caption and work table.
struct Description {
  std::string_view unitName;
  std::string_view reportName;
  std::string_view workTable;
  // Names a row by its unitName, as GB_ZYCLTJB_HZJC does with GB_ZYCLJGB_HZJC, whose work table it
  // shares.
  std::string_view fillingUnit;
};

// In the order of the export table (frame/unit_list.h).
const Description kDescriptions[] = {
    {"CTJJ_YSB1", "定额预算表", "P_CTJJ_YSB1", ""},
    {"CTJJ_YSB2", "定额预算表（含人工费）", "P_CTJJ_YSB2", ""},
    {"CTJJ_YSB3", "定额预算表（含基价）", "P_CTJJ_YSB3", ""},
    {"CTJJ_YSB4", "定额预算表（按费用组成）", "P_CTJJ_YSB4", ""},
    {"CTJJ_YSB5", "定额预算表（按费用组成，含主材）", "P_CTJJ_YSB5", ""},
    {"GB_ZSGCYSB", "工程预算表", "P_GB_ZSGCYSB", ""},
    {"GB_ZSGCLYLB", "工程量一览表", "P_ZSGCLYLB", ""},
    {"GB_ZHDJYSFXB", "综合单价预算分析表", "P_GB_ZHDJYSFXB", ""},
    {"ZYCLTJB", "主要材料统计表", "P_ZYCLTJB", ""},
    {"GB_FBFXGCLZHDJJSB", "分部分项工程量综合单价计算表", "", ""},
    {"GB_FBFXGCLZHDJJSB_bhmc", "分部分项工程量综合单价计算表（不含名称）", "", ""},
    {"GB_ZYCLTJB_HZJC", "主要材料价差表", "GB_ZYCLJGB_HZJC", "GB_ZYCLJGB_HZJC"},
    {"GB_FBFXGCLQDJJB_HBZ", "分部分项工程量清单计价表（含分部小计）", "P_GB_FBFXGCLQDJJB_HBZ", ""},
    {"GB_GCLQDMXB_HZCF", "工程量清单明细表（含主材）", "P_GCLQDMXB_HZCF", ""},
    {"FBFXGCLQDZHDJFXB", "分部分项工程量清单综合单价分析表", "P_FBFXGCLQDZHDJFXB", ""},
    {"GB_FBFXGCLQDJJB_HFB", "分部分项工程量清单计价表（按编码分部）", "P_GB_FBFXGCLQDJJB_FB_2", ""},
    {"GB_FBFXGCLQDJJB", "分部分项工程量清单计价表（含费用组成）", "P_CTJJ_FBFXGCLQDJJB", ""},
    {"FBFXGCLQDZHDJFXB5", "分部分项工程量清单综合单价分析表（按定额）", "P_FBFXGCLQDZHDJFXB5", ""},
    {"FBFXGCLQDZHDJFXB6", "分部分项工程量清单综合单价分析表（按定额，含工程量）",
     "P_FBFXGCLQDZHDJFXB6", ""},
    {"GB_ZYCLJGB_HZJC", "主要材料价格表", "GB_ZYCLJGB_HZJC", ""},
    {"OT_SBMXB", "设备明细表", "", ""},
    {"OT_WJJCHZB", "未计价材料汇总表", "", ""},
};

struct EntryPoints {
  std::string_view prefix;
  CreateFn create;
  RefreshFn refresh;
  ReportFn report;
  OptionListFn optionList;
};

// The macro makes both the prefix text and the four function addresses from one token, so a name
// cannot drift from the functions it stands for.
const EntryPoints kEntryPoints[] = {
#define QZV_HOST_ENTRY(Prefix, Function) \
  {#Prefix, &Prefix##_ef_Create, &Prefix##_ef_Refresh, &Prefix##_ef_Report, &Prefix##_ef_OFList},
    QZV_FOR_EACH_UNIT(QZV_HOST_ENTRY)
#undef QZV_HOST_ENTRY
};

// Guards the index join in HostUnits against a missing or extra row. It compares counts only; two
// swapped rows still compile.
static_assert(std::size(kDescriptions) == std::size(kEntryPoints));

// Folds A to Z only, by adding 32 ('B' 66 becomes 'b' 98). Bytes of multi-byte UTF-8 characters
// are compared exactly, and no locale is involved.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The test rests on the exact end of the message. If the library words it otherwise, ProbeBuilt
// counts units that are not built as built.
bool IsNotImplemented(const std::exception& e) {
  return std::string_view(e.what()).ends_with("is not implemented yet");
}

}  // namespace

// The list is joined on the first call and never changed afterwards, so references to it and the
// pointers from FindHostUnit stay valid between calls.
const std::vector<HostUnit>& HostUnits() {
  static const std::vector<HostUnit> units = [] {
    std::vector<HostUnit> list;
    for (std::size_t i = 0; i < std::size(kEntryPoints); ++i) {
      const auto& d = kDescriptions[i];
      const auto& e = kEntryPoints[i];
      // Values go in by position, in the member order of HostUnit. The first five are all string
      // views, so the compiler would not notice two of them swapped.
      list.push_back({e.prefix, d.unitName, d.reportName, d.workTable, d.fillingUnit, e.create,
                      e.refresh, e.report, e.optionList});
    }
    return list;
  }();
  return units;
}

const HostUnit* FindHostUnit(std::string_view name) {
  for (const auto& unit : HostUnits()) {
    if (EqualIgnoringCase(name, unit.prefix) || EqualIgnoringCase(name, unit.unitName)) {
      return &unit;
    }
  }
  return nullptr;
}

// The result texts are ignored; only exceptions decide. Each call has its own try block, so a
// refresh that throws does not keep the report from being probed.
BuiltState ProbeBuilt(const HostUnit& unit) {
  // A scratch database in memory and an empty sheet: a built refresh or report fails on its
  // missing tables or its empty template, one that is not built says so before it touches
  // anything.
  BuiltState state;
  auto connection = db::OpenConnection("Provider=SQLite;Data Source=:memory:", true);
  try {
    unit.refresh(connection.get());
    state.refresh = true;
  } catch (const std::exception& e) {
    // Any other failure, such as a missing table, means real code ran and counts as built.
    state.refresh = !IsNotImplemented(e);
  }
  sheet::MemorySheet sheet({}, sheet::MakeFixedMeasurer(100, 240));
  printer::PaperPrinter printer;
  try {
    unit.report(connection.get(), &sheet, &printer);
    state.report = true;
  } catch (const std::exception& e) {
    state.report = !IsNotImplemented(e);
  }
  return state;
}

}  // namespace qzv::host
