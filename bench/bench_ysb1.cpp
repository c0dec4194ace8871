// The first report end to end on generated projects of 1,000, 10,000 and 100,000 norm lines:
// CTJJ_YSB1's create, refresh, report (into the in-memory sheet, measured with the real text
// measurer) and save (.xlsx), each phase timed, with the process's peak resident memory.
//
// Beside it, the floor: the time libxlsxwriter alone needs to write the same cells with the same
// formats and row heights into one worksheet, the least any program producing this file pays.
// The counter `ratio` is the whole run (create + refresh + report + save) over that floor.
#include <benchmark/benchmark.h>
#include <qzv/qzv.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "host/sample/sample_project.h"
#include "platform/db/sqlite_connection.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The cells of the laid-out sheet written straight through libxlsxwriter: one format per
// interned style with the attributes the library's writer sets, every cell's value, every row's
// height. No merges, page breaks or second worksheets: those only add to the real writer's cost.
void WriteFloor(const qzv::sheet::SheetModel& model, const std::string& path) {
  lxw_workbook* workbook = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  std::unordered_map<std::uint32_t, lxw_format*> formats;
  auto formatOf = [&](std::uint32_t index) {
    auto it = formats.find(index);
    if (it != formats.end()) return it->second;
    const qzv::sheet::CellStyle& s = model.styles.Get(index);
    lxw_format* f = workbook_add_format(workbook);
    format_set_font_name(f, s.font.name.c_str());
    format_set_font_size(f, s.font.sizeTwentieths / 20.0);
    if (s.font.bold) format_set_bold(f);
    if (s.hAlign > qzv::kHAlignGeneral && s.hAlign <= qzv::kHAlignCenterAcross) {
      format_set_align(f, static_cast<uint8_t>(s.hAlign - 1));
    }
    if (s.vAlign == qzv::kVAlignTop) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    if (s.vAlign == qzv::kVAlignCenter) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (s.wordWrap || s.multiLine) format_set_text_wrap(f);
    if (s.numberFormat != "General") format_set_num_format(f, s.numberFormat.c_str());
    auto edge = [](int code) -> uint8_t { return code == 2 ? LXW_BORDER_MEDIUM : code; };
    format_set_left(f, edge(s.border.left));
    format_set_right(f, edge(s.border.right));
    format_set_top(f, edge(s.border.top));
    format_set_bottom(f, edge(s.border.bottom));
    formats.emplace(index, f);
    return f;
  };
  for (std::size_t r = 0; r < model.rows.size(); ++r) {
    const qzv::sheet::Row& row = model.rows[r];
    const int height = row.heightTwips >= 0 ? row.heightTwips : model.defaultRowHeightTwips;
    worksheet_set_row(sheet, static_cast<lxw_row_t>(r), height / 20.0, nullptr);
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      const qzv::sheet::Cell& cell = row.cells[c];
      lxw_format* f = formatOf(cell.style);
      const auto rr = static_cast<lxw_row_t>(r);
      const auto cc = static_cast<lxw_col_t>(c);
      if (const auto* d = std::get_if<double>(&cell.value)) {
        worksheet_write_number(sheet, rr, cc, *d, f);
      } else if (const auto* t = std::get_if<std::string>(&cell.value); t && !t->empty()) {
        worksheet_write_string(sheet, rr, cc, t->c_str(), f);
      } else {
        worksheet_write_blank(sheet, rr, cc, f);
      }
    }
  }
  if (workbook_close(workbook) != LXW_NO_ERROR) throw qzv::Error("floor: cannot write " + path);
}

void Ysb1EndToEnd(benchmark::State& state) {
  const int normLines = static_cast<int>(state.range(0));
  const std::string folder =
      std::filesystem::temp_directory_path() / ("qzv-bench-ysb1-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string project = folder + "/project.db";
  qzv::sample::SampleOptions options;
  options.normLines = normLines;
  qzv::sample::WriteSampleProjectFile(project, options);
  const qzv::sheet::SheetModel templ =
      qzv::sheet::LoadXlsx(std::string(QZV_SOURCE_DIR) + "/host/templates/CTJJ_YSB1.xlsx");

  for (auto _ : state) {
    auto connection = qzv::db::OpenConnection(qzv::db::ConnectionTextForFile(project));

    auto start = Clock::now();
    CTJJ_YSB1_ef_Create(connection.get());
    const double create = MillisecondsSince(start);

    start = Clock::now();
    CTJJ_YSB1_ef_Refresh(connection.get());
    const double refresh = MillisecondsSince(start);

    start = Clock::now();
    qzv::sheet::MemorySheet sheet(templ, qzv::sheet::MakePangoMeasurer());
    qzv::printer::PaperPrinter printer;
    CTJJ_YSB1_ef_Report(connection.get(), &sheet, &printer);
    const double report = MillisecondsSince(start);

    start = Clock::now();
    qzv::sheet::SaveXlsx(sheet.model(), folder + "/CTJJ_YSB1.xlsx");
    const double save = MillisecondsSince(start);

    start = Clock::now();
    WriteFloor(sheet.model(), folder + "/floor.xlsx");
    const double floor = MillisecondsSince(start);

    const double total = create + refresh + report + save;
    state.counters["create_ms"] = create;
    state.counters["refresh_ms"] = refresh;
    state.counters["report_ms"] = report;
    state.counters["save_ms"] = save;
    state.counters["total_ms"] = total;
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = total / floor;
    state.counters["rows"] = static_cast<double>(sheet.model().rows.size());
    state.counters["pages"] = static_cast<double>(sheet.model().pageBreaks.size() + 1);
  }
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
  std::filesystem::remove_all(folder);
}

// Ascending, so that the peak resident memory read after each size is that size's peak.
BENCHMARK(Ysb1EndToEnd)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
