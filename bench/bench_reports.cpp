// Every report end to end on generated projects of 1,000, 10,000 and 100,000 norm lines, as the
// host runs it: create, refresh (for GB_ZYCLTJB_HZJC first the create and refresh of the unit
// that fills its work table), report into the in-memory sheet holding the report's template
// (measured with the real text measurer) and save as .xlsx, each phase timed.
//
// Beside it, the floor: libxlsxwriter alone writing the same cells with the same formats and row
// heights into one worksheet in its constant-memory mode, the least any program producing this
// file pays. `ratio` is the whole run (create + refresh + report + save) over that floor.
//
// Each run is a child process of its own, so that its peak resident memory is its own:
// `peak_MB` is the child's peak, `base_MB` its resident memory once the template is loaded and
// the measurer made (the process, the libraries and the font), `rss_*_MB` the peak after each
// phase, and `bytes_per_row` the peak above the base over the rows of the laid-out sheet.
#include <benchmark/benchmark.h>
#include <qzv/qzv.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "host/sample/sample_project.h"
#include "host/units.h"
#include "platform/db/sqlite_connection.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The cells of the laid-out sheet written straight through libxlsxwriter in constant-memory
// mode: one format per interned style with the attributes the library's writer sets, every
// cell's value, every row's height. No merges, page breaks or second worksheets: those only add
// to the real writer's cost.
void WriteFloor(const qzv::sheet::SheetModel& model, const std::string& path) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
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
    if (s.font.italic) format_set_italic(f);
    if (s.font.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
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

// What a child run sends back.
struct Figures {
  double create, refresh, report, save, floor;
  double rows, pages;
  double base, rssRefresh, rssReport, rssSave;
  char error[256];
};

void CheckCreate(const char* result) {
  if (result != nullptr && *result != '\0') throw qzv::Error("create failed");
}

Figures RunReport(const qzv::host::HostUnit& unit, const std::string& folder) {
  Figures f{};
  const std::string project = folder + "/project.db";
  qzv::SetHostFolder(folder);
  qzv::sheet::SheetModel model = qzv::sheet::LoadXlsx(
      std::string(QZV_SOURCE_DIR) + "/host/templates/" + std::string(unit.unitName) + ".xlsx");
  const auto orientation = model.page.orientation == qzv::sheet::Orientation::kLandscape
                               ? qzv::printer::Orientation::kLandscape
                               : qzv::printer::Orientation::kPortrait;
  std::string paper = "A4";
  for (const std::string& name : qzv::printer::PaperPrinter::PaperNames()) {
    if (qzv::printer::PaperPrinter(name, qzv::printer::Orientation::kPortrait).xlsxPaperCode() ==
        model.page.paperSize) {
      paper = name;
    }
  }
  qzv::printer::PaperPrinter printer(paper, orientation, 600, 100);
  auto measurer = qzv::sheet::MakePangoMeasurer();
  measurer->LineHeightTwips(qzv::sheet::FontStyle{});  // the font is loaded before the base
  f.base = ResidentMegabytes();

  auto connection = qzv::db::OpenConnection(qzv::db::ConnectionTextForFile(project));
  auto start = Clock::now();
  const qzv::host::HostUnit* filling =
      unit.fillingUnit.empty() ? nullptr : qzv::host::FindHostUnit(unit.fillingUnit);
  if (filling != nullptr) CheckCreate(filling->create(connection.get()));
  CheckCreate(unit.create(connection.get()));
  f.create = MillisecondsSince(start);

  start = Clock::now();
  if (filling != nullptr) filling->refresh(connection.get());
  unit.refresh(connection.get());
  f.refresh = MillisecondsSince(start);
  f.rssRefresh = PeakResidentMegabytes();

  start = Clock::now();
  qzv::sheet::MemorySheet sheet(std::move(model), measurer);
  unit.report(connection.get(), &sheet, &printer);
  f.report = MillisecondsSince(start);
  f.rssReport = PeakResidentMegabytes();

  start = Clock::now();
  qzv::sheet::SaveXlsx(sheet.model(), folder + "/report.xlsx");
  f.save = MillisecondsSince(start);
  f.rssSave = PeakResidentMegabytes();

  start = Clock::now();
  WriteFloor(sheet.model(), folder + "/floor.xlsx");
  f.floor = MillisecondsSince(start);
  f.rows = static_cast<double>(sheet.model().rows.size());
  f.pages = static_cast<double>(sheet.model().pageBreaks.size() + 1);
  return f;
}

// Runs `work` in a child process and gives back what it sent.
template <typename Work>
Figures InChild(Work work) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw qzv::Error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    Figures f{};
    try {
      f = work();
    } catch (const std::exception& e) {
      std::snprintf(f.error, sizeof f.error, "%s", e.what());
    }
    const ssize_t written = write(pipeFds[1], &f, sizeof f);
    _exit(written == static_cast<ssize_t>(sizeof f) ? 0 : 1);
  }
  close(pipeFds[1]);
  Figures f{};
  const ssize_t got = read(pipeFds[0], &f, sizeof f);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != static_cast<ssize_t>(sizeof f) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::snprintf(f.error, sizeof f.error, "the child run ended abnormally");
  }
  return f;
}

// The generated project of `normLines` norm lines, written once (by a child, so that this
// process stays small) and replaced when the next size is asked for.
std::string ProjectFolder(int normLines) {
  static int current = -1;
  const std::string folder =
      fs::temp_directory_path() / ("qzv-bench-reports-" + std::to_string(getpid()));
  if (current != normLines) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const Figures f = InChild([&] {
      qzv::sample::SampleOptions options;
      options.normLines = normLines;
      qzv::sample::WriteSampleProjectFile(folder + "/project.db", options);
      return Figures{};
    });
    if (f.error[0] != '\0') throw qzv::Error(std::string("sample project: ") + f.error);
    current = normLines;
  }
  return folder;
}

void Report(benchmark::State& state, const qzv::host::HostUnit* unit) {
  const int normLines = static_cast<int>(state.range(0));
  const std::string folder = ProjectFolder(normLines);
  for (auto _ : state) {
    const Figures f = InChild([&] { return RunReport(*unit, folder); });
    if (f.error[0] != '\0') {
      state.SkipWithError(f.error);
      break;
    }
    const double total = f.create + f.refresh + f.report + f.save;
    state.SetIterationTime(total / 1000.0);
    state.counters["create_ms"] = f.create;
    state.counters["refresh_ms"] = f.refresh;
    state.counters["report_ms"] = f.report;
    state.counters["save_ms"] = f.save;
    state.counters["total_ms"] = total;
    state.counters["floor_ms"] = f.floor;
    state.counters["ratio"] = total / f.floor;
    state.counters["rows"] = f.rows;
    state.counters["pages"] = f.pages;
    state.counters["base_MB"] = f.base;
    state.counters["rss_refresh_MB"] = f.rssRefresh;
    state.counters["rss_report_MB"] = f.rssReport;
    state.counters["peak_MB"] = f.rssSave;
    state.counters["bytes_per_row"] = (f.rssSave - f.base) * 1048576.0 / f.rows;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Size by size, so that each generated project is written once.
  for (int normLines : {1000, 10000, 100000}) {
    for (const qzv::host::HostUnit& unit : qzv::host::HostUnits()) {
      benchmark::RegisterBenchmark(std::string(unit.prefix).c_str(), Report, &unit)
          ->Arg(normLines)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(1);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(fs::temp_directory_path() / ("qzv-bench-reports-" + std::to_string(getpid())));
  return 0;
}
