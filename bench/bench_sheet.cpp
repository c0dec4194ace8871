// Laying out a long report into the in-memory sheet with the layout scheme's pattern of calls:
// per record a row inserted above the template's closing rows, its height set, every cell
// written, formatted and bordered, and the row fitted. Reports the peak resident memory too.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "platform/sheet/memory_sheet.h"

namespace {

using qzv::sheet::MemorySheet;
using qzv::sheet::SheetModel;

// A template like a report's: five heading rows with merges, the data-format row 6, a page
// subtotal row 7 and a total row 8.
qzv::sheet::SheetModel Template(int cols) {
  MemorySheet sheet;
  for (int c = 1; c <= cols; ++c) sheet.SetColWidth(c, c == 3 ? 3000 : 1000);
  for (int r = 1; r <= 8; ++r) sheet.SetRowHeight(r, 355);
  for (int c = 1; c <= cols; ++c) {
    sheet.SetActiveCell(4, c);
    sheet.SetText("栏目");
    sheet.SetSelection(4, c, 5, c);
    sheet.ApplyFormatObject(*sheet.GetFormatObject());
  }
  auto merge = sheet.GetFormatObject();
  merge->SetMergeCells(true);
  sheet.SetSelection(8, 1, 8, 2);
  sheet.ApplyFormatObject(*merge);
  return std::move(sheet.model());
}

void FillReport(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(state.range(1));
  const std::string name = "混凝土及钢筋混凝土工程 现浇混凝土矩形柱 C30 商品混凝土 泵送";
  for (auto _ : state) {
    MemorySheet sheet(Template(cols), qzv::sheet::MakePangoMeasurer());
    for (int i = 0; i < rows; ++i) {
      const int r = 6 + i;  // insert-all placement: the template rows 6 to 8 move down
      sheet.SetActiveCell(r, 1);
      sheet.InsertAtActiveCell(3);
      sheet.SetRowHeight(r, 355);
      for (int c = 1; c <= cols; ++c) {
        sheet.SetActiveCell(r, c);
        if (c == 1) {
          sheet.SetText(std::to_string(i + 1));
        } else if (c == 3) {
          sheet.SetText(i % 7 == 0 ? name + "\r\n" + name : name);
        } else {
          sheet.SetNumber(i * 1.25 + c);
        }
        sheet.SetFont("宋体", 134, 9, false, false, false, false, 0, false, false);
        sheet.SetAlignment(c == 3 ? 1 : 3, c == 3, 1, 0);
        sheet.SetNumberFormat(c == 3 ? "General" : "0.00");
        sheet.SetBorder(-1, c == 1 ? 2 : 1, c == cols ? 2 : 1, 1, 1, 0, 0, 0, 0, 0, 0);
        if (c == 3) sheet.AutoFitRowHeights(r, 1, r, cols, false);
      }
    }
    benchmark::DoNotOptimize(sheet.model().rows.size());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(FillReport)
    ->Args({100000, 7})
    ->Args({100000, 14})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One insert three rows above the end of a sheet of N rows with a merge and a page break on
// every fortieth row: the time should not grow with N.
void InsertNearTheEnd(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  MemorySheet sheet(SheetModel{}, qzv::sheet::MakeFixedMeasurer(100, 200));
  auto merge = sheet.GetFormatObject();
  merge->SetMergeCells(true);
  for (int r = 1; r <= rows; ++r) {
    sheet.SetActiveCell(r, 1);
    sheet.SetNumber(r);
    if (r % 40 == 0) {
      sheet.SetSelection(r - 1, 1, r, 2);
      sheet.ApplyFormatObject(*merge);
      sheet.SetRowPageBreak(r);
    }
  }
  for (auto _ : state) {
    sheet.SetActiveCell(static_cast<int>(sheet.model().rows.size()) - 2, 1);
    sheet.InsertAtActiveCell(3);
  }
}

BENCHMARK(InsertNearTheEnd)->Arg(1000)->Arg(100000)->Iterations(200000);

}  // namespace

BENCHMARK_MAIN();
