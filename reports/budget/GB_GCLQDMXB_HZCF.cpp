// GB_GCLQDMXB_HZCF: the bill detail table with main materials: every QD row in key order with its
// cost breakdown per unit, the bill items numbered, and below each norm line its main-material
// lines.
#include "frame/unit.h"
#include "reports/units.h"

namespace qzv::reports {

const frame::UnitDef& GB_GCLQDMXB_HZCF_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_GCLQDMXB_HZCF",
      .reportName = "工程量清单明细表（含主材）",
      .workTable = "P_GCLQDMXB_HZCF",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(10)", kEmptyDefault},
              {"XMBM", "VarChar(50)", kEmptyDefault},
              {"XMMC", "LongChar", kEmptyDefault},
              {"DW", "VarChar(10)", kEmptyDefault},
              {"GCL", "Double", "0"},
              {"DJ", "Double", "0"},
              {"HJ", "Double", "0"},
              {"RGF", "Double", "0"},
              {"CLF", "Double", "0"},
              {"JXF", "Double", "0"},
              {"GLF", "Double", "0"},
              {"LR", "Double", "0"},
              {"ZCF", "Double", "0"},
              {"BZ", "VarChar(1)", kEmptyDefault},
          },
      .secondDelete = true,
      .refreshRows = nullptr,
      .report = nullptr,
      .result = frame::ReportResult::kEmpty,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
