// A refresh on the large sample project: the project of 100,000 norm lines is generated once,
// then CTJJ_YSB1's create and refresh build its 100,000-row work table from the bill. The
// generation itself is measured too, for 1,000, 10,000 and 100,000 norm lines.
#include <benchmark/benchmark.h>
#include <qzv/qzv.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/sample/sample_project.h"
#include "platform/db/query.h"
#include "platform/db/sqlite_connection.h"

namespace {

namespace fs = std::filesystem;

// Times the generation of sample projects and the create and refresh of CTJJ_YSB1 on the largest
// of them. All project files live in one folder per process, made when first asked for and removed
// by main after the benchmarks have run. The refresh benchmark checks its final row count against
// this constant, so the generated project and the expected table size change together.
constexpr int kLargeNormLines = 100000;

fs::path BenchFolder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("qzv_bench_refresh_" + std::to_string(getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

// The large project, written on first use and kept for the rest of the run.
const std::string& LargeProject() {
  // The static initializer runs once, on the first call. The refresh benchmark makes that call
  // before its loop, so generation stays out of its timing.
  static const std::string path = [] {
    const std::string p = (BenchFolder() / "large.db").string();
    qzv::sample::WriteSampleProjectFile(p, {kLargeNormLines, 1});
    return p;
  }();
  return path;
}

int CountRows(qzv::Connection& connection, const std::string& table) {
  qzv::db::Query query(connection);
  query.SetSQL("SELECT count(*) FROM " + table);
  query.Open();
  // A count(*) query yields one row even for an empty table, so the field is read without a check
  // for end of data.
  return static_cast<int>(query.Field(0).AsInteger());
}

void BM_WriteSampleProject(benchmark::State& state) {
  const int normLines = static_cast<int>(state.range(0));
  const std::string path = (BenchFolder() / "generated.db").string();
  for (auto _ : state) qzv::sample::WriteSampleProjectFile(path, {normLines, 1});
  // kIsRate divides by the elapsed time: 10,000 lines in 2 seconds show as 5,000.
  state.counters["norm_lines_per_s"] =
      benchmark::Counter(static_cast<double>(normLines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteSampleProject)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kLargeNormLines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_RefreshNormLineBudget(benchmark::State& state) {
  auto connection = qzv::db::OpenConnection(qzv::db::ConnectionTextForFile(LargeProject()));
  for (auto _ : state) {
    const char* created = CTJJ_YSB1_ef_Create(connection.get());
    // Only an empty string means success; null and any other text stop the run. SkipWithError does
    // not leave the loop itself, hence the break.
    if (created == nullptr || *created != '\0') {
      state.SkipWithError("CTJJ_YSB1_ef_Create did not make its work table");
      break;
    }
    CTJJ_YSB1_ef_Refresh(connection.get());
  }
  const int rows = CountRows(*connection, "P_CTJJ_YSB1");
  // Catches surplus rows too: three passes that piled up would give 300,000.
  if (rows != kLargeNormLines) state.SkipWithError("the work table lacks rows");
  state.counters["rows"] = rows;
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RefreshNormLineBudget)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing.
  fs::remove_all(BenchFolder(), ignored);
  return 0;
}
