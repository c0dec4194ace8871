// A refresh through the entry points on the sample generator's large project: the norm-line
// budget table CTJJ_YSB1 empties its work table and appends one row per norm line, 100,000 of
// them, reading the bill with its source query.
#include <benchmark/benchmark.h>
#include <qzv/qzv.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/sample/sample_project.h"
#include "platform/db/sqlite_connection.h"

namespace {

constexpr int kNormLines = 100000;

void BM_RefreshNormLineBudgetTable(benchmark::State& state) {
  // A folder of its own: the generator writes the report database beside the project.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qzv_bench_refresh_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "project.db").string();
  qzv::sample::WriteSampleProjectFile(path, {.normLines = kNormLines});
  auto db = qzv::db::OpenConnection(qzv::db::ConnectionTextForFile(path));
  if (CTJJ_YSB1_ef_Create(db.get())[0] != '\0') state.SkipWithError("create failed");
  for (auto _ : state) CTJJ_YSB1_ef_Refresh(db.get());
  const auto rows = db->Select("SELECT count(*) FROM P_CTJJ_YSB1").rows.at(0).at(0).AsInteger();
  state.counters["work rows"] = static_cast<double>(rows);
  state.SetItemsProcessed(state.iterations() * rows);
  db.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RefreshNormLineBudgetTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
